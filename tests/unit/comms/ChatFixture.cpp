#include "ChatFixture.h"

#include "engine/Animator.h"
#include "match/HudServerTarget.h"

namespace qp::test {

ChatFixture::ChatFixture() {
  WithShell();
  socket->targets.hud = std::make_shared<HudServerTarget>();
}

void ChatFixture::TwoSeats() {
  StartTwoSeats();
  BeginPlay();
}

void ChatFixture::FourSeats() {
  StartFourSeats();
  BeginPlay();
}

bool ChatFixture::Press(const std::string& path) {
  std::string why;
  const bool pressed = t->eventSystem().Press(path, &why);
  EXPECT_TRUE(pressed) << path << ": " << why;
  t.Frame();
  return pressed;
}

void ChatFixture::OpenChat(const std::string& seat) {
  Press(seat + "/ChatButton");
  t.RunFor(0.5);
}

void ChatFixture::Says(const std::string& userId, const std::string& message, const std::string& code) {
  Deliver("res_chat", {{"user_id", userId}, {"message", message}, {"imoji_id", code}, {"game_id", kGameId}});
}

bool ChatFixture::PanelShown() const { return chat().animController->currentState() == "Shown"; }

double ChatFixture::Sounding(const AudioClip& clip) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    if (clip.samples[i] != 0) last = i + 1;
  }
  return static_cast<double>(last) / clip.frequency;
}

}  // namespace qp::test
