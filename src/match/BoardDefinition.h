#pragma once
// The board as data (resources/board.json): every square with its name, type, colour, links, safe flag
// and grid position, the four SPAWN squares of each colour in token-ID order, and the board's start
// angle for each local colour. Reading checks the rules every board must keep and refuses a file that
// breaks one, naming the first broken rule; the gameplay scene turns a definition into Node components.
//
// File layout (one object):
//   "gridSize": 15                          squares per side; grid (0, 0) is a corner, the centre is
//                                           the world origin, one world unit per square
//   "startRotations": {"R": 0, "B": 270, "G": 90, "Y": 180}   degrees about the vertical axis
//   "startNodes": {"R": ["SpawnR0", ...4 names], "B": [...], "G": [...], "Y": [...]}
//   "nodes": [{"name": "Ring00", "type": "NORMAL", "color": "NORMAL", "next": "Ring01",
//              "branch": "HomeR1", "safe": true, "positionPercent": 0.35, "grid": [6, 1]}, ...]
// "type" is SPAWN, NORMAL, BRANCH, HOME or END; "color" R, B, G, Y or NORMAL; "next", "branch", "safe"
// and "positionPercent" may be left out (none, none, false, 0.35).

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "match/Node.h"
#include "match/PlayerSettings.h"

namespace qp {

struct NodeSpec {
  std::string name;
  NodeType type = NodeType::NORMAL;
  NodeColor color = NodeColor::NORMAL;
  std::string next;    // empty: none
  std::string branch;  // empty: none
  bool safe = false;
  float positionPercent = 0.35f;
  Vector2 grid;        // column, row
};

struct BoardDefinition {
  static constexpr std::size_t kMaxNodes = 4096;
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

  float gridSize = 15;
  std::array<float, 4> startRotations{};                 // by PlayerColor
  std::array<std::array<std::string, 4>, 4> startNodes;  // by PlayerColor, then token ID
  std::vector<NodeSpec> nodes;

  // World position of a node's grid point (on the ground, before the board is turned).
  Vector3 WorldPosition(const NodeSpec& node) const;
  const NodeSpec* Find(std::string_view name) const;
};

// Reads and checks a board; none, with "<source>: <first broken rule>" in `error`, for a bad one.
std::optional<BoardDefinition> ParseBoard(std::string_view json, std::string* error,
                                          std::string_view source = "board.json");
std::optional<BoardDefinition> LoadBoardFile(const std::filesystem::path& file, std::string* error);
// The rules alone, for a definition built in code; the empty string when it keeps them all.
std::string ValidateBoard(const BoardDefinition& board);

}  // namespace qp
