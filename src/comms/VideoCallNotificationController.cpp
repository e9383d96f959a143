#include "comms/VideoCallNotificationController.h"

#include "online/SocketManager.h"

namespace qp {

namespace {
constexpr const char* kClose = "CloseVideoNotification";
}

VideoCallNotificationController::VideoCallNotificationController() {
  RegisterInvokable(kClose, [this] { CloseVideoNotification(); });
}

void VideoCallNotificationController::Awake() {
  if (!animController) animController = GetComponent<Animator>();
}

void VideoCallNotificationController::Fire(const std::string& trigger) {
  if (!animController) return;
  animController->ResetTrigger(openTrigger);
  animController->ResetTrigger(closeTrigger);
  animController->SetTrigger(trigger);
}

void VideoCallNotificationController::DisplayVideoNotification(const std::string& msg, bool showButtons,
                                                               const std::string& toUserID) {
  notificationMsg = msg;
  buttonsRequired = showButtons;
  if (showButtons) acceptToUserID = toUserID;
  UpdateUI();
}

void VideoCallNotificationController::UpdateUI() {
  CancelInvoke(kClose);
  if (notificationText) notificationText->text = notificationMsg;
  if (buttonHolder) buttonHolder->SetActive(buttonsRequired);
  Fire(openTrigger);
  if (!buttonsRequired) Invoke(kClose, kCloseSeconds);
}

void VideoCallNotificationController::AcceptVideoCallButton() {
  if (SocketManager::Instance) SocketManager::Instance->AcceptVideoCallEmit(acceptToUserID, true);
  CloseVideoNotification();
}

void VideoCallNotificationController::RejectVideoCallButton() {
  if (SocketManager::Instance) SocketManager::Instance->AcceptVideoCallEmit(acceptToUserID, false);
  CloseVideoNotification();
}

void VideoCallNotificationController::CloseVideoNotification() {
  CancelInvoke(kClose);
  Fire(closeTrigger);
}

}  // namespace qp
