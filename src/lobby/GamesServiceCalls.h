#pragma once
// The lobby's calls to the games service (the engine's GamesService), with the answers' console lines
// and alert: the menu signs e-mail and Facebook players in and posts their coins as a score, the
// settings sign in and out and open the service's screens. Without a games service each call does
// nothing (and a screen reports that none opened).

namespace qp::lobby::games {

inline constexpr const char* kCoinLeaderboard = "leaderboard_king_of_coins";

// The answer: "Google Play Game Services Login Successful", or "Google Play Game Services Login
// Failed" and the alert "Google Login Failed".
void SignIn();
void SignOut();
bool SignInStatus();
// Only while signed in: the score goes to the coin leaderboard, whose screen opens after a successful
// post when `showAfterPost`.
void PostLeaderboardScore(long long score, bool showAfterPost);
// False when the service has no screen to show. An empty id: every leaderboard.
bool ShowLeaderboard(const char* leaderboardId = "");
bool ShowAchievements();

}  // namespace qp::lobby::games
