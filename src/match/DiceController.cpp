#include "match/DiceController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "match/DiceManager.h"
#include "match/GameManager.h"
#include "match/GameplayHUDManager.h"
#include "match/MatchRandom.h"
#include "match/TimeKeeper.h"
#include "online/SocketManager.h"
#include "shell/SoundManager.h"

namespace qp {

namespace {
constexpr const char* kRollRoutine = "RollDiceAnimation";
constexpr const char* kServerRollRoutine = "RollDiceServerAnimation";
constexpr const char* kOnlineRollRoutine = "RollDiceOnlineAnimation";
}  // namespace

DiceController::DiceController() {
  // ShowDiceAI schedules the roll by this name and IsRolling asks for it by the same one, so the
  // strings must match.
  RegisterInvokable("RollDice", [this] { RollDice(); });
}

void DiceController::Awake() { InitialSetup(); }

void DiceController::InitialSetup() {
  if (dice3DAnim && !diceAnimator) diceAnimator = dice3DAnim->GetComponent<Animator>();
  SetRollingVisible(false);
  if (diceButton) diceButton->interactable = true;
}

void DiceController::SetFaceVisible(bool visible) {
  if (diceImage) diceImage->set_enabled(visible);
}

void DiceController::SetRollingVisible(bool visible) {
  if (dice3DAnim) dice3DAnim->SetActive(visible);
}

void DiceController::Present(bool pressable) {
  SetFaceVisible(true);
  SetRollingVisible(false);
  if (diceButton) diceButton->interactable = pressable;
}

void DiceController::ShowDice() { Present(true); }

void DiceController::ShowDiceAI() {
  Present(false);
  Invoke("RollDice", kComputerDelay);
}

void DiceController::ShowDiceServer() { Present(false); }

void DiceController::HideDice() {
  SetFaceVisible(false);
  if (diceButton) diceButton->interactable = false;
}

void DiceController::RollDice() {
  if (SoundManager::reference) SoundManager::reference->PlaySFX(ClipSFXGameplay::DiceRoll);
  GameManager* match = GameManager::reference;
  if (match && match->IsOnline()) {
    // The server draws the value and echoes it; the request carries none.
    if (SocketManager::Instance) SocketManager::Instance->DiceUpdateEmit(std::to_string(match->GetCurrentTurnID()), "0");
    if (TimeKeeper::reference) TimeKeeper::reference->StartResponseTimer(match->maxResponseTime);
    awaitingServerValue_ = true;
    serverValueArrived_ = false;
    StartCoroutine(kOnlineRollRoutine, RollOnlineAnimation());
  } else {
    GenerateDiceValue();
    StartCoroutine(kRollRoutine, RollAnimation());
  }
  if (diceButton) diceButton->interactable = false;
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->HideIndicatorArrow();
}

void DiceController::GenerateDiceValue() {
  generatedValue = debugDice ? debugValue : MatchRandom::For(engine()).RollDie();
}

Routine DiceController::Tumble(double seconds) {
  SetFaceVisible(false);
  SetRollingVisible(true);
  if (diceAnimator) diceAnimator->SetTrigger(kRollTrigger);
  co_await WaitForSeconds(seconds);
  if (diceAnimator) diceAnimator->ResetTrigger(kRollTrigger);
  SetRollingVisible(false);
  ShowFace(generatedValue);
}

Routine DiceController::RollAnimation() {
  co_await Tumble(diceAnimTime);
  co_await WaitForSeconds(kSettleTime);
  // Reached about 0.81 seconds after the start with the default times: 0.51 of tumbling and 0.3
  // with the face at rest.
  SubmitDiceValue();
  // Keeps the routine running one frame past the submission, so IsRolling doesn't turn false at
  // the moment the value is handed over.
  co_await NextFrame();
}

Routine DiceController::RollOnlineAnimation() {
  SetFaceVisible(false);
  SetRollingVisible(true);
  if (diceAnimator) diceAnimator->SetTrigger(kRollTrigger);
  const double landAt = time().time + diceAnimTime;
  // As long as an own roll would tumble, and then until the server's value is in.
  while (time().time + 1e-7 < landAt || !serverValueArrived_) co_await NextFrame();
  if (diceAnimator) diceAnimator->ResetTrigger(kRollTrigger);
  SetRollingVisible(false);
  ShowFace(generatedValue);
  co_await WaitForSeconds(kSettleTime);
  SubmitDiceValue();
  co_await NextFrame();
}

void DiceController::CancelRoll() {
  for (const char* routine : {kRollRoutine, kServerRollRoutine, kOnlineRollRoutine}) StopCoroutine(routine);
  CancelInvoke("RollDice");
  awaitingServerValue_ = serverValueArrived_ = false;
  if (diceAnimator) diceAnimator->ResetTrigger(kRollTrigger);
  Present(false);
}

bool DiceController::LandOnServerValue(int value) {
  if (!awaitingServerValue_) return false;
  awaitingServerValue_ = false;
  serverValueArrived_ = true;
  generatedValue = value;
  return true;
}

void DiceController::RollDiceServer(int diceAmt) {
  if (SoundManager::reference) SoundManager::reference->PlaySFX(ClipSFXGameplay::DiceRoll);
  generatedValue = diceAmt;
  StartCoroutine(kServerRollRoutine, RollServerAnimation());
}

Routine DiceController::RollServerAnimation() { co_await Tumble(kRemoteAnimTime); }

void DiceController::ShowFace(int value) {
  // A debug value outside 1..6 shows the nearest face.
  const auto index = static_cast<std::size_t>(std::clamp(value, 1, 6) - 1);
  if (diceImage) diceImage->sprite = diceSprites[index];
  SetFaceVisible(true);
}

void DiceController::SubmitDiceValue() {
  if (DiceManager::reference) DiceManager::reference->SubmitDiceValue(generatedValue);
}

void DiceController::ChangeDiceColor(const std::string& cID) {
  // An unknown code falls through to white instead of keeping the last seat's tint.
  Color tint = Color::white();
  if (cID == "R") tint = redDice;
  else if (cID == "B") tint = blueDice;
  else if (cID == "G") tint = greenDice;
  else if (cID == "Y") tint = yellowDice;
  if (diceImage) diceImage->color = tint;
  if (dice3DAnim) {
    if (auto* rolling = dice3DAnim->GetComponent<Image>()) rolling->color = tint;
  }
}

void DiceController::ShowReady() {
  if (diceImage && readySprite) diceImage->sprite = readySprite;
}

bool DiceController::IsRolling() const {
  return IsRunningCoroutine(kRollRoutine) || IsRunningCoroutine(kServerRollRoutine) ||
         IsRunningCoroutine(kOnlineRollRoutine) || IsInvoking("RollDice");
}

bool DiceController::IsOffered() const {
  return diceButton && diceButton->interactable && !IsRolling() && !awaitingServerValue_;
}

}  // namespace qp
