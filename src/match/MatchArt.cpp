#include "match/MatchArt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "shell/ShapePainter.h"
#include "shell/Theme.h"

namespace qp {

namespace {

constexpr int kSize = 96;

using paint::Circle;
using paint::Polygon;

// A rounded square of half-size `half` and corner radius `r`, centred in the picture.
float RoundedSquare(float px, float py, float half, float r) {
  return paint::RoundedBox(px, py, kSize / 2.0f, kSize / 2.0f, half, half, r);
}

// A five-pointed star centred at (cx, cy), its first point straight up.
std::vector<Vector2> StarPoints(float cx, float cy, float outer, float inner) {
  return paint::StarCorners(cx, cy, outer, inner, 5);
}

// Pip positions on a 3 x 3 grid (0..2) for each value.
constexpr std::array<std::array<std::array<int, 2>, 6>, 6> kPips = {{
    {{{1, 1}}},
    {{{0, 0}, {2, 2}}},
    {{{0, 0}, {1, 1}, {2, 2}}},
    {{{0, 0}, {2, 0}, {0, 2}, {2, 2}}},
    {{{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}}},
    {{{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}}},
}};
// A face with `value` pips (none: the die that waits for a roll).
std::shared_ptr<Sprite> DieFace(int value) {
  auto t = paint::Blank(kSize);
  paint::Fill(*t, Color::white(), [](float x, float y) { return RoundedSquare(x, y, 44, 14); });
  if (value == 0) {
    // A soft inner square, so the blank face still reads as a die.
    paint::Fill(*t, Color{0.12f, 0.15f, 0.2f, 0.18f}, [](float x, float y) { return std::fabs(RoundedSquare(x, y, 30, 10)) - 2; });
    return paint::Finish(t, "DiceReady");
  }
  const Color pip = Color::Hex(0x1E2633);
  for (int i = 0; i < value; ++i) {
    const auto [gx, gy] = kPips[static_cast<std::size_t>(value - 1)][static_cast<std::size_t>(i)];
    const float cx = 24.0f + gx * 24.0f, cy = 24.0f + gy * 24.0f;
    paint::Fill(*t, pip, [&](float x, float y) { return Circle(x, y, cx, cy, 8); });
  }
  return paint::Finish(t, "DiceFace" + std::to_string(value));
}

std::shared_ptr<Sprite> RollingDie() {
  auto t = paint::Blank(kSize);
  // A die turned on its corner with motion marks beside it.
  const float c = kSize / 2.0f;
  paint::Fill(*t, Color::white(), [&](float x, float y) {
    const float rx = ((x - c) + (y - c)) * 0.7071f + c, ry = ((y - c) - (x - c)) * 0.7071f + c;
    return RoundedSquare(rx, ry, 32, 10);
  });
  const Color pip = Color::Hex(0x1E2633);
  for (auto [cx, cy] : {std::pair{c, c}, std::pair{c - 14, c}, std::pair{c + 14, c}})
    paint::Fill(*t, pip, [&, px = cx, py = cy](float x, float y) { return Circle(x, y, px, py, 6); });
  for (float dy : {-18.0f, 0.0f, 18.0f})
    paint::Fill(*t, Color{1, 1, 1, 0.6f}, [&](float x, float y) { return RoundedSquare(x + 38, y - dy, 6, 3); });
  return paint::Finish(t, "DiceRolling");
}

std::shared_ptr<Sprite> TokenPicture(Color body, Color dark, const std::string& name) {
  auto t = paint::Blank(kSize);
  const float c = kSize / 2.0f;
  paint::Fill(*t, dark, [&](float x, float y) { return Circle(x, y, c, c, 44); });
  paint::Fill(*t, body, [&](float x, float y) { return Circle(x, y, c, c, 38); });
  paint::Fill(*t, Color::white(), [&](float x, float y) { return Circle(x, y, c, c, 16); });
  paint::Fill(*t, dark, [&](float x, float y) { return Circle(x, y, c, c, 9); });
  return paint::Finish(t, name);
}

std::shared_ptr<Sprite> DiceHolder(Color body, Color dark, const std::string& name) {
  auto t = paint::Blank(kSize);
  paint::Fill(*t, dark, [](float x, float y) { return RoundedSquare(x, y, 47, 18); });
  paint::Fill(*t, body, [](float x, float y) { return RoundedSquare(x, y, 42, 15); });
  paint::Fill(*t, Color{1, 1, 1, 0.25f}, [](float x, float y) { return RoundedSquare(x, y, 34, 11); });
  return paint::Finish(t, name);
}

// A player without a picture: a head and shoulders on a round backdrop.
std::shared_ptr<Sprite> Avatar() {
  auto t = paint::Blank(kSize);
  const float c = kSize / 2.0f;
  paint::Fill(*t, theme::kDivider, [&](float x, float y) { return Circle(x, y, c, c, 47); });
  const Color figure = Color::Hex(0x8A94A6);
  paint::Fill(*t, figure, [&](float x, float y) { return Circle(x, y, c, c - 12, 17); });
  // Shoulders: the lower part of a large circle, cut off by the backdrop's edge.
  paint::Fill(*t, figure, [&](float x, float y) {
    return std::max(Circle(x, y, c, c + 46, 34), Circle(x, y, c, c, 46));
  });
  return paint::Finish(t, "Avatar");
}

// The result of a won match: a gold star with a darker rim.
std::shared_ptr<Sprite> WinEmblem() {
  constexpr int kBig = 2 * kSize;
  auto t = paint::Blank(kBig);
  const float c = kBig / 2.0f;
  const auto rim = StarPoints(c, c + 4, 92, 40);
  const auto body = StarPoints(c, c + 4, 80, 34);
  paint::Fill(*t, Color::Hex(0xB8860B), [&](float x, float y) { return Polygon(x, y, rim); });
  paint::Fill(*t, theme::kCoin, [&](float x, float y) { return Polygon(x, y, body); });
  paint::Fill(*t, Color{1, 1, 1, 0.35f}, [&](float x, float y) { return Polygon(x, y, StarPoints(c - 8, c - 6, 30, 13)); });
  return paint::Finish(t, "WinEmblem");
}

// A safe square's star, nearly as wide as the square: dark, so it stands out on every square's light
// colour, with a light rim that keeps its points apart from a dark token beside it. Eight points, one
// straight up, so it looks the same however the board is turned for the player.
std::shared_ptr<Sprite> SafeStar() {
  auto t = paint::Blank(kSize);
  const float c = kSize / 2.0f;
  const auto rim = paint::StarCorners(c, c, 47, 24, 8);
  const auto body = paint::StarCorners(c, c, 41, 19, 8);
  paint::Fill(*t, theme::kPanel, [&](float x, float y) { return Polygon(x, y, rim); });
  paint::Fill(*t, theme::kPanelDark, [&](float x, float y) { return Polygon(x, y, body); });
  return paint::Finish(t, "SafeStar");
}

// The result of a lost match: a sad face.
std::shared_ptr<Sprite> LoseEmblem() {
  constexpr int kBig = 2 * kSize;
  auto t = paint::Blank(kBig);
  const float c = kBig / 2.0f;
  const Color face = Color::Hex(0x8A94A6), features = Color::Hex(0x1E2633);
  paint::Fill(*t, Color::Hex(0x5B6474), [&](float x, float y) { return Circle(x, y, c, c, 90); });
  paint::Fill(*t, face, [&](float x, float y) { return Circle(x, y, c, c, 82); });
  for (float dx : {-30.0f, 30.0f}) paint::Fill(*t, features, [&](float x, float y) { return Circle(x, y, c + dx, c - 22, 11); });
  // The frown: the upper part of a ring below the eyes (texture rows run downwards).
  paint::Fill(*t, features, [&](float x, float y) {
    const float band = std::fabs(std::hypot(x - c, y - (c + 78)) - 44) - 7;
    return std::max(band, y - (c + 58));
  });
  return paint::Finish(t, "LoseEmblem");
}

}  // namespace

std::shared_ptr<Sprite> SpriteForCode(const std::string& code, const std::shared_ptr<Sprite>& red,
                                      const std::shared_ptr<Sprite>& blue, const std::shared_ptr<Sprite>& green,
                                      const std::shared_ptr<Sprite>& yellow) {
  if (code == "R") return red;
  if (code == "B") return blue;
  if (code == "G") return green;
  if (code == "Y") return yellow;
  return nullptr;
}

MatchArt MatchArt::Draw() {
  MatchArt art;
  for (int v = 1; v <= 6; ++v) art.diceFaces[static_cast<std::size_t>(v - 1)] = DieFace(v);
  art.diceReady = DieFace(0);
  art.rollingDice = RollingDie();
  art.avatar = Avatar();
  art.winEmblem = WinEmblem();
  art.loseEmblem = LoseEmblem();
  art.safeStar = SafeStar();
  const std::array<Color, 4> body = {theme::kRed, theme::kBlue, theme::kGreen, theme::kYellow};
  const std::array<Color, 4> dark = {theme::kRedDark, theme::kBlueDark, theme::kGreenDark, theme::kYellowDark};
  for (PlayerColor c : kPlayerColors) {
    const auto i = static_cast<std::size_t>(ColorIndex(c));
    art.tokens[i] = TokenPicture(body[i], dark[i], "Token" + ColorCode(c));
    art.diceHolders[i] = DiceHolder(body[i], dark[i], "DiceHolder" + ColorCode(c));
  }
  return art;
}

const MatchArt& MatchArt::For(Engine& engine) {
  if (const MatchArt* art = engine.services().Get<MatchArt>()) return *art;
  auto art = std::make_shared<MatchArt>(Draw());
  engine.services().Provide<MatchArt>(art);
  return *art;
}

}  // namespace qp
