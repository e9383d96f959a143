#include "comms/ChatArt.h"

#include <cmath>
#include <functional>
#include <tuple>

#include "engine/Engine.h"
#include "shell/ShapePainter.h"
#include "shell/Theme.h"

namespace qp {

namespace {

using namespace paint;

constexpr int kSize = 128;
constexpr float kC = kSize / 2.0f;

const Color kFace = Color::Hex(0xFFCC4D);
const Color kRim = Color::Hex(0xE09B1A);
const Color kFeature = Color::Hex(0x5B3A1E);
const Color kMouth = Color::Hex(0x7A3418);
const Color kTongue = Color::Hex(0xF06A7F);
const Color kHeart = Color::Hex(0xE0245E);
const Color kTear = Color::Hex(0x4FA3E8);
const Color kWhite = Color::white();

using Picture = std::function<void(Texture2D&)>;

// A shape over the whole picture.
template <class F>
void Shape(Texture2D& t, Color color, F&& distance) {
  Fill(t, color, std::forward<F>(distance));
}
// A shape inside a box round (cx, cy), which keeps the painting short.
template <class F>
void Near(Texture2D& t, Color color, float cx, float cy, float reach, F&& distance) {
  Fill(t, color, std::forward<F>(distance), {cx - reach, cy - reach, 2 * reach, 2 * reach});
}

void Face(Texture2D& t, Color face = kFace, Color rim = kRim) {
  Shape(t, rim, [](float x, float y) { return Circle(x, y, kC, kC, 61); });
  Shape(t, face, [](float x, float y) { return Circle(x, y, kC, kC, 56); });
}

void Eye(Texture2D& t, float cx, float cy, float r = 7.5f) {
  Near(t, kFeature, cx, cy, r + 2, [=](float x, float y) { return Circle(x, y, cx, cy, r); });
}

void Stroke(Texture2D& t, Color color, float ax, float ay, float bx, float by, float hw) {
  Fill(t, color, [=](float x, float y) { return Segment(x, y, ax, ay, bx, by, hw); },
       {std::min(ax, bx) - hw, std::min(ay, by) - hw, std::fabs(bx - ax) + 2 * hw, std::fabs(by - ay) + 2 * hw});
}

void Curve(Texture2D& t, Color color, float cx, float cy, float r, float from, float to, float hw) {
  Near(t, color, cx, cy, r + hw + 1, [=](float x, float y) { return Arc(x, y, cx, cy, r, from, to, hw); });
}

// An open mouth: the lower half of a disc below the line y = top, with an edge of teeth when asked.
void OpenMouth(Texture2D& t, float top, float r, bool teeth, bool tongue) {
  auto mouth = [=](float x, float y) { return std::max(Circle(x, y, kC, top, r), top - y); };
  Near(t, kMouth, kC, top, r + 1, mouth);
  if (tongue) {
    Near(t, kTongue, kC + 4, top + r * 0.7f, r * 0.6f, [=](float x, float y) {
      return std::max(Circle(x, y, kC + 4, top + r * 0.72f, r * 0.45f), mouth(x, y));
    });
  }
  if (teeth) {
    Near(t, kWhite, kC, top, r + 1, [=](float x, float y) { return std::max(mouth(x, y), y - (top + r * 0.28f)); });
  }
}

void Smile(Texture2D& t) {
  Face(t);
  Eye(t, 45, 52);
  Eye(t, 83, 52);
  Curve(t, kFeature, kC, 66, 30, 215, 325, 5);
}

void Laugh(Texture2D& t) {
  Face(t);
  Curve(t, kFeature, 45, 56, 10, 25, 155, 4.5f);
  Curve(t, kFeature, 83, 56, 10, 25, 155, 4.5f);
  OpenMouth(t, 70, 32, true, true);
}

void Wink(Texture2D& t) {
  Face(t);
  Eye(t, 45, 52);
  Curve(t, kFeature, 83, 46, 11, 205, 335, 4.5f);
  Curve(t, kFeature, kC, 64, 32, 210, 330, 5);
}

void HeartEyes(Texture2D& t) {
  Face(t);
  Near(t, kHeart, 44, 50, 22, [](float x, float y) { return Heart(x, y, 44, 50, 34); });
  Near(t, kHeart, 84, 50, 22, [](float x, float y) { return Heart(x, y, 84, 50, 34); });
  OpenMouth(t, 76, 26, false, true);
}

void Cool(Texture2D& t) {
  Face(t);
  const Color glass = Color::Hex(0x222831);
  Near(t, glass, 44, 52, 24, [](float x, float y) { return RoundedBox(x, y, 44, 52, 21, 14, 9); });
  Near(t, glass, 84, 52, 24, [](float x, float y) { return RoundedBox(x, y, 84, 52, 21, 14, 9); });
  Stroke(t, glass, 30, 44, 98, 44, 4);
  Stroke(t, Color{1, 1, 1, 0.55f}, 32, 48, 40, 44, 2.5f);
  Stroke(t, Color{1, 1, 1, 0.55f}, 72, 48, 80, 44, 2.5f);
  Curve(t, kFeature, 60, 72, 24, 235, 320, 5);
}

void Surprised(Texture2D& t) {
  Face(t);
  Curve(t, kFeature, 45, 44, 14, 55, 125, 3.5f);
  Curve(t, kFeature, 83, 44, 14, 55, 125, 3.5f);
  Eye(t, 45, 56, 8);
  Eye(t, 83, 56, 8);
  Near(t, kMouth, kC, 90, 16, [](float x, float y) { return RoundedBox(x, y, kC, 90, 11, 14, 11); });
}

void Sad(Texture2D& t) {
  Face(t);
  Eye(t, 45, 56);
  Eye(t, 83, 56);
  Curve(t, kFeature, kC, 108, 26, 50, 130, 5);
  // A tear under the right eye: a drop with its point upwards.
  Near(t, kTear, 86, 76, 14, [](float x, float y) {
    return std::min(Circle(x, y, 86, 82, 8), Polygon(x, y, {{86, 64}, {79, 80}, {93, 80}}));
  });
}

void Angry(Texture2D& t) {
  Face(t, Color::Hex(0xF4845F), Color::Hex(0xC94A2C));
  Stroke(t, kFeature, 30, 40, 55, 51, 5);
  Stroke(t, kFeature, 98, 40, 73, 51, 5);
  Eye(t, 47, 60, 7);
  Eye(t, 81, 60, 7);
  Curve(t, kFeature, kC, 104, 24, 55, 125, 5);
}

void Sleepy(Texture2D& t) {
  Face(t);
  Curve(t, kFeature, 45, 50, 11, 205, 335, 4);
  Curve(t, kFeature, 83, 50, 11, 205, 335, 4);
  Near(t, kMouth, kC, 88, 9, [](float x, float y) { return Circle(x, y, kC, 88, 7); });
  const Color z = Color::Hex(0x3B82C4);
  for (auto [x, y, s] : {std::tuple{92.0f, 10.0f, 14.0f}, std::tuple{108.0f, 26.0f, 10.0f}}) {
    Stroke(t, kWhite, x, y, x + s, y, 4.5f);
    Stroke(t, kWhite, x + s, y, x, y + s, 4.5f);
    Stroke(t, kWhite, x, y + s, x + s, y + s, 4.5f);
    Stroke(t, z, x, y, x + s, y, 2.5f);
    Stroke(t, z, x + s, y, x, y + s, 2.5f);
    Stroke(t, z, x, y + s, x + s, y + s, 2.5f);
  }
}

void Tongue(Texture2D& t) {
  Face(t);
  Eye(t, 45, 50);
  Curve(t, kFeature, 83, 50, 10, 205, 335, 4.5f);
  Curve(t, kFeature, kC, 68, 28, 215, 325, 5);
  Near(t, kTongue, 72, 100, 16, [](float x, float y) {
    return std::max(RoundedBox(x, y, 72, 98, 12, 16, 12), 88 - y);
  });
  Stroke(t, Color::Hex(0xC94862), 72, 90, 72, 104, 2);
}

void BigHeart(Texture2D& t) {
  Shape(t, Color::Hex(0xA3153F), [](float x, float y) { return Heart(x, y, kC, 68, 118); });
  Shape(t, kHeart, [](float x, float y) { return Heart(x, y, kC, 68, 108); });
  Near(t, Color{1, 1, 1, 0.45f}, 38, 44, 14, [](float x, float y) { return Circle(x, y, 38, 44, 9); });
}

void BigStar(Texture2D& t) {
  const auto outer = StarCorners(kC, 68, 62, 27, 5);
  const auto inner = StarCorners(kC, 68, 54, 22, 5);
  Shape(t, Color::Hex(0xD99A00), [&](float x, float y) { return Polygon(x, y, outer) - 2; });
  Shape(t, Color::Hex(0xFFD23F), [&](float x, float y) { return Polygon(x, y, inner); });
  Near(t, Color{1, 1, 1, 0.4f}, 56, 48, 10, [](float x, float y) { return Circle(x, y, 56, 48, 6); });
}

std::shared_ptr<Sprite> Drawn(const Picture& picture, const std::string& name) {
  auto t = Blank(kSize);
  picture(*t);
  return Finish(t, name);
}

// ---- icons, white ----

void ChatBubble(Texture2D& t) {
  Shape(t, kWhite, [](float x, float y) {
    return std::min(RoundedBox(x, y, kC, 54, 46, 34, 18), Polygon(x, y, {{34, 76}, {30, 108}, {60, 84}}));
  });
  for (float x : {40.0f, 64.0f, 88.0f}) {
    Near(t, theme::kPanelDark, x, 54, 9, [=](float px, float py) { return Circle(px, py, x, 54, 7); });
  }
}

void Mic(Texture2D& t) {
  Shape(t, kWhite, [](float x, float y) { return RoundedBox(x, y, kC, 46, 16, 30, 16); });
  Curve(t, kWhite, kC, 52, 28, 200, 340, 5);
  Stroke(t, kWhite, kC, 82, kC, 102, 5);
  Stroke(t, kWhite, 46, 104, 82, 104, 5);
}

void Stop(Texture2D& t) {
  Shape(t, kWhite, [](float x, float y) { return RoundedBox(x, y, kC, kC, 26, 26, 7); });
}

void Play(Texture2D& t) {
  Shape(t, kWhite, [](float x, float y) { return Polygon(x, y, {{42, 28}, {42, 100}, {102, 64}}) - 3; });
}

// A handset: the grip an arc round the mouth of the picture, the ear and mouth pieces rounded pads at
// its ends. `turn` is the angle of the arc's middle (225: the handset held up, 90: laid down).
void Handset(Texture2D& t, float turn) {
  constexpr float kR = 34, kHalf = 80;
  const float rad = 3.14159265f / 180;
  Curve(t, kWhite, kC, kC, kR, turn - kHalf, turn + kHalf, 9);
  for (float end : {turn - kHalf, turn + kHalf}) {
    const float ex = kC + kR * std::cos(end * rad), ey = kC - kR * std::sin(end * rad);
    Near(t, kWhite, ex, ey, 22, [=](float x, float y) { return Circle(x, y, ex, ey, 17); });
  }
}

void Phone(Texture2D& t) { Handset(t, 225); }

void HangUp(Texture2D& t) { Handset(t, 90); }

// A film camera: the body, and the lens's cone on its right.
void VideoCamera(Texture2D& t) {
  Shape(t, kWhite, [](float x, float y) { return RoundedBox(x, y, 52, kC, 32, 26, 8); });
  Shape(t, kWhite, [](float x, float y) { return Polygon(x, y, {{84, kC}, {112, 40}, {112, 88}}) - 2; });
}

void CameraBody(Texture2D& t, Color color) {
  Shape(t, color, [](float x, float y) {
    return std::min(RoundedBox(x, y, 52, kC, 34, 26, 9), Polygon(x, y, {{86, 64}, {114, 42}, {114, 86}}));
  });
}

void StrikeThrough(Texture2D& t, Color color, Color gap) {
  Stroke(t, gap, 24, 22, 106, 104, 10);
  Stroke(t, color, 24, 22, 106, 104, 5);
}

void CameraOff(Texture2D& t) {
  CameraBody(t, kWhite);
  StrikeThrough(t, kWhite, theme::kPanelDark);
}

void SpeakerBody(Texture2D& t) {
  Shape(t, kWhite, [](float x, float y) {
    return std::min(RoundedBox(x, y, 34, kC, 12, 16, 3), Polygon(x, y, {{40, 48}, {70, 24}, {70, 104}, {40, 80}}));
  });
}

void SpeakerOn(Texture2D& t) {
  SpeakerBody(t);
  Curve(t, kWhite, 70, kC, 18, -50, 50, 5);
  Curve(t, kWhite, 70, kC, 34, -50, 50, 5);
}

void SpeakerOff(Texture2D& t) {
  SpeakerBody(t);
  Stroke(t, kWhite, 84, 48, 112, 80, 5);
  Stroke(t, kWhite, 84, 80, 112, 48, 5);
}

void Fullscreen(Texture2D& t) {
  for (float sx : {-1.0f, 1.0f}) {
    for (float sy : {-1.0f, 1.0f}) {
      const float cx = kC + sx * 40, cy = kC + sy * 40;
      Stroke(t, kWhite, cx, cy, cx - sx * 26, cy, 5);
      Stroke(t, kWhite, cx, cy, cx, cy - sy * 26, 5);
    }
  }
}

void NoCamera(Texture2D& t) {
  Shape(t, theme::kPanelDark, [](float x, float y) { return RoundedBox(x, y, kC, kC, 64, 64, 0); });
  const Color grey = Color::Hex(0x8A97AD);
  CameraBody(t, grey);
  StrikeThrough(t, grey, theme::kPanelDark);
}

}  // namespace

ChatArt ChatArt::Draw() {
  ChatArt art;
  const std::pair<Picture, const char*> emojis[] = {
      {Smile, "Smile"},   {Laugh, "Laugh"},         {Wink, "Wink"},     {HeartEyes, "HeartEyes"},
      {Cool, "Cool"},     {Surprised, "Surprised"}, {Sad, "Sad"},       {Angry, "Angry"},
      {Sleepy, "Sleepy"}, {Tongue, "Tongue"},       {BigHeart, "Heart"}, {BigStar, "Star"},
  };
  for (const auto& [picture, name] : emojis) art.emojis.push_back(Drawn(picture, std::string("Emoji") + name));
  art.chatIcon = Drawn(ChatBubble, "ChatIcon");
  art.micIcon = Drawn(Mic, "MicIcon");
  art.stopIcon = Drawn(Stop, "StopIcon");
  art.playIcon = Drawn(Play, "PlayIcon");
  art.phoneIcon = Drawn(Phone, "PhoneIcon");
  art.hangUpIcon = Drawn(HangUp, "HangUpIcon");
  art.videoIcon = Drawn(VideoCamera, "VideoIcon");
  art.cameraIcon = art.videoIcon;
  art.cameraOffIcon = Drawn(CameraOff, "CameraOffIcon");
  art.speakerOnIcon = Drawn(SpeakerOn, "SpeakerOnIcon");
  art.speakerOffIcon = Drawn(SpeakerOff, "SpeakerOffIcon");
  art.fullscreenIcon = Drawn(Fullscreen, "FullscreenIcon");
  art.noCameraPicture = Drawn(NoCamera, "NoCamera");
  return art;
}

const ChatArt& ChatArt::For(Engine& engine) {
  if (const ChatArt* art = engine.services().Get<ChatArt>()) return *art;
  auto art = std::make_shared<ChatArt>(Draw());
  engine.services().Provide<ChatArt>(art);
  return *art;
}

}  // namespace qp
