#pragma once
// The games-service achievements the match unlocks. The names are the game's own; the settings map
// each to the identifier the service issued for it (GPGSIds).

#include <string_view>

#include "platform/games/GPGSIds.h"

namespace qp::achievements {

inline constexpr std::string_view kFirstGame = GPGSIds::kAchievementFirstGame;
inline constexpr std::string_view kGettingInTheGroove = GPGSIds::kAchievementGettingInTheGroove;
inline constexpr std::string_view kFirstWin = GPGSIds::kAchievementFirstWin;
inline constexpr std::string_view kTakingYourPlace = GPGSIds::kAchievementTakingYourPlace;
inline constexpr std::string_view kThatHurts = GPGSIds::kAchievementThatHurts;

// Reports the achievement fully unlocked (progress 100) to the games service of the current engine, if
// there is one, and tells the match's watcher.
void Unlock(std::string_view id);

}  // namespace qp::achievements
