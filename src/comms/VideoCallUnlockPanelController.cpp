#include "comms/VideoCallUnlockPanelController.h"

#include "backend/Answer.h"
#include "backend/ApiAnswers.h"
#include "backend/ApiRequests.h"
#include "backend/Database.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "shell/GLog.h"
#include "shell/Loading.h"

namespace qp {

namespace {

long long StoredNumber(Database::Key key) {
  const std::string text = Database::Ensure().GetString(key);
  try {
    std::size_t used = 0;
    const long long value = std::stoll(text, &used);
    return used == text.size() ? value : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

bool VideoCallUnlockPanelController::VideoCallsAllowed() {
  if (StoredNumber(Database::Key::XP_LEVEL) >= kFreeLevel) return true;
  const std::string name = Database::Ensure().GetString(Database::Key::USER_NAME);
  return Engine::Current()->prefs().GetString(UnlockKey(name)) == "Y";
}

void VideoCallUnlockPanelController::Awake() {
  if (!animController) animController = GetComponent<Animator>();
  const bool enough = StoredNumber(Database::Key::COIN) >= coinsToUnlock;
  if (notEnoughCoinsHolder) notEnoughCoinsHolder->SetActive(!enough);
  if (coinBuyHolder) coinBuyHolder->SetActive(enough);
}

void VideoCallUnlockPanelController::Fire(const std::string& trigger) {
  if (!animController) return;
  animController->ResetTrigger(openTrigger);
  animController->ResetTrigger(closeTrigger);
  animController->SetTrigger(trigger);
}

void VideoCallUnlockPanelController::ShowVideoUnlockPanel() { Fire(openTrigger); }

void VideoCallUnlockPanelController::CloseVideoUnlockPanel() { Fire(closeTrigger); }

void VideoCallUnlockPanelController::CoinBuyButtonClicked() {
  Debug::Log("VideoCallUnlockPanelController -> CoinBuyButtonClicked -> user " +
             Database::Ensure().GetString(Database::Key::USER_ID));
  if (Loading::Instance) Loading::Instance->ShowLoading();
  Ref<VideoCallUnlockPanelController> self(this);
  api::UpdateUserCoins(-coinsToUnlock)
      ->SetOnSuccessDelegate([self](GWebUtility::Web& web, const GWebUtility::Response& response) {
        web.Close();
        if (Loading::Instance) Loading::Instance->HideLoading();
        if (!api::StoreCoinChange(Answer::Parse(response.GetText()))) {
          GLog::Log("Failure................" + response.GetText());
          return;
        }
        GLog::Log("The user stats Success................" + response.GetText() + "The Coin............" +
                  Database::Ensure().GetString(Database::Key::COIN));
        const std::string name = Database::Ensure().GetString(Database::Key::USER_NAME);
        Engine::Current()->prefs().SetString(UnlockKey(name), "Y");
        if (self) self->CloseVideoUnlockPanel();
      })
      .SetOnFailureDelegate([](GWebUtility::Web& web, const GWebUtility::Response& response) {
        web.Close();
        api::ReportFailure(response, /*alert=*/false);
      })
      .Connect(false);
}

}  // namespace qp
