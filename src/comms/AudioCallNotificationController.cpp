#include "comms/AudioCallNotificationController.h"

#include "online/SocketManager.h"

namespace qp {

namespace {
constexpr const char* kClose = "CloseAudioNotification";
}

AudioCallNotificationController::AudioCallNotificationController() {
  RegisterInvokable(kClose, [this] { Fire(closeTrigger); });
}

void AudioCallNotificationController::Awake() {
  if (!animController) animController = GetComponent<Animator>();
  if (buttonHolder) buttonHolder->SetActive(false);
}

void AudioCallNotificationController::Fire(const std::string& trigger) {
  if (!animController) return;
  animController->ResetTrigger(openTrigger);
  animController->ResetTrigger(closeTrigger);
  animController->SetTrigger(trigger);
}

bool AudioCallNotificationController::IsOpen() const {
  return animController && animController->currentState() != "Hidden";
}

void AudioCallNotificationController::DisplayAudioNotification(const std::string& msg, bool showButtons,
                                                               const std::string& toUserID) {
  notificationMsg = msg;
  buttonsRequired = showButtons;
  acceptToUserID = toUserID;
  UpdateUI();
}

void AudioCallNotificationController::UpdateUI() {
  CancelInvoke(kClose);
  if (notificationText) notificationText->text = notificationMsg;
  if (buttonHolder) buttonHolder->SetActive(buttonsRequired);
  Fire(openTrigger);
  if (!buttonsRequired) Invoke(kClose, kShowSeconds);
}

void AudioCallNotificationController::Answer(char letter) {
  if (SocketManager::Instance) SocketManager::Instance->ChatMessageEmit(kAnswerCode, letter + acceptToUserID);
  CloseNotification();
}

void AudioCallNotificationController::AcceptAudioCallButton() { Answer('A'); }

void AudioCallNotificationController::RejectAudioCallButton() { Answer('R'); }

void AudioCallNotificationController::CloseNotification() {
  CancelInvoke(kClose);
  buttonsRequired = false;
  Fire(closeTrigger);
}

}  // namespace qp
