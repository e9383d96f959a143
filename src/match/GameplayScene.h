#pragma once
// The gameplay scene: the board's nodes from a board definition, the board manager, the die, the camera
// and the whole display around the board (seat panels, result panel, pause menu, player card, tutorial)
// laid out in the 1080 x 1920 canvas. The match state machine loads it by name; the app registers it.
//
// Object paths of the controls, for tests and scripts:
//   GameplayCanvas/TopBar/PauseButton, GameplayCanvas/TopBar/CameraButton
//   GameplayCanvas/Off2P/PlayerOne|PlayerTwo, GameplayCanvas/OffMultiP/Slot0..Slot3 (seat panels)
//   GameplayCanvas/On2P/PlayerOne|PlayerTwo, GameplayCanvas/OnMultiP/Slot0..Slot3 (online seat panels; Slot0
//     is the local player's), each with Name, Level, Picture (presses open the player card), TurnRing,
//     Token, AutoTurns/Dot0..Dot4, Arrow, DicePlace, ChatButton (the local seat's), ChatMsgBubble/Text,
//     ChatEmojiBubble/Emoji and ChatAudioBubble
//   OverlayCanvas/WaitingToStart, OverlayCanvas/ConnectionLost/Card/Menu,
//   OverlayCanvas/ConnectionNotification/Text, OverlayCanvas/LeaveNotification/Text (the banners)
//   OverlayCanvas/ChatPanel (its controls in comms/ChatPanelBuilder.h)
//   .../DicePlace/DiceHolder/Dice (the die's button, wherever the die sits)
//   TokenCanvas/Select<colour code><token ID> (a token's select button, e.g. TokenCanvas/SelectR0)
//   .../RollNotice/Text (why a roll moved nothing, over the mover's seat panel for a moment)
//   OverlayCanvas/PauseMenu/Card/Resume|Leave|Hint, OverlayCanvas/GameOver/Panel2P|PanelMultiP|PanelOnline/Card/Menu
//   OverlayCanvas/GameOver/PanelOnline/Card/: Header, Row0..Row3/Name|Coins, VerifyDice, DiceVerdict
//   OverlayCanvas/GameOver/Panel2P|PanelMultiP/Card/PlayAgain|Note
//   OverlayCanvas/PlayerDetails/Card/Close, OverlayCanvas/Tutorial/Page0..Page2/Card/Next|Skip
//
// The long-lived match objects (the state machine and the backdrop manager) are built apart, once for
// the run, by BuildMatchObjects.

#include <memory>
#include <string>

#include "match/BoardDefinition.h"

namespace qp {

class Engine;

inline constexpr const char* kGameplaySceneName = "Gameplay";
inline constexpr int kGameplaySceneIndex = 3;

struct GameplaySceneOptions {
  // Without the display only the board, the tokens with their select buttons, the die and the managers
  // are built: the match plays the same, nothing is shown around it.
  bool display = true;
};

void BuildGameplayScene(Engine& engine, const BoardDefinition& board, const GameplaySceneOptions& options = {});
// Registers the gameplay scene under its index and name, built from `board`.
void RegisterGameplayScene(Engine& engine, std::shared_ptr<const BoardDefinition> board,
                           GameplaySceneOptions options = {});
// Reads resources/board.json and registers the scene; false, with the first broken rule, for a bad file.
bool RegisterGameplayScene(Engine& engine, std::string* error);
// The match state machine and the backdrop manager, kept across scene loads; a second call builds
// duplicates that remove themselves.
void BuildMatchObjects(Engine& engine);

}  // namespace qp
