#pragma once
// The die on screen: draws a value, plays the roll, shows the face and hands the value to the dice
// manager. The human rolls it with its button; computer seats and automatic turns roll it by the same
// operation. Online the game server draws the local player's value: the die tumbles from the press on
// and lands on the value the server echoes.

#include <array>
#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace qp {

class DiceController : public MonoBehaviour {
 public:
  static constexpr const char* kRollTrigger = "Roll Dice";
  static constexpr double kSettleTime = 0.3;        // the face is shown this long before the value counts
  static constexpr double kComputerDelay = 0.3;     // a computer's die rolls itself after this
  static constexpr double kRemoteAnimTime = 0.767;  // the roll of a remote player's value

  Ref<Image> diceImage;                             // the face shown at rest
  std::array<std::shared_ptr<Sprite>, 6> diceSprites;  // faces 1 to 6
  std::shared_ptr<Sprite> readySprite;                 // a face without pips: nobody has rolled yet
  Ref<GameObject> dice3DAnim;                       // the rolling die, shown while a roll animates
  Ref<Button> diceButton;
  float diceAnimTime = 0.51f;
  Color redDice = Color::white(), blueDice = Color::white(), greenDice = Color::white(), yellowDice = Color::white();
  bool debugDice = false;
  int debugValue = 6;
  int generatedValue = 0;
  Ref<Animator> diceAnimator;

  DiceController();

  void InitialSetup();
  void ShowDice();
  void ShowDiceAI();
  void ShowDiceServer();
  void HideDice();
  void RollDice();
  void RollDiceServer(int diceAmt);
  void GenerateDiceValue();
  void SubmitDiceValue();
  void ChangeDiceColor(const std::string& cID);
  // The die arrives at another seat: it shows no number until that seat rolls, so the last seat's
  // number is not taken for the new one's.
  void ShowReady();

  bool IsRolling() const;
  // Waiting for a press: shown, its button enabled, no roll under way.
  bool IsOffered() const;
  // Online: the tumbling own roll lands on the server's value; false when no roll waits for one.
  bool LandOnServerValue(int value);
  bool IsAwaitingServerValue() const { return awaitingServerValue_; }
  // Any roll under way stops, the die showing its face with its button off.
  void CancelRoll();

 protected:
  void Awake() override;

 private:
  Routine RollAnimation();
  Routine RollServerAnimation();
  Routine RollOnlineAnimation();
  // The rolling die for `seconds`, then the face of `generatedValue`.
  Routine Tumble(double seconds);
  // The face at rest, the rolling die hidden, the button as given.
  void Present(bool pressable);
  void ShowFace(int value);
  void SetFaceVisible(bool visible);
  void SetRollingVisible(bool visible);

  bool awaitingServerValue_ = false;
  bool serverValueArrived_ = false;
};

}  // namespace qp
