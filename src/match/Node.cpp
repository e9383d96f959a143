/*
 * Keeps the tokens on a square in order of arrival and acts on their coming and going. AddToken
 * captures first and then looks for a finished player, passing the results on to the tokens and
 * the GameManager. GetPlacementPosition has to be called before AddToken, because its answer
 * depends on the count without the newcomer. NextFor links the squares into a separate path for
 * each colour.
 */
#include "match/Node.h"

#include <algorithm>
#include <string>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "match/GameManager.h"
#include "match/TokenController.h"

namespace qp {

Node::Node(NodeType type, NodeColor color, bool safe, float spread)
    : nType(type), nColor(color), isSafe(safe), positionPercent(spread) {
  InitialSetup();
}

void Node::InitialSetup() {
  switch (nType) {
    case NodeType::SPAWN: nodeMoveCost = 6; break;
    case NodeType::NORMAL:
    case NodeType::BRANCH:
    case NodeType::HOME: nodeMoveCost = 1; break;
    case NodeType::END: nodeMoveCost = 0; break;
    // An unknown type keeps kUnsetCost as its cost.
    default:
      Debug::Log("Node -> InitialSetup -> Error in assigning nodeMoveCost (pType = " +
                 std::to_string(static_cast<std::int32_t>(nType)) + ")");
      break;
  }
  currentTokens.clear();
}

void Node::AddToken(TokenController* token) {
  // The newcomer joins the list before the capture check, which passes over it because it has the
  // same colour as itself.
  currentTokens.emplace_back(token);
  CheckTokenReplace(token);
  CheckEndNode();
}

void Node::RemoveToken(TokenController* token) {
  // Also drops references to tokens that no longer exist, so they don't count towards a block or a
  // spot.
  std::erase_if(currentTokens, [&](const Ref<TokenController>& t) { return t.get() == token || !t; });
  RecalculateTokenPositions();
}

bool Node::GetIsNodeViable(PlayerColor tokenColor) const {
  if (isSafe || currentTokens.size() <= 1) return true;
  // With two or more tokens, one of another colour or one dead reference is enough to refuse the
  // move.
  return std::all_of(currentTokens.begin(), currentTokens.end(),
                     [&](const Ref<TokenController>& t) { return t && t->GetTokenColor() == tokenColor; });
}

bool Node::WillReplaceToken(const TokenController* priorityToken) const {
  if (isSafe || currentTokens.size() != 1 || !currentTokens.front() || !priorityToken) return false;
  return currentTokens.front()->GetTokenColor() != priorityToken->GetTokenColor();
}

void Node::CheckTokenReplace(const TokenController* priorityToken) {
  if (isSafe || !priorityToken) return;
  // Sending a token back removes it from this node, so walk a copy.
  const auto standing = currentTokens;
  for (const Ref<TokenController>& t : standing) {
    if (t && t->GetTokenColor() != priorityToken->GetTokenColor()) t->SendToSpawn();
  }
}

void Node::CheckEndNode() {
  // Captures don't happen on a safe node, so the count alone doesn't prove one owner; the first
  // token's turn ID is the one reported.
  if (nType != NodeType::END || currentTokens.size() != 4 || !currentTokens.front()) return;
  if (GameManager::reference) GameManager::reference->NotifyPlayerFinish(currentTokens.front()->GetPlayerTurnID());
}

void Node::SetSpot(std::size_t index, float dx, float dz) const {
  if (index >= currentTokens.size() || !currentTokens[index]) return;
  currentTokens[index]->transform()->SetPosition(transform()->position() + Vector3{dx, 0, dz});
}

// With a spread of 0.35, a lone token moves to (-0.35, -0.35) from the centre and the newcomer
// gets (0.35, 0.35). From four tokens on, nobody moves and the newcomer gets the centre.
Vector3 Node::GetPlacementPosition() {
  const float p = positionPercent;
  const Vector3 centre = transform()->position();
  switch (currentTokens.size()) {
    case 0: return centre;
    case 1:
      SetSpot(0, -p, -p);
      return centre + Vector3{p, 0, p};
    case 2:
      SetSpot(0, -p, -p);
      SetSpot(1, p, p);
      return centre;
    case 3:
      SetSpot(0, -p, p);
      SetSpot(1, -p, -p);
      SetSpot(2, p, p);
      return centre + Vector3{p, 0, -p};
    default: return centre;
  }
}

// The count here is the tokens left: one returns to the centre, and four or more stay where they
// are.
void Node::RecalculateTokenPositions() {
  const float p = positionPercent;
  switch (currentTokens.size()) {
    case 1: SetSpot(0, 0, 0); break;
    case 2:
      SetSpot(0, -p, -p);
      SetSpot(1, p, p);
      break;
    case 3:
      SetSpot(0, -p, p);
      SetSpot(1, -p, -p);
      SetSpot(2, p, p);
      break;
    default: break;
  }
}

NodeColor Node::GetMatchedNodeColor() const {
  auto v = static_cast<std::int32_t>(nColor);
  if (v >= 0 && v <= 4) return nColor;
  Debug::Log("Node -> GetMatchedNodeColor() -> Matching failed, reverting to default case");
  return NodeColor::NORMAL;
}

bool Node::IsBranchFor(PlayerColor color) const {
  // The colours are compared by number, so both enumerations must keep the same order; NORMAL (4)
  // lies past the four player colours.
  return nType == NodeType::BRANCH &&
         static_cast<std::int32_t>(GetMatchedNodeColor()) == static_cast<std::int32_t>(color);
}

Node* Node::NextFor(PlayerColor color) const { return IsBranchFor(color) ? branchNode.get() : nextNode.get(); }

}  // namespace qp
