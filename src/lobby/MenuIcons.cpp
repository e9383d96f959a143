#include "lobby/MenuIcons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "shell/ShapePainter.h"

namespace qp {

namespace {

constexpr int kSize = 128;
constexpr float kC = kSize / 2.0f;
const Color kInk = Color::white();

using paint::Arc;
using paint::Circle;
using paint::Polygon;
using paint::RoundedBox;
using paint::Segment;

// Everything of `a` that is not `b`.
float Cut(float a, float b) { return std::max(a, -b); }

// A person: a head above rounded shoulders, centred on (cx, cy) and `s` times the full size.
float Person(float x, float y, float cx, float cy, float s) {
  const float head = Circle(x, y, cx, cy - 22 * s, 17 * s);
  const float body = std::max(Circle(x, y, cx, cy + 38 * s, 34 * s), y - (cy + 36 * s));
  return std::min(head, body);
}

std::shared_ptr<Sprite> Die() {
  auto t = paint::Blank(kSize);
  paint::Fill(*t, kInk, [](float x, float y) {
    float pips = 1e9f;
    for (auto [px, py] : {std::pair{-24, -24}, {24, -24}, {0, 0}, {-24, 24}, {24, 24}}) {
      pips = std::min(pips, Circle(x, y, kC + px, kC + py, 9));
    }
    return Cut(RoundedBox(x, y, kC, kC, 52, 52, 16), pips);
  });
  return paint::Finish(t, "IconDie");
}

// Two players at one device: two people side by side, the one behind smaller.
std::shared_ptr<Sprite> TwoPeople() {
  auto t = paint::Blank(kSize);
  paint::Fill(*t, kInk, [](float x, float y) {
    const float front = Person(x, y, kC + 16, kC + 8, 1.0f);
    const float back = Person(x, y, kC - 30, kC + 2, 0.8f);
    // The one in front stands clear of the one behind.
    return std::min(front, Cut(back, front - 6));
  });
  return paint::Finish(t, "IconTwoPeople");
}

// Online: a globe with its meridian and two parallels.
std::shared_ptr<Sprite> Globe() {
  auto t = paint::Blank(kSize);
  paint::Fill(*t, kInk, [](float x, float y) {
    const float rim = std::fabs(Circle(x, y, kC, kC, 50)) - 5;
    const float meridian = std::fabs(std::hypot((x - kC) * 2.2f, y - kC) - 50) / 2.2f - 4;
    const float axis = Segment(x, y, kC, kC - 50, kC, kC + 50, 4.5f);
    const float equator = Segment(x, y, kC - 50, kC, kC + 50, kC, 4.5f);
    const float inside = Circle(x, y, kC, kC, 48);
    const float parallels = std::max(std::min(std::fabs(y - (kC - 25)), std::fabs(y - (kC + 25))) - 4, inside);
    return std::min({rim, std::max(meridian, inside), axis, equator, parallels});
  });
  return paint::Finish(t, "IconGlobe");
}

// A private room: a padlock.
std::shared_ptr<Sprite> Padlock() {
  auto t = paint::Blank(kSize);
  paint::Fill(*t, kInk, [](float x, float y) {
    const float body = RoundedBox(x, y, kC, kC + 18, 44, 36, 10);
    const float keyhole = std::min(Circle(x, y, kC, kC + 12, 9), RoundedBox(x, y, kC, kC + 26, 4, 14, 3));
    const float shackle = Arc(x, y, kC, kC - 18, 27, 0, 180, 7);
    const float legs = std::min(Segment(x, y, kC - 27, kC - 18, kC - 27, kC, 7), Segment(x, y, kC + 27, kC - 18, kC + 27, kC, 7));
    return std::min({Cut(body, keyhole), shackle, legs});
  });
  return paint::Finish(t, "IconPadlock");
}

// Buddies: a person with a heart beside.
std::shared_ptr<Sprite> Buddy() {
  auto t = paint::Blank(kSize);
  paint::Fill(*t, kInk, [](float x, float y) {
    return std::min(Person(x, y, kC - 14, kC + 6, 1.0f), paint::Heart(x, y, kC + 36, kC - 28, 34));
  });
  return paint::Finish(t, "IconBuddy");
}

// The daily bonus: a gift box with its ribbon and bow.
std::shared_ptr<Sprite> Gift() {
  auto t = paint::Blank(kSize);
  paint::Fill(*t, kInk, [](float x, float y) {
    const float box = std::min(RoundedBox(x, y, kC, kC + 22, 42, 32, 6), RoundedBox(x, y, kC, kC - 18, 50, 10, 4));
    const float ribbon = std::min(RoundedBox(x, y, kC, kC + 6, 6, 50, 1), RoundedBox(x, y, kC, kC - 18, 50, 3, 1));
    const float bow = std::min(std::fabs(Circle(x, y, kC - 16, kC - 40, 12)) - 5, std::fabs(Circle(x, y, kC + 16, kC - 40, 12)) - 5);
    return std::min(Cut(box, ribbon), bow);
  });
  return paint::Finish(t, "IconGift");
}

// The wheel of fortune: a rim, six spokes and a pointer on top.
std::shared_ptr<Sprite> Wheel() {
  auto t = paint::Blank(kSize);
  paint::Fill(*t, kInk, [](float x, float y) {
    float d = std::fabs(Circle(x, y, kC, kC + 6, 46)) - 6;
    for (int k = 0; k < 3; ++k) {
      const float a = static_cast<float>(k) * 3.14159265f / 3;
      d = std::min(d, Segment(x, y, kC - 44 * std::cos(a), kC + 6 - 44 * std::sin(a), kC + 44 * std::cos(a),
                              kC + 6 + 44 * std::sin(a), 3.5f));
    }
    d = std::min(d, Circle(x, y, kC, kC + 6, 10));
    return std::min(d, Polygon(x, y, {{kC - 13, 4}, {kC + 13, 4}, {kC, 26}}));
  });
  return paint::Finish(t, "IconWheel");
}

// Missions: a flag on its pole.
std::shared_ptr<Sprite> Flag() {
  auto t = paint::Blank(kSize);
  paint::Fill(*t, kInk, [](float x, float y) {
    const float pole = Segment(x, y, kC - 36, 14, kC - 36, 116, 5);
    const float cloth = Polygon(x, y, {{kC - 32, 18}, {kC + 44, 38}, {kC - 32, 70}});
    return std::min(pole, cloth);
  });
  return paint::Finish(t, "IconFlag");
}

// The store: a shopping bag with its handle.
std::shared_ptr<Sprite> Bag() {
  auto t = paint::Blank(kSize);
  paint::Fill(*t, kInk, [](float x, float y) {
    const float bag = Polygon(x, y, {{kC - 40, 44}, {kC + 40, 44}, {kC + 48, 114}, {kC - 48, 114}});
    const float handle = Arc(x, y, kC, 44, 20, 0, 180, 5);
    return std::min(Cut(bag, std::min(Circle(x, y, kC - 20, 58, 5), Circle(x, y, kC + 20, 58, 5))), handle);
  });
  return paint::Finish(t, "IconBag");
}

// Free coins for a video: a play button in a ring.
std::shared_ptr<Sprite> PlayVideo() {
  auto t = paint::Blank(kSize);
  paint::Fill(*t, kInk, [](float x, float y) {
    const float ring = std::fabs(Circle(x, y, kC, kC, 48)) - 6;
    const float play = Polygon(x, y, {{kC - 14, kC - 24}, {kC + 24, kC}, {kC - 14, kC + 24}});
    return std::min(ring, play);
  });
  return paint::Finish(t, "IconPlayVideo");
}

// Boards: a little board, four yards around a cross.
std::shared_ptr<Sprite> Board() {
  auto t = paint::Blank(kSize);
  paint::Fill(*t, kInk, [](float x, float y) {
    float d = std::fabs(RoundedBox(x, y, kC, kC, 50, 50, 10)) - 5;
    for (float dx : {-25.0f, 25.0f}) {
      for (float dy : {-25.0f, 25.0f}) d = std::min(d, RoundedBox(x, y, kC + dx, kC + dy, 15, 15, 4));
    }
    return d;
  });
  return paint::Finish(t, "IconBoard");
}

}  // namespace

std::shared_ptr<Sprite> MenuIcons::For(const std::string& button) const {
  const auto it = byButton.find(button);
  return it == byButton.end() ? nullptr : it->second;
}

MenuIcons MenuIcons::Draw() {
  MenuIcons icons;
  icons.byButton = {{"PvMButton", Die()},          {"PassAndPlayButton", TwoPeople()}, {"OnlineButton", Globe()},
                    {"PrivateRoomButton", Padlock()}, {"BuddiesButton", Buddy()},       {"BonusButton", Gift()},
                    {"SpinButton", Wheel()},        {"MissionsButton", Flag()},        {"StoreButton", Bag()},
                    {"FreeCoinsButton", PlayVideo()}, {"BackdropsButton", Board()}};
  return icons;
}

const MenuIcons& MenuIcons::Of(Engine& engine) {
  if (const MenuIcons* icons = engine.services().Get<MenuIcons>()) return *icons;
  auto icons = std::make_shared<MenuIcons>(Draw());
  engine.services().Provide<MenuIcons>(icons);
  return *icons;
}

}  // namespace qp
