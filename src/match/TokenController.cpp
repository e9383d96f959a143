/*
 * Takes a token from a roll to its new square. CalculateMovePossible follows the node chain and
 * leaves the landing node in targetNode; MoveToken then starts either the walk or the flight to
 * spawn as a coroutine. That coroutine sets currentNode and clears targetNode on arrival, so
 * during the travel currentNode is still the square being left. MoveAnimation finishes by ending
 * the turn through GameManager, while ReturnAnimation leaves the turn alone.
 */
#include "match/TokenController.h"

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "match/AIPlayer.h"
#include "match/Achievements.h"
#include "match/GameManager.h"
#include "match/HumanPlayer.h"
#include "match/LudoBoardManager.h"
#include "match/MatchObserver.h"
#include "shell/SoundManager.h"

namespace qp {

namespace {

constexpr const char* kMoveRoutine = "MoveTokenRoutine";
constexpr const char* kReturnRoutine = "ReturnToSpawnRoutine";
// The select button floats this far above the token's foot.
constexpr float kButtonLift = 0.6f;

void Play(ClipSFXGameplay clip) {
  if (SoundManager::reference) SoundManager::reference->PlaySFX(clip);
}

void Burst(const Ref<ParticleSystem>& effect) {
  if (!effect) return;
  // Stopping first restarts an effect that is still playing from the previous square.
  effect->Stop();
  effect->Play();
}

}  // namespace

TokenController::TokenController() = default;

void TokenController::InitialSetup(PlayerColor tokenColor, Node* assignedNode, int tokenID) {
  HideSelectButton();
  tColor = tokenColor;
  currentNode = assignedNode;
  tID = tokenID;
  if (selectButton) {
    // Cleared first so that a repeated setup does not make one press run PressSelectButton twice.
    selectButton->onClick.RemoveAllListeners();
    selectButton->onClick.AddListener([this] { PressSelectButton(); });
  }
}

// Each node's cost is paid on leaving it, and the token lands on the node after the one where the
// amount reaches zero. With every cost 1, a roll of 3 from A leaves 2 at A, 1 at B and 0 at C, so
// the target is D if D is viable for this colour. A cost larger than what is left makes the amount
// negative and ends the search: a node of cost 6 cannot be left with a 5.
bool TokenController::CalculateMovePossible(int diceAmt) {
  currDiceAmt = diceAmt;
  diceValueOriginal = diceAmt;
  if (diceAmt == -1) return false;  // a third six in a row moves nothing
  Node* node = currentNode.get();
  while (node) {
    currDiceAmt -= node->GetNodeCost();
    Node* next = node->NextFor(tColor);
    if (!next) return currDiceAmt == 0;
    if (currDiceAmt == 0) {
      if (next->GetIsNodeViable(tColor)) {
        targetNode = next;
        return true;
      }
      currDiceAmt = -1;
      return false;
    }
    if (currDiceAmt < 0) return false;
    node = next;
  }
  return false;
}

bool TokenController::CalculateMovePossibleAI(int diceAmt, Node*& tNode) {
  if (!CalculateMovePossible(diceAmt)) return false;
  tNode = targetNode.get();
  return true;
}

void TokenController::ShowSelectButton() {
  isSelectable = true;
  if (!selectButton) return;
  selectButton->gameObject()->SetActive(true);
  FollowOnScreen();
}

void TokenController::HideSelectButton() {
  isSelectable = false;
  if (selectButton) selectButton->gameObject()->SetActive(false);
}

void TokenController::PressSelectButton() {
  if (targetNode) MoveToken();
  HideSelectButton();
  // The owner hides the buttons of all its tokens, so the other choices for this roll disappear
  // once one is taken.
  if (assignedHumanPlayer) assignedHumanPlayer->ResetTokenButtons();
  if (assignedAIPlayer) assignedAIPlayer->ResetTokenButtons();
}

void TokenController::MoveToken() {
  if (!targetNode) return;
  Node* origin = currentNode.get();
  const std::string originName = origin ? origin->gameObject()->name() : std::string();
  // The origin gives the token up before the travel starts; the destination takes it through
  // AddToken on arrival.
  if (origin) origin->RemoveToken(this);
  Node* spawn = LudoBoardManager::reference ? LudoBoardManager::reference->GetSpawnNode(this) : nullptr;
  // SendToSpawn puts a free spawn node in targetNode, so a match with the one found here means a
  // flight home. Any other target is a normal walk, which is also reported to the observer.
  if (targetNode.get() != spawn) {
    // Online, the move is reported to the game server here, before it is shown; that comes with the
    // online work.
    if (MatchObserver* observer = FindMatchObserver()) {
      observer->OnMove(GetPlayerTurnID(), *this, originName, targetNode->gameObject()->name(), diceValueOriginal);
    }
    StartCoroutine(kMoveRoutine, MoveAnimation());
  } else {
    StartCoroutine(kReturnRoutine, ReturnAnimation());
  }
}

Routine TokenController::Travel(Vector3 aim, float speed) {
  while (transform()->position() != aim) {
    const float reach = speed * static_cast<float>(time().deltaTime);
    // The step is limited to the remaining distance, so the position ends exactly on the aim and
    // the loop's comparison can stop. At speed 10 and a frame of 0.02 s, a step is at most 0.2
    // units.
    transform()->SetPosition(Vector3::MoveTowards(transform()->position(), aim, reach));
    co_await NextFrame();
  }
}

Routine TokenController::MoveAnimation() {
  const Ref<Node> destination = targetNode;
  Ref<Node> step = currentNode ? currentNode->NextFor(tColor) : nullptr;
  if (!destination || !step) co_return;
  // The final square may hold other tokens, so its own placement position is used there; squares
  // passed on the way use their centre transform.
  const Vector3 spot = destination->GetPlacementPosition();
  while (true) {
    co_await Travel(step == destination ? spot : step->transform()->position(), kMoveSpeed);
    Play(ClipSFXGameplay::TokenMove);
    Burst(mPS);
    if (step == destination) break;
    step = step->NextFor(tColor);
    if (!step) co_return;  // the board changed under the token; nothing sensible is left to do
    co_await WaitForSeconds(kStepPause);
  }

  Node* end = destination.get();
  if (end->isSafe) Play(ClipSFXGameplay::SafeNode);
  const bool reachedEnd = end->nType == NodeType::END;
  if (reachedEnd) {
    Burst(hPS);
    Play(ClipSFXGameplay::ReachHome);
  }
  GameManager* match = GameManager::reference;
  // Asked before AddToken, while the node does not yet hold this token.
  if (end->WillReplaceToken(this) || reachedEnd) {
    end->AddToken(this);
    currentNode = end;
    targetNode = nullptr;
    if (!reachedEnd) {
      if (match) match->EndTurn(tID, true);
      achievements::Unlock(achievements::kTakingYourPlace);
    } else {
      // The count includes this token, just added: the third one home gives 3 and another roll,
      // the fourth gives 4 and none.
      if (match) match->EndTurn(tID, end->GetNodeTokenCount() < 4);
    }
  } else {
    end->AddToken(this);
    currentNode = end;
    // Cleared before EndTurn, so a target chosen for a following turn is not wiped afterwards.
    targetNode = nullptr;
    if (match) match->EndTurn(tID, false);
  }
}

void TokenController::SendToSpawn() {
  Node* spawn = LudoBoardManager::reference ? LudoBoardManager::reference->GetSpawnNode(this) : nullptr;
  if (!spawn) {
    Debug::Log("TokenController -> SendToSpawn -> Error in finding a free spawn node (tColor = " + ColorName(tColor) +
               ")");
    return;
  }
  if (MatchObserver* observer = FindMatchObserver()) {
    // Reported before MoveToken, while the token is still registered on the square it was captured
    // on.
    observer->OnCapture(*this, currentNode ? currentNode->gameObject()->name() : std::string(),
                        spawn->gameObject()->name());
  }
  targetNode = spawn;
  MoveToken();
}

Routine TokenController::ReturnAnimation() {
  const Ref<Node> spawn = targetNode;
  if (!spawn) co_return;
  Play(ClipSFXGameplay::TokenReplace);
  co_await Travel(spawn->transform()->position(), kReturnSpeed);
  Play(ClipSFXGameplay::TokenMove);
  Burst(mPS);
  spawn->AddToken(this);
  currentNode = spawn.get();
  targetNode = nullptr;
}

void TokenController::RemoveFromNode() {
  if (currentNode) currentNode->RemoveToken(this);
  currentNode = nullptr;
  HideSelectButton();
  // The button lives on the token canvas, so it is destroyed separately from the token's own
  // object.
  if (selectButton) engine().Destroy(selectButton->gameObject());
  engine().Destroy(gameObject());
}

int TokenController::GetPlayerTurnID() const {
  if (assignedAIPlayer) return assignedAIPlayer->turnID;
  if (assignedHumanPlayer) return assignedHumanPlayer->turnID;
  // No owner has been assigned.
  return -1;
}

bool TokenController::IsMoving() const { return IsRunningCoroutine(kMoveRoutine) || IsReturningToSpawn(); }
bool TokenController::IsReturningToSpawn() const { return IsRunningCoroutine(kReturnRoutine); }

void TokenController::LateUpdate() {
  if (isSelectable) FollowOnScreen();
}

void TokenController::FollowOnScreen() {
  if (!selectButton) return;
  // Looked up on first use and kept; a failed lookup is tried again on the next call.
  if (!camera_) camera_ = Camera::main();
  RectTransform* rt = selectButton->rectTransform();
  if (!camera_ || !rt) return;
  const Vector3 p = camera_->WorldToCanvasPoint(transform()->position() + Vector3{0, kButtonLift, 0});
  rt->anchoredPosition = {p.x, p.y};
}

}  // namespace qp
