#pragma once
// One square of the board. A node knows the squares after it, whether it is safe, and the tokens standing
// on it in order of arrival; it enforces what happens when tokens arrive and leave: blocks, captures,
// the finish of a player, and the spreading of several tokens over the square.
//
// A node is a plain component (it needs no frame updates); its move cost and empty token list are set
// when it is created.

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "match/PlayerSettings.h"

namespace qp {

class TokenController;

enum class NodeType : std::int32_t { SPAWN = 0, NORMAL = 1, BRANCH = 2, HOME = 3, END = 4 };
// Lines up with PlayerColor: R = Red ... Y = Yellow; NORMAL is an uncoloured square.
enum class NodeColor : std::int32_t { R = 0, B = 1, G = 2, Y = 3, NORMAL = 4 };

class Node : public Component {
 public:
  static constexpr int kUnsetCost = 9999;

  Node(NodeType type, NodeColor color, bool safe, float spread = 0.35f);

  NodeType nType;
  Ref<Node> nextNode;
  NodeColor nColor;
  Ref<Node> branchNode;  // BRANCH nodes only: the first square of the home column of the node's colour
  bool isSafe;
  float positionPercent;  // how far (world units along X and Z) several tokens are spread apart
  int nodeMoveCost = kUnsetCost;
  std::vector<Ref<TokenController>> currentTokens;

  // Adds the token, then captures (CheckTokenReplace) and reports a finished player (CheckEndNode).
  void AddToken(TokenController* token);
  // Removes the token and re-spreads the tokens left.
  void RemoveToken(TokenController* token);
  bool IsEmpty() const { return currentTokens.empty(); }
  int GetNodeTokenCount() const { return static_cast<int>(currentTokens.size()); }
  int GetNodeCost() const { return nodeMoveCost; }
  // Whether a token of that colour may end a move here: safe, empty, a single token of any colour, or
  // only tokens of that colour. Two or more tokens of one colour on a square that is not safe block it.
  bool GetIsNodeViable(PlayerColor tokenColor) const;
  // Whether `priorityToken` arriving here captures: not safe and exactly one token, of another colour.
  bool WillReplaceToken(const TokenController* priorityToken) const;
  // Sends every token of another colour back to spawn (nothing happens on a safe square).
  void CheckTokenReplace(const TokenController* priorityToken);
  // An END node holding four tokens reports that their owner has finished.
  void CheckEndNode();
  // The spot for a token about to arrive; moves the tokens already here to make room.
  Vector3 GetPlacementPosition();
  // Re-spreads the tokens after one has left.
  void RecalculateTokenPositions();
  // `nColor` as a colour; NORMAL (with a log line) for a value outside 0..4.
  NodeColor GetMatchedNodeColor() const;
  // Whether this node is `color`'s BRANCH node, where that colour turns into its home column.
  bool IsBranchFor(PlayerColor color) const;
  // The node a token of `color` steps to from here: the branch for its own BRANCH node, else the next.
  Node* NextFor(PlayerColor color) const;

 private:
  void InitialSetup();
  void SetSpot(std::size_t index, float dx, float dz) const;
};

}  // namespace qp
