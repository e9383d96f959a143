#pragma once
// One playing piece. It knows its colour, its ID among its owner's four tokens, the node it stands on and
// its owner; it works out where a roll takes it, walks there square by square, captures on arrival, flies
// back to spawn when captured, and tells the match how its move ended (with another roll after a capture
// or on reaching home).
//
// Its select button lives on the token canvas and follows the token on screen while it is shown.

#include <string>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "match/Node.h"
#include "match/PlayerSettings.h"

namespace qp {

class HumanPlayer;
class AIPlayer;
class Camera;

class TokenController : public MonoBehaviour {
 public:
  static constexpr float kMoveSpeed = 10;    // world units per second along the squares
  static constexpr float kReturnSpeed = 20;  // world units per second flying back to spawn
  static constexpr double kStepPause = 0.3;  // seconds on each square passed

  Ref<Button> selectButton;
  Ref<ParticleSystem> mPS;  // on landing on each square
  Ref<ParticleSystem> hPS;  // on reaching the END node
  int diceValueOriginal = 0;
  int currDiceAmt = 0;
  // The owner, one of the two; seats are plain records owned by the board and live as long as it does.
  HumanPlayer* assignedHumanPlayer = nullptr;
  AIPlayer* assignedAIPlayer = nullptr;
  Ref<Node> currentNode;
  Ref<Node> targetNode;
  PlayerColor tColor = PlayerColor::Red;
  int tID = 0;
  bool isSelectable = false;

  TokenController();

  void InitialSetup(PlayerColor tokenColor, Node* assignedNode, int tokenID);
  void AssignPlayer(HumanPlayer* player) { assignedHumanPlayer = player; }
  void AssignPlayer(AIPlayer* player) { assignedAIPlayer = player; }
  // Whether the roll can move this token; sets `targetNode` when it can.
  bool CalculateMovePossible(int diceAmt);
  bool CalculateMovePossibleAI(int diceAmt, Node*& tNode);
  void ShowSelectButton();
  void HideSelectButton();
  void PressSelectButton();
  void MoveToken();
  // Captured: back to the first free spawn node of the token's colour.
  void SendToSpawn();
  // Leaves the board for good (the owner left the match).
  void RemoveFromNode();

  // Online: replays another device's move of this token by `diceAmt` from the node named
  // `originNodeName`. A token found elsewhere is first stood on that node (the server's board is the
  // one every device follows); a move that reaches no node is not replayed. False when it was not.
  bool MoveTokenServer(int diceAmt, const std::string& originNodeName);
  // Where a roll takes the token from its current node, with no test of the squares: the node reached
  // when exactly nothing remains, or null.
  Node* SetTargetNodeServer(int diceAmt);
  // Any move, return or replay under way stops where it is (the server's board is about to be taken
  // over).
  void StopMoving();
  // A replay still walking or flying lands at once (a later event of the server is about to apply).
  void FinishReplayNow();
  bool IsReplaying() const;
  // Stands the token on a node as it is, with no rule running (no capture, no finish).
  void PlaceOn(Node* node);
  // The node the token stands on or, while it moves, is bound for.
  Node* GetBoardNode() const;

  PlayerColor GetTokenColor() const { return tColor; }
  int GetTokenID() const { return tID; }
  Node* GetCurrentNode() const { return currentNode.get(); }
  int GetPlayerTurnID() const;
  // Walking to a square or flying back to spawn.
  bool IsMoving() const;
  bool IsReturningToSpawn() const;

 protected:
  void LateUpdate() override;

 private:
  Routine MoveAnimation();
  Routine ReturnAnimation();
  Routine MoveReplay();
  Routine ReturnReplay();
  // The end of a replayed walk: on the destination with its captures and finish.
  void LandReplay();
  // The walk from the current node to `targetNode`, square by square; `replayed` doubles the step sound.
  Routine Walk(bool replayed);
  // Straight towards `aim` at `speed` world units per second of frame time, until exactly there.
  Routine Travel(Vector3 aim, float speed);
  void FollowOnScreen();

  Ref<Camera> camera_;
  bool arrived_ = false;  // the last walk reached its destination
};

}  // namespace qp
