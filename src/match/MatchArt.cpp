#include "match/MatchArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "shell/Theme.h"

namespace qp {

namespace {

constexpr int kSize = 96;

// Signed distance to a polygon (negative inside, by the even-odd rule).
float PolygonDistance(float px, float py, const std::vector<std::pair<float, float>>& points) {
  float best = 1e9f;
  bool inside = false;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const auto [ax, ay] = points[i];
    const auto [bx, by] = points[j];
    const float ex = bx - ax, ey = by - ay;
    const float t = std::clamp(((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    best = std::min(best, std::hypot(px - ax - ex * t, py - ay - ey * t));
    if ((ay > py) != (by > py) && px < ax + (bx - ax) * (py - ay) / (by - ay)) inside = !inside;
  }
  return inside ? -best : best;
}

// The points of a five-pointed star centred at (cx, cy), its first point straight up (texture rows run
// downwards).
std::vector<std::pair<float, float>> StarPoints(float cx, float cy, float outer, float inner) {
  std::vector<std::pair<float, float>> points;
  for (int i = 0; i < 10; ++i) {
    const float angle = std::numbers::pi_v<float> * (static_cast<float>(i) / 5.0f - 0.5f);
    const float radius = i % 2 == 0 ? outer : inner;
    points.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
  }
  return points;
}

// Signed distance to a rounded square of half-size `half` and corner radius `r`, centred in the texture.
float RoundedSquare(float px, float py, float half, float r) {
  const float c = kSize / 2.0f;
  const float qx = std::fabs(px - c) - (half - r);
  const float qy = std::fabs(py - c) - (half - r);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float Circle(float px, float py, float cx, float cy, float radius) { return std::hypot(px - cx, py - cy) - radius; }

// Paints `color` where the distance is negative, with a one-pixel soft edge.
template <class F>
void Paint(Texture2D& t, Color color, F&& distance) {
  for (int y = 0; y < t.height(); ++y) {
    for (int x = 0; x < t.width(); ++x) {
      const float d = distance(x + 0.5f, y + 0.5f);
      const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (cover <= 0) continue;
      const Color under = t.GetPixel(x, y);
      const float a = color.a * cover;
      const float out = a + under.a * (1 - a);
      auto mix = [&](float c, float u) { return out > 0 ? (c * a + u * under.a * (1 - a)) / out : 0.0f; };
      t.SetPixel(x, y, {mix(color.r, under.r), mix(color.g, under.g), mix(color.b, under.b), out});
    }
  }
}

std::shared_ptr<Sprite> Finish(std::shared_ptr<Texture2D> t, const std::string& name) {
  t->name = name;
  t->MarkChanged();
  return Sprite::Create(std::move(t), name);
}

std::shared_ptr<Texture2D> Blank(int size = kSize) {
  auto t = std::make_shared<Texture2D>(size, size);
  t->Fill(Color::clear());
  return t;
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
  auto t = Blank();
  Paint(*t, Color::white(), [](float x, float y) { return RoundedSquare(x, y, 44, 14); });
  if (value == 0) {
    // A soft inner square, so the blank face still reads as a die.
    Paint(*t, Color{0.12f, 0.15f, 0.2f, 0.18f}, [](float x, float y) { return std::fabs(RoundedSquare(x, y, 30, 10)) - 2; });
    return Finish(t, "DiceReady");
  }
  const Color pip = Color::Hex(0x1E2633);
  for (int i = 0; i < value; ++i) {
    const auto [gx, gy] = kPips[static_cast<std::size_t>(value - 1)][static_cast<std::size_t>(i)];
    const float cx = 24.0f + gx * 24.0f, cy = 24.0f + gy * 24.0f;
    Paint(*t, pip, [&](float x, float y) { return Circle(x, y, cx, cy, 8); });
  }
  return Finish(t, "DiceFace" + std::to_string(value));
}

std::shared_ptr<Sprite> RollingDie() {
  auto t = Blank();
  // A die turned on its corner with motion marks beside it.
  const float c = kSize / 2.0f;
  Paint(*t, Color::white(), [&](float x, float y) {
    const float rx = ((x - c) + (y - c)) * 0.7071f + c, ry = ((y - c) - (x - c)) * 0.7071f + c;
    return RoundedSquare(rx, ry, 32, 10);
  });
  const Color pip = Color::Hex(0x1E2633);
  for (auto [cx, cy] : {std::pair{c, c}, std::pair{c - 14, c}, std::pair{c + 14, c}})
    Paint(*t, pip, [&, px = cx, py = cy](float x, float y) { return Circle(x, y, px, py, 6); });
  for (float dy : {-18.0f, 0.0f, 18.0f})
    Paint(*t, Color{1, 1, 1, 0.6f}, [&](float x, float y) { return RoundedSquare(x + 38, y - dy, 6, 3); });
  return Finish(t, "DiceRolling");
}

std::shared_ptr<Sprite> TokenPicture(Color body, Color dark, const std::string& name) {
  auto t = Blank();
  const float c = kSize / 2.0f;
  Paint(*t, dark, [&](float x, float y) { return Circle(x, y, c, c, 44); });
  Paint(*t, body, [&](float x, float y) { return Circle(x, y, c, c, 38); });
  Paint(*t, Color::white(), [&](float x, float y) { return Circle(x, y, c, c, 16); });
  Paint(*t, dark, [&](float x, float y) { return Circle(x, y, c, c, 9); });
  return Finish(t, name);
}

std::shared_ptr<Sprite> DiceHolder(Color body, Color dark, const std::string& name) {
  auto t = Blank();
  Paint(*t, dark, [](float x, float y) { return RoundedSquare(x, y, 47, 18); });
  Paint(*t, body, [](float x, float y) { return RoundedSquare(x, y, 42, 15); });
  Paint(*t, Color{1, 1, 1, 0.25f}, [](float x, float y) { return RoundedSquare(x, y, 34, 11); });
  return Finish(t, name);
}

// A player without a picture: a head and shoulders on a round backdrop.
std::shared_ptr<Sprite> Avatar() {
  auto t = Blank();
  const float c = kSize / 2.0f;
  Paint(*t, theme::kDivider, [&](float x, float y) { return Circle(x, y, c, c, 47); });
  const Color figure = Color::Hex(0x8A94A6);
  Paint(*t, figure, [&](float x, float y) { return Circle(x, y, c, c - 12, 17); });
  // Shoulders: the lower part of a large circle, cut off by the backdrop's edge.
  Paint(*t, figure, [&](float x, float y) {
    return std::max(Circle(x, y, c, c + 46, 34), Circle(x, y, c, c, 46));
  });
  return Finish(t, "Avatar");
}

// The result of a won match: a gold star with a darker rim.
std::shared_ptr<Sprite> WinEmblem() {
  constexpr int kBig = 2 * kSize;
  auto t = Blank(kBig);
  const float c = kBig / 2.0f;
  const auto rim = StarPoints(c, c + 4, 92, 40);
  const auto body = StarPoints(c, c + 4, 80, 34);
  Paint(*t, Color::Hex(0xB8860B), [&](float x, float y) { return PolygonDistance(x, y, rim); });
  Paint(*t, theme::kCoin, [&](float x, float y) { return PolygonDistance(x, y, body); });
  Paint(*t, Color{1, 1, 1, 0.35f}, [&](float x, float y) { return PolygonDistance(x, y, StarPoints(c - 8, c - 6, 30, 13)); });
  return Finish(t, "WinEmblem");
}

// The result of a lost match: a sad face.
std::shared_ptr<Sprite> LoseEmblem() {
  constexpr int kBig = 2 * kSize;
  auto t = Blank(kBig);
  const float c = kBig / 2.0f;
  const Color face = Color::Hex(0x8A94A6), features = Color::Hex(0x1E2633);
  Paint(*t, Color::Hex(0x5B6474), [&](float x, float y) { return Circle(x, y, c, c, 90); });
  Paint(*t, face, [&](float x, float y) { return Circle(x, y, c, c, 82); });
  for (float dx : {-30.0f, 30.0f}) Paint(*t, features, [&](float x, float y) { return Circle(x, y, c + dx, c - 22, 11); });
  // The frown: the upper part of a ring below the eyes (texture rows run downwards).
  Paint(*t, features, [&](float x, float y) {
    const float band = std::fabs(std::hypot(x - c, y - (c + 78)) - 44) - 7;
    return std::max(band, y - (c + 58));
  });
  return Finish(t, "LoseEmblem");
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
