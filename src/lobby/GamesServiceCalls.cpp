/*
 * Forwards the lobby's sign-in, score and screen requests to the engine's games service, looking
 * the service up anew on each call. Results of signing in and posting arrive in callbacks, which
 * write to the log and may raise an alert or open the leaderboard.
 */
#include "lobby/GamesServiceCalls.h"

#include "engine/Engine.h"
#include "lobby/MenuActions.h"
#include "platform/games/GamesService.h"

namespace qp::lobby::games {

namespace {

// Null when there is no current engine or it has no such service; the callers test for it.
GamesService* Service() {
  Engine* engine = Engine::Current();
  return engine ? engine->services().Get<GamesService>() : nullptr;
}

}  // namespace

void SignIn() {
  GamesService* service = Service();
  if (!service) return;
  service->SignIn([](bool success) {
    if (success) {
      Debug::Log("Google Play Game Services Login Successful");
      return;
    }
    Debug::Log("Google Play Game Services Login Failed");
    Alert("Google Login Failed");
  });
}

void SignOut() {
  if (GamesService* service = Service()) service->SignOut();
}

bool SignInStatus() {
  GamesService* service = Service();
  return service && service->IsSignedIn();
}

void PostLeaderboardScore(long long score, bool showAfterPost) {
  GamesService* service = Service();
  // A score offered while signed out is dropped, not kept for later.
  if (!service || !service->IsSignedIn()) return;
  service->ReportScore(kCoinLeaderboard, score, [showAfterPost](bool success) {
    if (!success) {
      Debug::Log("Either not highscore, or failed to submit highscore");
      return;
    }
    Debug::Log("Successfully submited high score to leaderboard");
    // ShowLeaderboard fetches the service again, so the callback holds no pointer to it.
    if (showAfterPost) ShowLeaderboard(kCoinLeaderboard);
  });
}

bool ShowLeaderboard(const char* leaderboardId) {
  GamesService* service = Service();
  return service && service->ShowLeaderboard(leaderboardId);
}

bool ShowAchievements() {
  GamesService* service = Service();
  return service && service->ShowAchievements();
}

}  // namespace qp::lobby::games
