#pragma once
// The player enumerations every part of the match uses, and the one-letter colour codes ("R", "B",
// "G", "Y") by which a colour travels outside the match (menus, display, server events).
//
// Board colour geometry: Red faces Yellow and Blue faces Green (the opposite of colour c is 3 - c), and
// turns pass around the board in the seating order Red, Blue, Yellow, Green.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qp {

struct PlayerSettings {
  enum class PlayerType : std::int32_t { Human = 0, AI = 1 };
  enum class PlayerColor : std::int32_t { Red = 0, Blue = 1, Green = 2, Yellow = 3, BLANK = 4 };
  enum class PlayerNetwork : std::int32_t { Local = 0, Server = 1 };
};

using PlayerType = PlayerSettings::PlayerType;
using PlayerColor = PlayerSettings::PlayerColor;
using PlayerNetwork = PlayerSettings::PlayerNetwork;

inline constexpr std::array<PlayerColor, 4> kPlayerColors = {PlayerColor::Red, PlayerColor::Blue, PlayerColor::Green,
                                                             PlayerColor::Yellow};

// True for Red, Blue, Green and Yellow; false for BLANK and any value outside the enumeration.
constexpr bool IsPlayableColor(PlayerColor c) {
  auto v = static_cast<std::int32_t>(c);
  return v >= 0 && v <= 3;
}
constexpr int ColorIndex(PlayerColor c) { return static_cast<int>(c); }

// "R", "B", "G", "Y"; empty for anything else.
std::string ColorCode(PlayerColor color);
// The colour of a code; none for anything but the four letters.
std::optional<PlayerColor> ParseColorCode(std::string_view code);
// The four colours that follow `color` in the seating order (Red -> Blue, Yellow, Green), `color` first;
// the codes of the board positions around the local player.
std::array<PlayerColor, 4> SeatingOrderFrom(PlayerColor color);
// The colour facing `color` (3 - c); Red, with the board's log line, for a value outside the four.
PlayerColor OppositePlayerColor(PlayerColor color);
// The value as the log lines print it: the enumerator's name, or the number for a value outside it.
std::string ColorName(PlayerColor color);
const char* TypeName(PlayerType type);

}  // namespace qp
