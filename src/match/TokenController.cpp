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
#include "match/TimeKeeper.h"
#include "online/SocketManager.h"
#include "shell/SoundManager.h"

namespace qp {

namespace {

constexpr const char* kMoveRoutine = "MoveTokenRoutine";
constexpr const char* kReturnRoutine = "ReturnToSpawnRoutine";
constexpr const char* kMoveReplayRoutine = "MoveTokenServerRoutine";
constexpr const char* kReturnReplayRoutine = "ReturnToSpawnServerRoutine";
// A replay starts this long after the server's event.
constexpr double kReplayDelay = 0.1;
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
  if (origin) origin->RemoveToken(this);
  Node* spawn = LudoBoardManager::reference ? LudoBoardManager::reference->GetSpawnNode(this) : nullptr;
  if (targetNode.get() != spawn) {
    GameManager* match = GameManager::reference;
    if (match && match->IsOnline()) {
      // Reported before it is shown.
      if (SocketManager::Instance) {
        SocketManager::Instance->MoveUpdateEmit(std::to_string(GetPlayerTurnID()), std::to_string(diceValueOriginal),
                                                std::to_string(tID), originName);
      }
      if (TimeKeeper::reference) TimeKeeper::reference->StartResponseTimer(match->maxResponseTime);
    }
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

Routine TokenController::Walk(bool replayed) {
  arrived_ = false;
  const Ref<Node> destination = targetNode;
  Ref<Node> step = currentNode ? currentNode->NextFor(tColor) : nullptr;
  if (!destination || !step) co_return;
  const Vector3 spot = destination->GetPlacementPosition();
  while (true) {
    co_await Travel(step == destination ? spot : step->transform()->position(), kMoveSpeed);
    Play(ClipSFXGameplay::TokenMove);
    Burst(mPS);
    if (step == destination) {
      arrived_ = true;
      co_return;
    }
    if (replayed) Play(ClipSFXGameplay::TokenMove);
    step = step->NextFor(tColor);
    if (!step) co_return;  // the board changed under the token; nothing sensible is left to do
    co_await WaitForSeconds(kStepPause);
  }
}

Routine TokenController::MoveAnimation() {
  const Ref<Node> destination = targetNode;
  co_await Walk(false);
  if (!arrived_) co_return;

  Node* end = destination.get();
  if (end->isSafe) Play(ClipSFXGameplay::SafeNode);
  const bool reachedEnd = end->nType == NodeType::END;
  if (reachedEnd) {
    Burst(hPS);
    Play(ClipSFXGameplay::ReachHome);
  }
  GameManager* match = GameManager::reference;
  MatchObserver* observer = FindMatchObserver();
  if (end->WillReplaceToken(this) || reachedEnd) {
    end->AddToken(this);
    currentNode = end;
    targetNode = nullptr;
    if (observer) observer->OnLanded(*this);
    if (!reachedEnd) {
      if (match) match->EndTurn(tID, true);
      achievements::Unlock(achievements::kTakingYourPlace);
    } else {
      if (match) match->EndTurn(tID, end->GetNodeTokenCount() < 4);
    }
  } else {
    end->AddToken(this);
    currentNode = end;
    targetNode = nullptr;
    if (observer) observer->OnLanded(*this);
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

// ---- online replays ----

void TokenController::PlaceOn(Node* node) {
  if (currentNode) currentNode->RemoveToken(this);
  currentNode = node;
  targetNode = nullptr;
  if (!node) return;
  const Vector3 spot = node->GetPlacementPosition();
  node->currentTokens.emplace_back(this);
  transform()->SetPosition(spot);
}

Node* TokenController::SetTargetNodeServer(int diceAmt) {
  int left = diceAmt;
  Node* node = currentNode.get();
  while (node) {
    left -= node->GetNodeCost();
    Node* next = node->NextFor(tColor);
    if (!next || left < 0) return nullptr;
    if (left == 0) return next;
    node = next;
  }
  return nullptr;
}

bool TokenController::MoveTokenServer(int diceAmt, const std::string& originNodeName) {
  FinishReplayNow();
  LudoBoardManager* board = LudoBoardManager::reference;
  Node* origin = board ? board->GetNodeByName(originNodeName) : nullptr;
  const std::string label = "TokenController -> MoveTokenServer -> ";
  const std::string self = "token " + ColorCode(tColor) + std::to_string(tID);
  if (!origin) {
    Debug::Log(label + "no node named \"" + originNodeName + "\" (" + self + "), move ignored");
    return false;
  }
  if (IsMoving()) {
    // A return to spawn still in flight ends on its spawn node first.
    StopCoroutine(kReturnRoutine);
    if (targetNode) PlaceOn(targetNode.get());
  }
  if (origin != currentNode.get()) {
    Debug::Log(label + self + " stands on " + (currentNode ? currentNode->gameObject()->name() : std::string("nothing")) +
               ", the move leaves " + originNodeName + ": it leaves from there");
    PlaceOn(origin);
    if (GameManager::reference) GameManager::reference->RequestBoardState("a token out of place");
  }
  if (diceAmt < 1 || diceAmt > 6) {
    Debug::Log(label + "a roll of " + std::to_string(diceAmt) + " (" + self + "), move ignored");
    return false;
  }
  Node* destination = SetTargetNodeServer(diceAmt);
  if (!destination) {
    Debug::Log(label + "a roll of " + std::to_string(diceAmt) + " takes " + self + " nowhere from " + originNodeName +
               ", move ignored");
    if (GameManager::reference) GameManager::reference->RequestBoardState("a move that reaches no node");
    return false;
  }
  if (MatchObserver* observer = FindMatchObserver()) {
    observer->OnMove(GetPlayerTurnID(), *this, originNodeName, destination->gameObject()->name(), diceAmt);
  }
  origin->RemoveToken(this);
  targetNode = destination;
  Node* spawn = board->GetSpawnNode(this);
  if (destination == spawn) StartCoroutine(kReturnReplayRoutine, ReturnReplay());
  else StartCoroutine(kMoveReplayRoutine, MoveReplay());
  return true;
}

Routine TokenController::MoveReplay() {
  co_await WaitForSeconds(kReplayDelay);
  co_await Walk(true);
  if (!arrived_ || !targetNode) co_return;
  Node* end = targetNode.get();
  if (end->isSafe) Play(ClipSFXGameplay::SafeNode);
  if (end->nType == NodeType::END) {
    Burst(hPS);
    Play(ClipSFXGameplay::ReachHome);
  }
  LandReplay();
}

void TokenController::LandReplay() {
  Node* end = targetNode.get();
  if (!end) return;
  end->AddToken(this);
  currentNode = end;
  targetNode = nullptr;
  if (MatchObserver* observer = FindMatchObserver()) observer->OnLanded(*this);
}

Routine TokenController::ReturnReplay() {
  co_await WaitForSeconds(kReplayDelay);
  const Ref<Node> spawn = targetNode;
  if (!spawn) co_return;
  Play(ClipSFXGameplay::TokenReplace);
  co_await Travel(spawn->transform()->position(), kReturnSpeed);
  Play(ClipSFXGameplay::TokenMove);
  Burst(mPS);
  LandReplay();
  achievements::Unlock(achievements::kThatHurts);
}

void TokenController::FinishReplayNow() {
  if (IsRunningCoroutine(kMoveReplayRoutine)) {
    StopCoroutine(kMoveReplayRoutine);
    if (targetNode) transform()->SetPosition(targetNode->GetPlacementPosition());
    LandReplay();
  } else if (IsRunningCoroutine(kReturnReplayRoutine)) {
    StopCoroutine(kReturnReplayRoutine);
    if (targetNode) transform()->SetPosition(targetNode->transform()->position());
    LandReplay();
  }
}

void TokenController::StopMoving() {
  for (const char* routine : {kMoveRoutine, kReturnRoutine, kMoveReplayRoutine, kReturnReplayRoutine}) StopCoroutine(routine);
  targetNode = nullptr;
}

bool TokenController::IsReplaying() const {
  return IsRunningCoroutine(kMoveReplayRoutine) || IsRunningCoroutine(kReturnReplayRoutine);
}

Node* TokenController::GetBoardNode() const {
  // Outside a move `targetNode` may still hold the aim of a roll this token was not chosen for.
  return IsMoving() && targetNode ? targetNode.get() : currentNode.get();
}

int TokenController::GetPlayerTurnID() const {
  if (assignedAIPlayer) return assignedAIPlayer->turnID;
  if (assignedHumanPlayer) return assignedHumanPlayer->turnID;
  // No owner has been assigned.
  return -1;
}

bool TokenController::IsMoving() const {
  return IsRunningCoroutine(kMoveRoutine) || IsReturningToSpawn() || IsReplaying();
}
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
