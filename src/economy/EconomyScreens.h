#pragma once
// The coin and reward screens of the main menu, built into its canvas: the daily bonus popup, the spin
// wheel's dialog (with its countdown), the missions panel with the weekly leaderboard, the coin store
// and the board backgrounds page; and, once per run, the objects kept across scenes (the reward popup,
// the missions data with its "new missions" notice, the purchase and ads managers) with the local
// store and ads services where the engine has none.
//
// Object paths (under the menu canvas):
//   DailyBonus/Popup/Card/: Received/CoinsText, Received/CollectButton, NotReady/Clock/TimerText,
//     NotReady/OkButton
//   SpinWheelPanel/Card/: CloseButton, Wheel (Segment0..7, Prize0..7), SpinButton, Footer,
//     Waiting/Clock/TimerText
//   MissionsPanel/Card/: CloseButton, Missions/Text, DaysPill/DaysLeft, Leaderboard/Viewport/Rows/Row<i>
//     (Rank, Crown, Picture, Name, Reward), NoLeaderboard
//   StorePanel/Card/: CloseButton, Pack5000 .. Pack500000 (each with BuyButton and its Text, the price)
//   BackdropsPanel/Card/: CloseButton, Option0..3 (Preview, Name, SelectButton and its Text)
// Kept: RewardCanvas/RewardPopup/Card/CoinText, RewardCanvas/RewardPopup/Card/CollectButton,
//   RewardCanvas/NewMissions/Card/OkButton.

namespace qp {

class BgSelectionPage;
class Button;
class CoinSelectionPage;
class DailyBonusController;
class Engine;
class GameObject;
class MissionPanelController;
class SpinWheel;
class Text;
class Transform;

namespace economy {

void EnsureKeptObjects(Engine& engine);

DailyBonusController* BuildDailyBonus(Transform* root);

// The wheel's dialog (hidden) and the parts the menu opens, closes and switches.
struct SpinWheelDialog {
  GameObject* dialog;
  SpinWheel* wheel;
  GameObject* spinButton;
  Text* timerText;
  GameObject* footer;
  GameObject* waiting;
  Button* closeButton;
};
SpinWheelDialog BuildSpinWheel(Transform* root);
MissionPanelController* BuildMissionPanel(Transform* root);
CoinSelectionPage* BuildStorePage(Transform* root);
BgSelectionPage* BuildBackdropPage(Transform* root);

}  // namespace economy
}  // namespace qp
