#include "match/DiceManager.h"

#include "engine/Debug.h"
#include "engine/SingleInstance.h"
#include "match/GameManager.h"
#include "match/GameplayHUDManager.h"

namespace qp {

InstanceField<DiceManager> DiceManager::reference;

DiceManager::DiceManager() {
  // GameManager::OfferDice schedules these two by name for a delayed offer, so the strings must
  // match there.
  RegisterInvokable("EnableDice", [this] { EnableDice(); });
  RegisterInvokable("EnableDiceAI", [this] { EnableDiceAI(); });
}

void DiceManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  sameDiceCounter = 0;
}

void DiceManager::Start() {
  if (dice) dice->HideDice();
}

void DiceManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

void DiceManager::EnableDice() {
  if (!dice) return;
  dice->InitialSetup();
  dice->ShowDice();
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->ShowIndicatorArrow();
}

void DiceManager::EnableDiceAI() {
  Debug::Log("AI DICE");
  if (!dice) return;
  dice->InitialSetup();
  dice->ShowDiceAI();
}

void DiceManager::EnableDiceServer() {
  if (!dice) return;
  dice->InitialSetup();
  dice->ShowDiceServer();
}

void DiceManager::UpdateDiceServer(int diceValue) {
  if (dice) dice->RollDiceServer(diceValue);
}

bool DiceManager::AutoTurnDice() {
  if (!dice || !dice->IsOffered()) return false;
  dice->RollDice();
  return true;
}

void DiceManager::SubmitDiceValue(int diceValue) {
  // The count isn't cleared here; GameManager does that when the seat changes or gets an extra
  // turn. Rolls of 6, 6, 6 send on 6 and 6 with a repeat, then -1 without one.
  if (diceValue == 6) ++sameDiceCounter;
  GameManager* match = GameManager::reference;
  if (!match) return;
  if (sameDiceCounter == 3) {
    match->SetDiceData(-1, false);
    return;
  }
  match->SetDiceData(diceValue, diceValue == 6);
}

void DiceManager::SetDiceColor(const std::string& cID) {
  if (dice) dice->ChangeDiceColor(cID);
}

}  // namespace qp
