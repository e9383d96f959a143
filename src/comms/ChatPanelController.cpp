#include "comms/ChatPanelController.h"

#include "backend/ApiAnswers.h"
#include "backend/ApiRequests.h"
#include "backend/Database.h"
#include "comms/AudioChatController.h"
#include "engine/Debug.h"
#include "online/ResponseReaders.h"
#include "online/SocketManager.h"
#include "shell/GLog.h"
#include "shell/Loading.h"
#include "shell/PopupManager.h"

namespace qp {

namespace {

constexpr int kTextCode = -1;

void SetActive(const Ref<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// The stored balance as a number; anything else counts as none.
long long StoredCoins() {
  const std::string text = Database::Ensure().GetString(Database::Key::COIN);
  const auto coins = online::ParseDecimal(text);
  return coins ? *coins : 0;
}

}  // namespace

std::string ChatPanelController::CleanMessage(const std::string& text) {
  std::u32string kept;
  for (char32_t c : DecodeUtf8(text)) {
    if (online::IsControlCharacter(c)) continue;
    if (kept.size() == online::kMaxChatMessage) break;
    kept.push_back(c);
  }
  return EncodeUtf8(kept);
}

void ChatPanelController::Awake() {
  if (!animController) animController = GetComponent<Animator>();
  if (msgInput) msgInput->characterLimit = static_cast<int>(online::kMaxChatMessage);
  ChatTabButtonPress();
  SetRecordingControls(false, false);
  startAudioTimer = false;
  audioTimer = 0;
  progressPercent = 0;
  if (audioRecordProgressImage) audioRecordProgressImage->fillAmount = 0;
}

void ChatPanelController::ShowChatPanel() {
  if (msgInput) msgInput->set_text("");
  if (animController) animController->SetTrigger(openTrigger);
}

void ChatPanelController::CloseChatPanel() {
  if (animController) animController->SetTrigger(closeTrigger);
}

void ChatPanelController::ChatTabButtonPress() {
  if (chatTabButton) chatTabButton->interactable = false;
  if (emojiTabButton) emojiTabButton->interactable = true;
  SetActive(chatTab, true);
  SetActive(inputHolder, true);
  SetActive(emojiTab, false);
}

void ChatPanelController::EmojiTabButtonPress() {
  if (chatTabButton) chatTabButton->interactable = true;
  if (emojiTabButton) emojiTabButton->interactable = false;
  SetActive(chatTab, false);
  SetActive(inputHolder, false);
  SetActive(emojiTab, true);
  // The balance is read only here: the grid stays as it is until the tab is chosen again.
  const bool canPay = StoredCoins() >= kEmojiPrice;
  if (emojiHolderCanvasGroup) {
    emojiHolderCanvasGroup->interactable = canPay;
    emojiHolderCanvasGroup->alpha = canPay ? 1.0f : 0.45f;
  }
  if (emojiInfoText) emojiInfoText->text = canPay ? kEmojiCost : kNotEnoughCoins;
}

void ChatPanelController::QuickChatButton(const std::string& msg) { SendText(msg); }

void ChatPanelController::SendButtonPress() { SendText(msgInput ? msgInput->text() : std::string()); }

void ChatPanelController::SendText(const std::string& text) {
  const std::string message = CleanMessage(text);
  if (message.empty()) return;
  chatMsg = message;
  if (SocketManager::Instance) SocketManager::Instance->ChatMessageEmit(kTextCode, chatMsg);
  CloseChatPanel();
}

void ChatPanelController::EmojiButtonPressed(int index) {
  Debug::Log("ChatPanelController -> EmojiButtonPressed -> user " + Database::Ensure().GetString(Database::Key::USER_ID));
  if (Loading::Instance) Loading::Instance->ShowLoading();
  Ref<ChatPanelController> self(this);
  api::UpdateUserCoins(-kEmojiPrice)
      ->SetOnSuccessDelegate([self, index](GWebUtility::Web& web, const GWebUtility::Response& response) {
        web.Close();
        if (Loading::Instance) Loading::Instance->HideLoading();
        if (!api::StoreCoinChange(Answer::Parse(response.GetText()))) {
          GLog::Log("Failure................" + response.GetText());
          return;
        }
        GLog::Log("The user stats Success................" + response.GetText() + "The Coin............" +
                  Database::Ensure().GetString(Database::Key::COIN));
        if (SocketManager::Instance) SocketManager::Instance->ChatMessageEmit(index, "");
        if (self) self->CloseChatPanel();
      })
      .SetOnFailureDelegate([self](GWebUtility::Web& web, const GWebUtility::Response& response) {
        web.Close();
        api::ReportFailure(response, /*alert=*/false);
        // A conflict is the backend's refusal: the balance it holds does not cover the emoji.
        if (response.GetError().find(" 409") != std::string::npos && PopupManager::reference) {
          PopupManager::reference->ShowAlert(kNotEnoughCoins);
        }
      })
      .Connect(false);
}

// ---- voice messages ----

void ChatPanelController::SetRecordingControls(bool recording, bool sending) {
  SetActive(recordAudioButton, !recording && !sending);
  SetActive(stopAudioButton, recording);
  SetActive(sendingImage, sending);
}

void ChatPanelController::MicButtonPress() {
  if (!audioController || !audioController->StartRecording()) {
    if (PopupManager::reference) PopupManager::reference->ShowAlert(kNoMicrophone);
    return;
  }
  SetRecordingControls(true, false);
  audioTimer = 0;
  progressPercent = 0;
  if (audioRecordProgressImage) audioRecordProgressImage->fillAmount = 0;
  startAudioTimer = true;
}

void ChatPanelController::Update() {
  if (!startAudioTimer) return;
  audioTimer += static_cast<float>(time().deltaTime);
  progressPercent = std::min(1.0f, audioTimer / static_cast<float>(AudioChatController::kRecordSeconds));
  if (audioRecordProgressImage) audioRecordProgressImage->fillAmount = progressPercent;
  // At 5 seconds the recording is sent as if the player had stopped it, once the microphone has filled
  // the clip (it may be a frame behind, or a device's buffer behind: at most half a second).
  const float length = static_cast<float>(AudioChatController::kRecordSeconds);
  const bool full = !audioController || !audioController->IsRecording();
  if ((audioTimer >= length && full) || audioTimer >= length + 0.5f) StopMicButtonPress();
}

void ChatPanelController::StopMicButtonPress() {
  if (!startAudioTimer) return;
  startAudioTimer = false;
  audioTimer = 0;
  progressPercent = 0;
  if (audioRecordProgressImage) audioRecordProgressImage->fillAmount = 0;
  SetRecordingControls(false, true);
  if (audioController) audioController->StopRecording();
}

void ChatPanelController::SendingAudioComplete() { SetRecordingControls(false, false); }

void ChatPanelController::DownloadChatAudio(const std::string& downloadURL, const std::string& uID) {
  if (audioController) audioController->DownloadAudio(downloadURL, uID);
}

void ChatPanelController::PlayAudioChat() {
  if (audioController) audioController->PlayAudio();
}

}  // namespace qp
