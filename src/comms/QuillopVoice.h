#pragma once
// The voice call of a two-player match: the connection to the voice service and the in-call panel (a
// bar across the top of the screen with the call's time and the end button). Both players join the
// channel named by the match's game id when the accepted answer comes back from the server; the end
// button leaves it and tells the other player (-6); the hang-up's echo, the end of the match, a leave
// and leaving the screen only leave it here. Leaving when not in a channel does nothing.
//
// The other player's connection dropping ends the call here as well, within the few seconds the
// service takes to notice, as if they had hung up. Everything runs in the frame: the media stack
// connects beside it and its callbacks come in Update.

#include <chrono>
#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/voice/VoiceEngine.h"

namespace qp {

class QuillopVoice : public MonoBehaviour {
 public:
  static InstanceField<QuillopVoice> reference;
  static constexpr int kHangUpCode = -6;
  static constexpr int kTargetFrameRate = 30;
  static constexpr long kSlowPollMs = 33;  // a frame at 30 per second

  Ref<InputField> mChannelNameInputField;
  Ref<Text> mShownMessage;
  Ref<Text> versionText;
  Ref<Button> joinChannel, leaveChannel;
  std::unique_ptr<voice::VoiceEngine> mRtcEngine;
  std::string appId;
  std::string openTrigger = "Show";
  std::string closeTrigger = "Close";
  Ref<Animator> myAnim;
  // The time in the call, on the panel.
  Ref<Text> durationText;
  // The call is over here (the panel closes): the seats' call buttons come back.
  Event<> onCallEnded;

  void JoinChannelPass(const std::string& pass);
  void LeaveChannel();
  void LeaveChannelOnServerResponse();
  void JoinChannel();
  bool InCall() const { return inCall_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetUpEngine();
  void Fire(const std::string& trigger);
  void Show(const std::string& message);
  void Leave();

  bool inCall_ = false;
  bool peerSeen_ = false;
  std::chrono::steady_clock::time_point connectedAt_;
};

}  // namespace qp
