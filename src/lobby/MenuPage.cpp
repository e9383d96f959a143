#include "lobby/MenuPage.h"

#include <charconv>

#include "backend/Answer.h"
#include "backend/ApiAnswers.h"
#include "backend/ApiRequests.h"
#include "backend/Database.h"
#include "backend/GPlayServicesManager.h"
#include "backend/OfflineSession.h"
#include "economy/AdmobManager.h"
#include "economy/BonusTimer.h"
#include "economy/CoinChange.h"
#include "economy/MissionDataManager.h"
#include "economy/VideoAdsManager.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "lobby/BuddyMenuController.h"
#include "lobby/MenuActions.h"
#include "online/SocketManager.h"
#include "shell/GLog.h"
#include "shell/SoundManager.h"

namespace qp {

using GWebUtility::Response;
using GWebUtility::Web;
using Key = Database::Key;
using LoginType = LoginDataManager::LoginType;

InstanceField<MenuPage> MenuPage::reference;

namespace {

std::string Stored(Key key) { return Database::Ensure().GetString(key); }

// What the strip shows of a stored figure: offline, before any login has stored a profile, a dash
// rather than a blank.
std::string Shown(Engine& engine, Key key) {
  std::string value = Stored(key);
  if (value.empty() && OfflineSession::Active(engine)) value = "\u2013";
  return value;
}

// The backend's seconds ("14400"); 0 for anything else.
float Seconds(const std::string& text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0 ? value : 0;
}

}  // namespace

// OnEnable schedules the refresh by this name, so the string here and the one passed to Invoke
// must stay identical.
MenuPage::MenuPage() { RegisterInvokable("SetInfoDetails", [this] { SetInfoDetails(); }); }

void MenuPage::Awake() { ClaimSingleInstance(reference, this); }

void MenuPage::OnDestroy() { ReleaseSingleInstance(reference, this); }

void MenuPage::OnEnable() {
  Invoke("SetInfoDetails", kRefreshDelay);
  const LoginType type = lobby::RememberedLoginType();
  if ((type == LoginType::EMAIL || type == LoginType::FACEBOOK) && GPlayServicesManager::reference) {
    GPlayServicesManager::reference->SignIn();
  }
}

void MenuPage::Start() {
  if (AdmobManager::reference) AdmobManager::reference->CloseBannerAd();
  CloseQuitPopupButton();
  if (MissionDataManager::reference) MissionDataManager::reference->LoadLeaderboadData();
  if (SoundManager::reference) SoundManager::reference->PlayMusic();
}

void MenuPage::LateUpdate() {
  // Bonus, wheel, store, videos: every coin change stores the balance, and the strip shows it.
  if (stripShown_ && coinValue && coinValue->text != Shown(engine(), Key::COIN)) RefreshCoinsText();
}

void MenuPage::Update() {
  const Input& input = engine().input();
  if (input.GetKeyDown(KeyCode::Escape)) ToggleQuitPopup();
  if (input.GetKeyDown(KeyCode::A)) UpdateUserCoins("100");
  if (input.GetKeyDown(KeyCode::D)) UpdateUserCoins("-100");
}

void MenuPage::ToggleQuitPopup() {
  if (!quitPopupHolder) return;
  if (IsQuitPopupShown()) {
    CloseQuitPopupButton();
    return;
  }
  ResizeQuitPopup(false);
  quitPopupHolder->SetActive(true);
  if (AdmobManager::reference) {
    Ref<MenuPage> self(this);
    AdmobManager::reference->ToggleBannerAdQuitPanel(true, [self](bool isAdAvailable) {
      if (self && self->IsQuitPopupShown()) self->ResizeQuitPopup(isAdAvailable);
    });
  }
}

void MenuPage::SetInfoDetails() {
  stripShown_ = true;
  lobby::ShowLoading();
  if (userName) userName->text = Stored(Key::USER_NAME);
  RefreshProgress();
  // Offline, the stored profile is all there is (its picture is on the server).
  if (OfflineSession::Active(engine())) {
    if (userName && userName->text.empty()) userName->text = "Player";
    lobby::HideLoading();
    return;
  }
  LoadImage(Stored(Key::USER_IMAGE));
  GetPendingTime();
  if (SocketManager::Instance) SocketManager::Instance->EnterGameAreaEmit();
  long long coins = 0;
  const std::string balance = Stored(Key::COIN);
  const auto [end, error] = std::from_chars(balance.data(), balance.data() + balance.size(), coins);
  if (error == std::errc() && end == balance.data() + balance.size() && GPlayServicesManager::reference) {
    GPlayServicesManager::reference->PostLeaderboardScore(coins, false);
  }
}

void MenuPage::LoadImage(const std::string& url) { lobby::LoadPicture(profilepic, url); }

void MenuPage::RefreshCoinsText() {
  if (coinValue) coinValue->text = Shown(engine(), Key::COIN);
}

void MenuPage::RefreshProgress() {
  RefreshCoinsText();
  if (xpLevel) xpLevel->text = Shown(engine(), Key::XP_LEVEL);
  if (xpValue) xpValue->fillAmount = lobby::ExperienceFill(Stored(Key::XP_VALUE));
}

void MenuPage::UpdateUserCoins(const std::string& coinAmount) {
  engine().console().Log(Stored(Key::USER_ID));
  Ref<MenuPage> self(this);
  economy::UpdateUserCoins(coinAmount, std::nullopt, [self](bool) {
    if (self) self->RefreshCoinsText();
  });
}

// Only the console lines need the page, so they depend on self; the answer is stored either way.
// The index 0 in each path picks the first entry of the "result" list.
void MenuPage::GetUserStats() {
  lobby::ShowLoading();
  Ref<MenuPage> self(this);
  api::GetUserStats()
      ->SetOnSuccessDelegate([self](Web& web, const Response& response) {
        GLog::Log("The user stats Success................" + response.GetText());
        const Answer answer = Answer::Parse(response.GetText());
        if (self) {
          Console& console = self->engine().console();
          console.Log("Coins : " + answer.Text({"result", 0, "coins"}));
          console.Log("XP Level : " + answer.Text({"result", 0, "xp_level"}));
          console.Log("XP Progress : " + answer.Text({"result", 0, "xp_progress"}));
          console.Log("VS Mobile : " + answer.Text({"result", 0, "ai_game_result", "win"}) + " won, " +
                      answer.Text({"result", 0, "ai_game_result", "lost"}) + " lost");
          console.Log("VS Multiplayer : " + answer.Text({"result", 0, "online_game_result", "win"}) + " won, " +
                      answer.Text({"result", 0, "online_game_result", "lost"}) + " lost");
        }
        api::StoreUserStats(answer);
        lobby::HideLoading();
        web.Close();
      })
      .SetOnFailureDelegate([](Web& web, const Response& response) {
        api::ReportFailure(response, false);
        lobby::Alert("Get Profile Details Failure");
        web.Close();
      })
      .Connect(false);
}

void MenuPage::GetPendingTime() {
  Ref<MenuPage> self(this);
  api::GetUserStats()
      ->SetOnSuccessDelegate([self](Web& web, const Response& response) {
        const Answer answer = Answer::Parse(response.GetText());
        if (const std::optional<std::string> pending = api::StorePendingTime(answer)) {
          if (BonusTimer::Instance) BonusTimer::Instance->StartTimer(Seconds(*pending));
        }
        // The same answer holds what the servers settled meanwhile (an online match's fee and pot, its
        // experience), so the strip shows the balance and level the server holds.
        if (api::StoreUserStats(answer) && self) self->RefreshProgress();
        web.Close();
      })
      .SetOnFailureDelegate([](Web& web, const Response& response) {
        GLog::Log("Failure................ Get Pending Time" + response.GetText());
        web.Close();
      })
      .Connect(false);
}

void MenuPage::RewardedCoinsButtonClcik() {
  lobby::ClickSound();
  if (VideoAdsManager::reference) VideoAdsManager::reference->ShowRewardedVideoAd();
}

void MenuPage::SpinWheelButtonClick() {
  if (AdmobManager::reference) AdmobManager::reference->ToggleBannerAdSpinWheel(true);
  lobby::ClickSound();
  const float left = BonusTimer::Instance ? BonusTimer::Instance->GetTimeLeft() : 0.0f;
  GLog::Log("The Instance Timer................" + std::to_string(left));
  if (spinWheelDialog) spinWheelDialog->SetActive(true);
  const bool ready = left <= 0;
  if (spinButton) spinButton->SetActive(ready);
  if (spinWheelFooterTxt) spinWheelFooterTxt->SetActive(ready);
  if (spinWheelTxtObj) spinWheelTxtObj->SetActive(!ready);
  if (!ready && spinWheelTimertxt) spinWheelTimertxt->text = std::to_string(static_cast<long long>(left));
}

void MenuPage::SpinWheelCloseButtonClick() {
  if (AdmobManager::reference) AdmobManager::reference->ToggleBannerAdSpinWheel(false);
  lobby::ClickSound();
  if (spinWheelDialog) spinWheelDialog->SetActive(false);
  const float left = BonusTimer::Instance ? BonusTimer::Instance->GetTimeLeft() : 0.0f;
  Database::Ensure().PutString(Key::PENDING_TIME, std::to_string(static_cast<long long>(left)));
}

void MenuPage::DeactivateFooterGameobj() {
  if (spinWheelFooterTxt) spinWheelFooterTxt->SetActive(false);
  if (spinWheelTxtObj) spinWheelTxtObj->SetActive(true);
}

void MenuPage::CloseBuddyMenu() {
  if (buddyMenu) buddyMenu->CloseMenu();
}

void MenuPage::QuitGameButton() { engine().application().Quit(); }

void MenuPage::CloseQuitPopupButton() {
  if (quitPopupHolder) quitPopupHolder->SetActive(false);
  if (AdmobManager::reference) AdmobManager::reference->ToggleBannerAdQuitPanel(false);
}

// Both sizes share the width, and the one without an ad is 820 units shorter (-1360 against -540).
// The position is reset as well, so the window returns to its anchor after each resize.
void MenuPage::ResizeQuitPopup(bool isAdAvailable) {
  if (!quitWindowTransform) return;
  quitWindowTransform->sizeDelta = isAdAvailable ? Vector2{-80, -540} : Vector2{-80, -1360};
  quitWindowTransform->anchoredPosition = {0, 0};
}

}  // namespace qp
