#pragma once
// The games service's identifiers of the game's coin leaderboard and achievements, each issued by the
// service for this game: settings under the names below, each falling back to its own name.

#include <string>
#include <string_view>

namespace qp {

class Settings;

struct GPGSIds {
  static constexpr std::string_view kLeaderboardKingOfCoins = "leaderboard_king_of_coins";
  static constexpr std::string_view kAchievementFirstGame = "achievement_first_game";
  static constexpr std::string_view kAchievementGettingInTheGroove = "achievement_getting_in_the_groove";
  static constexpr std::string_view kAchievementFirstWin = "achievement_first_win";
  static constexpr std::string_view kAchievementTakingYourPlace = "achievement_taking_your_place";
  static constexpr std::string_view kAchievementThatHurts = "achievement_that_hurts";

  // The identifier of a name above, from `settings` (null: the name itself).
  static std::string Get(const Settings* settings, std::string_view name);
};

}  // namespace qp
