/*
 * Converts player colours to and from their letters and names, and works out neighbours and
 * opposites around the board. The arithmetic relies on the enumerators' numeric values, so
 * renumbering them would change who faces whom.
 */
#include "match/PlayerSettings.h"

#include "engine/Debug.h"

namespace qp {

std::string ColorCode(PlayerColor color) {
  switch (color) {
    case PlayerColor::Red: return "R";
    case PlayerColor::Blue: return "B";
    case PlayerColor::Green: return "G";
    case PlayerColor::Yellow: return "Y";
    case PlayerColor::BLANK: break;
  }
  return "";
}

// The match is exact and case-sensitive: "r" gives nothing, and so does the empty text ColorCode
// returns for BLANK.
std::optional<PlayerColor> ParseColorCode(std::string_view code) {
  if (code == "R") return PlayerColor::Red;
  if (code == "B") return PlayerColor::Blue;
  if (code == "G") return PlayerColor::Green;
  if (code == "Y") return PlayerColor::Yellow;
  return std::nullopt;
}

std::array<PlayerColor, 4> SeatingOrderFrom(PlayerColor color) {
  // Around the board: Red, Blue, Yellow, Green.
  static constexpr std::array<PlayerColor, 4> kRing = {PlayerColor::Red, PlayerColor::Blue, PlayerColor::Yellow,
                                                       PlayerColor::Green};
  std::size_t start = 0;
  for (std::size_t i = 0; i < kRing.size(); ++i) {
    if (kRing[i] == color) start = i;
  }
  // Indices wrap modulo 4: Green sits at 3, giving Green, Red, Blue, Yellow. A colour not in the
  // ring leaves start at 0, so the order begins with Red.
  return {kRing[start], kRing[(start + 1) % 4], kRing[(start + 2) % 4], kRing[(start + 3) % 4]};
}

PlayerColor OppositePlayerColor(PlayerColor color) {
  // Blue is 1, so 3 - 1 = 2 gives Green.
  if (IsPlayableColor(color)) return static_cast<PlayerColor>(3 - ColorIndex(color));
  Debug::Log("LudoBoardManager -> GetOppositePlayerColor -> Error in assigning opposite color (pColor = " +
             ColorName(color) + ")");
  return PlayerColor::Red;
}

std::string ColorName(PlayerColor color) {
  switch (color) {
    case PlayerColor::Red: return "Red";
    case PlayerColor::Blue: return "Blue";
    case PlayerColor::Green: return "Green";
    case PlayerColor::Yellow: return "Yellow";
    case PlayerColor::BLANK: return "BLANK";
  }
  return std::to_string(static_cast<std::int32_t>(color));
}

const char* TypeName(PlayerType type) { return type == PlayerType::AI ? "AI" : "Human"; }

}  // namespace qp
