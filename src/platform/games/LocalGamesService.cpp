#include "platform/games/LocalGamesService.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/FileReplace.h"
#include "platform/games/GamesScreens.h"

namespace qp {

LocalGamesService::LocalGamesService(std::filesystem::path file, Player player, std::vector<Entry> achievements,
                                     std::vector<Entry> leaderboards)
    : file_(std::move(file)),
      player_(std::move(player)),
      achievements_(std::move(achievements)),
      leaderboards_(std::move(leaderboards)) {
  Load();
}

LocalGamesService::~LocalGamesService() {
  if (screens_) screens_->service = nullptr;
}

GamesScreens* LocalGamesService::Screens() {
  if (!screens_) screens_ = GamesScreens::Build(*this);
  return screens_.get();
}

void LocalGamesService::SignIn(bool askedByPlayer, std::function<void(SignInResult)> done) {
  if (signedIn_ || agreed_) {
    signedIn_ = true;
    if (done) done(SignInResult::SignedIn);
    return;
  }
  GamesScreens* screens = asked_ && !askedByPlayer ? nullptr : Screens();
  if (!screens) {
    if (done) done(SignInResult::NotAsked);
    return;
  }
  asked_ = true;
  waiting_.push_back(std::move(done));
  screens->ShowSignIn(player_.name);
}

void LocalGamesService::Answer(bool agreed) {
  signedIn_ = agreed;
  if (agreed) {
    agreed_ = true;
    Save();
  }
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& done : waiting) {
    if (done) done(agreed ? SignInResult::SignedIn : SignInResult::Declined);
  }
}

void LocalGamesService::SignOut() {
  signedIn_ = false;
  agreed_ = false;  // the next sign-in asks again
  Save();
}

void LocalGamesService::ReportScore(const std::string& leaderboardId, long long score, std::function<void(bool)> done) {
  scores.push_back({leaderboardId, score});
  if (!signedIn_) {
    if (done) done(false);
    return;
  }
  Standing& best = boards_[leaderboardId][player_.id];
  const bool higher = best.playerName.empty() || score > best.score;
  best.playerName = player_.name;
  if (higher) best.score = score;
  Save();
  if (done) done(higher);
}

void LocalGamesService::ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done) {
  reports.push_back({achievementId, progress});
  if (progress >= 100 && !IsUnlocked(achievementId)) {
    unlocked_[achievementId] = now();
    Save();
  }
  if (done) done(true);
}

bool LocalGamesService::ShowLeaderboard(const std::string& leaderboardId) {
  GamesScreens* screens = Screens();
  if (!screens) return false;
  screens->ShowLeaderboard(leaderboardId.empty() && !leaderboards_.empty() ? leaderboards_.front().id : leaderboardId);
  return true;
}

bool LocalGamesService::ShowAchievements() {
  GamesScreens* screens = Screens();
  if (!screens) return false;
  screens->ShowAchievements();
  return true;
}

long long LocalGamesService::UnlockedAt(const std::string& achievementId) const {
  auto it = unlocked_.find(achievementId);
  return it == unlocked_.end() ? 0 : it->second;
}

std::vector<LocalGamesService::Standing> LocalGamesService::Standings(const std::string& leaderboardId) const {
  std::vector<Standing> out;
  if (auto it = boards_.find(leaderboardId); it != boards_.end()) {
    for (const auto& [id, standing] : it->second) out.push_back(standing);
  }
  std::stable_sort(out.begin(), out.end(), [](const Standing& a, const Standing& b) { return a.score > b.score; });
  return out;
}

int LocalGamesService::ReportCount(const std::string& achievementId) const {
  return static_cast<int>(std::count_if(reports.begin(), reports.end(),
                                        [&](const Report& r) { return r.achievementId == achievementId; }));
}

void LocalGamesService::Load() {
  if (file_.empty()) return;
  const std::optional<std::string> text = ReadWholeFile(file_);
  if (!text) return;
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object()) {
    Debug::LogWarning("LocalGamesService -> Load -> Not a record of the games service, starting afresh (" +
                      file_.string() + ")");
    return;
  }
  agreed_ = doc.value("agreed", false);
  if (const auto it = doc.find("achievements"); it != doc.end() && it->is_object()) {
    for (const auto& [id, at] : it->items()) {
      if (at.is_number_integer()) unlocked_[id] = at.get<long long>();
    }
  }
  if (const auto it = doc.find("leaderboards"); it != doc.end() && it->is_object()) {
    for (const auto& [board, entries] : it->items()) {
      if (!entries.is_object()) continue;
      for (const auto& [playerId, entry] : entries.items()) {
        if (!entry.is_object() || !entry.contains("score") || !entry["score"].is_number_integer()) continue;
        boards_[board][playerId] = {entry.value("name", std::string()), entry["score"].get<long long>()};
      }
    }
  }
}

void LocalGamesService::Save() const {
  if (file_.empty()) return;
  nlohmann::json doc = {{"agreed", agreed_}, {"achievements", nlohmann::json::object()},
                        {"leaderboards", nlohmann::json::object()}};
  for (const auto& [id, at] : unlocked_) doc["achievements"][id] = at;
  for (const auto& [board, entries] : boards_) {
    for (const auto& [playerId, standing] : entries) {
      doc["leaderboards"][board][playerId] = {{"name", standing.playerName}, {"score", standing.score}};
    }
  }
  std::string error;
  if (!ReplaceFile(file_, doc.dump(2), &error)) Debug::LogWarning("LocalGamesService -> Save -> " + error);
}

}  // namespace qp
