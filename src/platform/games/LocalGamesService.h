#pragma once
// The games service on a desktop, where there is none: a service of ours that keeps the achievements
// and the coin leaderboard on this device (a file in the data folder, written whole on each change)
// and shows screens of its own over the game: the sign-in, the achievements and the leaderboard.
//
// Sign-in: the first time, the service asks on its sign-in screen (the player may decline); once the
// player has agreed, later sign-ins on this device need no screen until the player signs out. An
// automatic sign-in asks at most once per run. Achievement progress is kept whether or not the player
// is signed in; a score only for the signed-in player, whose best score is their entry.

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "platform/games/GamesService.h"

namespace qp {

class GamesScreens;

class LocalGamesService : public GamesService {
 public:
  struct Player {
    std::string id;
    std::string name;
  };
  // An achievement or a leaderboard as the service knows it: its id and what its screens show.
  struct Entry {
    std::string id;
    std::string title;
    std::string description;
  };
  struct Report {
    std::string achievementId;
    double progress = 0;
  };
  struct Score {
    std::string leaderboardId;
    long long score = 0;
  };
  struct Standing {
    std::string playerName;
    long long score = 0;
  };

  // `file` empty: nothing is kept past the service's life.
  explicit LocalGamesService(std::filesystem::path file = {}, Player player = {"local", "Player"},
                             std::vector<Entry> achievements = {}, std::vector<Entry> leaderboards = {});
  ~LocalGamesService() override;

  void SignIn(bool askedByPlayer, std::function<void(SignInResult)> done) override;
  void SignOut() override;
  bool IsSignedIn() const override { return signedIn_; }
  std::string PlayerId() const override { return signedIn_ ? player_.id : std::string(); }
  void ReportScore(const std::string& leaderboardId, long long score, std::function<void(bool)> done = {}) override;
  void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done = {}) override;
  bool ShowLeaderboard(const std::string& leaderboardId = "") override;
  bool ShowAchievements() override;

  // What the device keeps.
  bool IsUnlocked(const std::string& achievementId) const { return unlocked_.count(achievementId) > 0; }
  // Unix seconds of the unlock; 0 when locked.
  long long UnlockedAt(const std::string& achievementId) const;
  // The board's entries, best first.
  std::vector<Standing> Standings(const std::string& leaderboardId) const;
  const std::vector<Entry>& achievements() const { return achievements_; }
  const std::vector<Entry>& leaderboards() const { return leaderboards_; }
  const Player& player() const { return player_; }
  int ReportCount(const std::string& achievementId) const;

  // Every report and posted score of this run, in order.
  std::vector<Report> reports;
  std::vector<Score> scores;
  std::function<long long()> now = [] { return static_cast<long long>(std::time(nullptr)); };

 private:
  friend class GamesScreens;
  GamesScreens* Screens();
  // The sign-in screen's answer.
  void Answer(bool agreed);
  void Load();
  void Save() const;

  std::filesystem::path file_;
  Player player_;
  std::vector<Entry> achievements_, leaderboards_;
  bool agreed_ = false;   // the player signed in on this device before (kept)
  bool asked_ = false;    // the sign-in screen was shown in this run
  bool signedIn_ = false;
  std::map<std::string, long long> unlocked_;                             // id -> unix seconds
  std::map<std::string, std::map<std::string, Standing>> boards_;         // board -> player id -> best
  std::vector<std::function<void(SignInResult)>> waiting_;                // sign-ins the screen will answer
  Ref<GamesScreens> screens_;
};

}  // namespace qp
