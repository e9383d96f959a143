#include "lobby/MenuPage.h"

#include <charconv>

#include "backend/Answer.h"
#include "backend/ApiAnswers.h"
#include "backend/ApiRequests.h"
#include "backend/Database.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "lobby/GamesServiceCalls.h"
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

}  // namespace

MenuPage::MenuPage() { RegisterInvokable("SetInfoDetails", [this] { SetInfoDetails(); }); }

void MenuPage::Awake() { ClaimSingleInstance(reference, this); }

void MenuPage::OnDestroy() { ReleaseSingleInstance(reference, this); }

void MenuPage::OnEnable() {
  Invoke("SetInfoDetails", kRefreshDelay);
  const LoginType type = lobby::RememberedLoginType();
  if (type == LoginType::EMAIL || type == LoginType::FACEBOOK) lobby::games::SignIn();
}

void MenuPage::Start() {
  CloseQuitPopupButton();
  // The overlay waits for the requests that show it; the weekly leaderboard, the first of them, is
  // loaded here once the missions panel exists.
  if (SoundManager::reference) SoundManager::reference->PlayMusic();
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
}

void MenuPage::SetInfoDetails() {
  lobby::ShowLoading();
  if (userName) userName->text = Stored(Key::USER_NAME);
  RefreshProgress();
  LoadImage(Stored(Key::USER_IMAGE));
  GetPendingTime();
  if (SocketManager::Instance) SocketManager::Instance->EnterGameAreaEmit();
  long long coins = 0;
  const std::string balance = Stored(Key::COIN);
  const auto [end, error] = std::from_chars(balance.data(), balance.data() + balance.size(), coins);
  if (error == std::errc() && end == balance.data() + balance.size()) lobby::games::PostLeaderboardScore(coins, false);
}

void MenuPage::LoadImage(const std::string& url) { lobby::LoadPicture(profilepic, url); }

void MenuPage::RefreshCoinsText() {
  if (coinValue) coinValue->text = Stored(Key::COIN);
}

void MenuPage::RefreshProgress() {
  RefreshCoinsText();
  if (xpLevel) xpLevel->text = Stored(Key::XP_LEVEL);
  if (xpValue) xpValue->fillAmount = lobby::ExperienceFill(Stored(Key::XP_VALUE));
}

void MenuPage::UpdateUserCoins(const std::string& coinAmount) {
  long long change = 0;
  const auto [end, error] = std::from_chars(coinAmount.data(), coinAmount.data() + coinAmount.size(), change);
  if (error != std::errc() || end != coinAmount.data() + coinAmount.size()) {
    Debug::LogError("MenuPage -> UpdateUserCoins -> Not a coin amount (coinAmount = " + coinAmount + ")");
    return;
  }
  engine().console().Log(Stored(Key::USER_ID));
  lobby::ShowLoading();
  Ref<MenuPage> self(this);
  api::UpdateUserCoins(change)
      ->SetOnSuccessDelegate([self](Web& web, const Response& response) {
        GLog::Log("The user stats Success................" + response.GetText());
        api::StoreCoinChange(Answer::Parse(response.GetText()));
        GLog::Log("The Coin............" + Stored(Key::COIN));
        if (self) self->RefreshCoinsText();
        lobby::HideLoading();
        web.Close();
      })
      .SetOnFailureDelegate([](Web& web, const Response& response) {
        api::ReportFailure(response, false);
        web.Close();
      })
      .Connect(false);
}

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
        api::StorePendingTime(answer);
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

void MenuPage::QuitGameButton() { engine().application().Quit(); }

void MenuPage::CloseQuitPopupButton() {
  if (quitPopupHolder) quitPopupHolder->SetActive(false);
}

void MenuPage::ResizeQuitPopup(bool isAdAvailable) {
  if (!quitWindowTransform) return;
  quitWindowTransform->sizeDelta = isAdAvailable ? Vector2{-80, -540} : Vector2{-80, -1360};
  quitWindowTransform->anchoredPosition = {0, 0};
}

}  // namespace qp
