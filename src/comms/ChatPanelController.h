#pragma once
// The chat panel of an online match, opened from the chat button of the local player's seat. The text
// tab holds the input, the quick phrases and the voice-message recorder; the emoji tab the emojis,
// each bought from the backend for 20 coins before it is sent. Everything the player says goes to the
// game server as "req_chat"; the panel shows none of it: the seats' bubbles wait for the server's echo.
//
// Text is sent without control characters and at most online::kMaxChatMessage characters long (the
// input stops there); an empty message is not sent. A purchase the backend refuses sends nothing.

#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace qp {

class AudioChatController;

class ChatPanelController : public MonoBehaviour {
 public:
  static constexpr int kEmojiPrice = 20;
  static constexpr const char* kNotEnoughCoins = "You don't have enough coins";
  static constexpr const char* kEmojiCost = "Emoji uses 20 Coins to send";
  static constexpr const char* kNoMicrophone = "No microphone was found, so nothing can be recorded";

  Ref<GameObject> chatTab, emojiTab;
  Ref<GameObject> inputHolder;
  Ref<Button> chatTabButton, emojiTabButton;
  Ref<CanvasGroup> emojiHolderCanvasGroup;
  Ref<Text> emojiInfoText;
  Ref<GameObject> recordAudioButton, stopAudioButton;
  Ref<Image> audioRecordProgressImage;  // radial fill
  Ref<GameObject> sendingImage;
  Ref<InputField> msgInput;
  Ref<AudioChatController> audioController;
  std::string openTrigger = "Open";
  std::string closeTrigger = "Close";
  Ref<Animator> animController;
  std::string chatMsg;  // the last text sent
  bool startAudioTimer = false;
  float audioTimer = 0;  // seconds recorded
  float progressPercent = 0;

  void ShowChatPanel();
  void CloseChatPanel();
  void ChatTabButtonPress();
  void EmojiTabButtonPress();
  void QuickChatButton(const std::string& msg);
  void SendButtonPress();
  void EmojiButtonPressed(int index);

  // Voice messages.
  void MicButtonPress();
  void StopMicButtonPress();
  void SendingAudioComplete();
  void DownloadChatAudio(const std::string& downloadURL, const std::string& uID);
  void PlayAudioChat();

  // What the text tab sends for `text`: control characters removed, cut to the longest message.
  static std::string CleanMessage(const std::string& text);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void SendText(const std::string& text);
  void SetRecordingControls(bool recording, bool sending);
};

}  // namespace qp
