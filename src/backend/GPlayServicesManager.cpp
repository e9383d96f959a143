#include "backend/GPlayServicesManager.h"

#include <cctype>
#include <cstdlib>
#include <memory>

#include "backend/ApiRequests.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "platform/games/GPGSIds.h"
#include "platform/device/Device.h"
#include "platform/games/GamesService.h"
#include "platform/games/LocalGamesService.h"
#include "shell/GLog.h"
#include "shell/SceneManagement.h"
#include "shell/Settings.h"
#include "shell/ShellCalls.h"

namespace qp {

using GWebUtility::Response;
using GWebUtility::Web;
using SignInResult = GamesService::SignInResult;

InstanceField<GPlayServicesManager> GPlayServicesManager::reference;

namespace {

// What the service's screens call the game's achievements and leaderboard: the registration made with
// the service, keyed by the identifiers it issued.
std::vector<LocalGamesService::Entry> Achievements(const Settings* settings) {
  return {
      {GPGSIds::Get(settings, GPGSIds::kAchievementFirstGame), "First game", "Play your first match."},
      {GPGSIds::Get(settings, GPGSIds::kAchievementGettingInTheGroove), "Getting in the groove",
       "Play seven matches on this device."},
      {GPGSIds::Get(settings, GPGSIds::kAchievementFirstWin), "First win",
       "Beat the computer, or finish first online."},
      {GPGSIds::Get(settings, GPGSIds::kAchievementTakingYourPlace), "Taking your place",
       "Send an opponent's token back home."},
      {GPGSIds::Get(settings, GPGSIds::kAchievementThatHurts), "That hurts",
       "Lose a token to a capture in an online match."},
  };
}

// The player of this device, as the desktop knows them.
LocalGamesService::Player DevicePlayer(Engine& engine) {
  const char* user = std::getenv("USER");
  std::string name = user && *user ? user : "Player";
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  Device* device = engine.services().Get<Device>();
  return {"device." + (device ? device->DeviceUniqueIdentifier().substr(0, 16) : std::string("local")), name};
}

}  // namespace

void GPlayServicesManager::Ensure(Engine& engine) {
  if (!engine.services().Get<GamesService>()) {
    const Settings* settings = engine.services().Get<Settings>();
    engine.services().Provide<GamesService>(std::make_shared<LocalGamesService>(
        engine.application().persistentDataPath / "games-service.json", DevicePlayer(engine), Achievements(settings),
        std::vector<LocalGamesService::Entry>{
            {GPGSIds::Get(settings, GPGSIds::kLeaderboardKingOfCoins), "King of Coins", "The most coins held"}}));
  }
  if (!reference) GameObject::Create("GPlayServicesManager")->AddComponent<GPlayServicesManager>();
}

void GPlayServicesManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  engine().DontDestroyOnLoad(gameObject());
}

void GPlayServicesManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

GamesService* GPlayServicesManager::Service() const { return engine().services().Get<GamesService>(); }

void GPlayServicesManager::SignIn(bool askedByPlayer, std::function<void(bool)> answered) {
  GamesService* service = Service();
  if (!service) return;
  Ref<GPlayServicesManager> self(this);
  service->SignIn(askedByPlayer, [self, answered](SignInResult result) {
    if (result == SignInResult::NotAsked) return;  // asked once already this run: no answer to report
    const bool success = result == SignInResult::SignedIn;
    if (self) self->isSignedIn = success;
    if (success) {
      Debug::Log("Google Play Game Services Login Successful");
    } else {
      Debug::Log("Google Play Game Services Login Failed");
      shell::Alert("Google Login Failed");
    }
    if (answered) answered(success);
  });
}

void GPlayServicesManager::SignOut() {
  if (GamesService* service = Service()) service->SignOut();
  isSignedIn = false;
}

void GPlayServicesManager::PostLeaderboardScore(long long score, bool showAfterPost) {
  GamesService* service = Service();
  if (!service || !isSignedIn) return;
  const std::string board = GPGSIds::Get(engine().services().Get<Settings>(), GPGSIds::kLeaderboardKingOfCoins);
  Ref<GPlayServicesManager> self(this);
  service->ReportScore(board, score, [self, board, showAfterPost](bool success) {
    if (!success) {
      Debug::Log("Either not highscore, or failed to submit highscore");
      return;
    }
    Debug::Log("Successfully submited high score to leaderboard");
    if (showAfterPost && self) self->ShowLeaderboard(board);
  });
}

bool GPlayServicesManager::ShowLeaderboard(const std::string& leaderboardId) {
  GamesService* service = Service();
  return service && service->ShowLeaderboard(leaderboardId);
}

void GPlayServicesManager::UnlockAchievement(const std::string& id, double progress) {
  if (GamesService* service = Service()) qp::UnlockAchievement(*service, id, progress);
}

bool GPlayServicesManager::ShowAchievements() {
  GamesService* service = Service();
  return service && service->ShowAchievements();
}

void GPlayServicesManager::LoginApiCall() {
  GamesService* service = Service();
  shell::ShowLoading();
  Ref<GPlayServicesManager> self(this);
  api::LoginGoogle(service ? service->PlayerId() : std::string())
      ->SetOnSuccessDelegate([self](Web& web, const Response& response) {
        GLog::Log("Success................" + response.GetText());
        shell::HideLoading();
        if (SceneManagement::Instance) SceneManagement::Instance->TransitToMenuScene();
        web.Close();
      })
      .SetOnFailureDelegate([](Web& web, const Response& response) {
        shell::HideLoading();
        GLog::Log("Failure................" + response.GetText());
        shell::Alert("Login Failure");
        web.Close();
      })
      .Connect(false);
}

}  // namespace qp
