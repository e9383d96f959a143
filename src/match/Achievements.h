#pragma once
// The games-service achievements the match unlocks. The names are the game's own; the games service
// maps each to the identifier the service issued for it.

#include <string_view>

namespace qp::achievements {

inline constexpr std::string_view kFirstGame = "achievement_first_game";
inline constexpr std::string_view kGettingInTheGroove = "achievement_getting_in_the_groove";
inline constexpr std::string_view kFirstWin = "achievement_first_win";
inline constexpr std::string_view kTakingYourPlace = "achievement_taking_your_place";
inline constexpr std::string_view kThatHurts = "achievement_that_hurts";

// Reports the achievement fully unlocked (progress 100) to the games service of the current engine, if
// there is one, and tells the match's watcher.
void Unlock(std::string_view id);

}  // namespace qp::achievements
