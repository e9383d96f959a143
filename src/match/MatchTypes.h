#pragma once
// The kinds of match and the states of the match state machine.

#include <cstdint>
#include <string>

namespace qp {

enum class GameMode : std::int32_t { PvM = 0, OffMulti = 1, OnMulti = 2, OnVsFriends = 3 };
enum class ManagerState : std::int32_t { LOAD_SCENE = 0, READY_BOARD = 1, GAMEPLAY = 2, MATCH_END = 3 };

constexpr bool IsOnlineMode(GameMode mode) { return mode == GameMode::OnMulti || mode == GameMode::OnVsFriends; }

// "PvM", "OffMulti", "OnMulti", "OnVsFriends"; the number for a value outside the enumeration.
inline std::string ModeName(GameMode mode) {
  switch (mode) {
    case GameMode::PvM: return "PvM";
    case GameMode::OffMulti: return "OffMulti";
    case GameMode::OnMulti: return "OnMulti";
    case GameMode::OnVsFriends: return "OnVsFriends";
  }
  return std::to_string(static_cast<std::int32_t>(mode));
}

}  // namespace qp
