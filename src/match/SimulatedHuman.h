#pragma once
// Plays the human seats of a match without a person: presses the die as soon as it is offered to a
// human and, when a roll leaves a choice, presses one of the select buttons shown (the first, or one at
// random from the match's random source). The simulator, the tests and the benchmarks use it; it is
// kept across scene loads so it plays match after match.

#include "engine/MonoBehaviour.h"

namespace qp {

class SimulatedHuman : public MonoBehaviour {
 public:
  enum class Choice { First, Random };

  Choice choice = Choice::First;
  int dicePresses = 0;
  int choicesMade = 0;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace qp
