#pragma once
// The one entry point to the die: prepares it for whoever rolls next (the local human, a computer seat,
// a remote player), applies the rule on sixes in a row, and hands each finished roll to the match.

#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/SingleInstance.h"
#include "match/DiceController.h"

namespace qp {

class DiceManager : public MonoBehaviour {
 public:
  static InstanceField<DiceManager> reference;

  Ref<DiceController> dice;
  int sameDiceCounter = 0;  // sixes rolled in a row by the current seat

  DiceManager();

  void EnableDice();
  void EnableDiceAI();
  void EnableDiceServer();
  void UpdateDiceServer(int diceValue);
  // Rolls for the local player as if the die had been pressed; false when the die is not waiting for a
  // press.
  bool AutoTurnDice();
  // A third six in a row goes on as -1 (nothing moves, the turn passes); a six gives another roll.
  void SubmitDiceValue(int diceValue);
  void ResetSameDiceCounter() { sameDiceCounter = 0; }
  void SetDiceColor(const std::string& cID);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace qp
