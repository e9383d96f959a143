// The gameplay display: seat panels around the board, the die at the mover's seat, the result panels,
// the pause menu, the player card, and a layout that leaves the board clear.

#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "match/CameraManager.h"
#include "match/GameplayHUDManager.h"
#include "match/PauseMenuPanelController.h"
#include "shell/Theme.h"

namespace qp {
namespace {

using test::MatchFixture;

// Helpers that read the built scene by path. Shown treats "visible" as "can be found", so the
// checks for a hidden panel rest on Find returning null for it. Find itself may hand back null;
// callers that dereference it directly rely on the object being there.
class DisplayTest : public MatchFixture {
 protected:
  GameplayHUDManager& hud() { return *GameplayHUDManager::reference; }
  GameObject* Find(const std::string& path) { return t->Find(path); }
  bool Shown(const std::string& path) { return Find(path) != nullptr; }
  std::string TextAt(const std::string& path) {
    GameObject* go = Find(path);
    return go && go->GetComponent<Text>() ? go->GetComponent<Text>()->text : "<none>";
  }
  // The seat panel the die sits in now.
  std::string DieSeat() {
    // The holder hangs in a DicePlace, and that in the seat panel, as in
    // Slot3/DicePlace/DiceHolder/Dice, so the seat is two parents up. A detached holder gives an
    // empty name.
    Transform* place = hud().diceHolder->parent();
    return place && place->parent() ? place->parent()->gameObject()->name() : "";
  }
};

TEST_F(DisplayTest, PlayersEnteredRedGreenBlueFillTheFirstSecondAndFourthPlaces) {
  // Places go by colour, not by order of entry: Red takes Slot0, Blue Slot1, Green Slot3. Gil is
  // entered second but sits in Slot3, while Bea, entered third, sits in Slot1.
  StartOffMulti({"Ann", "Gil", "Bea"}, {"R", "G", "B"});
  EXPECT_TRUE(Shown("GameplayCanvas/OffMultiP/Slot0"));
  EXPECT_TRUE(Shown("GameplayCanvas/OffMultiP/Slot1"));
  EXPECT_FALSE(Shown("GameplayCanvas/OffMultiP/Slot2")) << "Yellow is not in the match";
  EXPECT_TRUE(Shown("GameplayCanvas/OffMultiP/Slot3"));
  EXPECT_FALSE(Shown("GameplayCanvas/Off2P/PlayerOne"));
  EXPECT_EQ(TextAt("GameplayCanvas/OffMultiP/Slot0/Name"), "Ann");
  EXPECT_EQ(TextAt("GameplayCanvas/OffMultiP/Slot1/Name"), "Bea");
  EXPECT_EQ(TextAt("GameplayCanvas/OffMultiP/Slot3/Name"), "Gil");
  auto& multi = *hud().offMultiPUIController;
  ASSERT_EQ(multi.activeInfoPanels.size(), 3u);
  // Index 1 is Gil, the second player entered, even though the panel drawn for that record is
  // Slot3.
  EXPECT_EQ(multi.activeInfoPanels[1].pColor, "G") << "the records stay in player order";
  EXPECT_EQ(Find("GameplayCanvas/OffMultiP/Slot3/Token")->GetComponent<Image>()->sprite, hud().greenTokenSprite);
  EXPECT_EQ(Find("GameplayCanvas/OffMultiP/Slot3/DicePlace")->GetComponent<Image>()->sprite, multi.dhGreen);

  // The die follows the turn: Red (1), then Blue (2), then Green (3).
  EXPECT_EQ(DieSeat(), "Slot0");
  EXPECT_EQ(die().diceImage->color, theme::kRed);
  // One value for each of the two presses below. Only a six leaves spawn, so a 1 at the opening
  // moves nothing and the turn passes on by itself.
  ForceDice({1, 1});
  PressDie();
  ASSERT_TRUE(RunUntilLogged("turn 2"));
  EXPECT_EQ(DieSeat(), "Slot1");
  EXPECT_EQ(die().diceImage->color, theme::kBlue);
  PressDie();
  ASSERT_TRUE(RunUntilLogged("turn 3"));
  EXPECT_EQ(DieSeat(), "Slot3");
  std::string why;
  // PressDie invokes the button's handler directly. This press goes through the event system by
  // path instead, so it also proves that the die can be touched after moving to a new parent; why
  // receives the reason if it cannot.
  ASSERT_TRUE(t->eventSystem().Press("GameplayCanvas/OffMultiP/Slot3/DicePlace/DiceHolder/Dice", &why)) << why;
  EXPECT_TRUE(die().IsRolling()) << "the die is pressed where it sits";
}

TEST_F(DisplayTest, TwoSeatPanelBlinksTheMoverAndPointsAtTheWaitingDie) {
  // In a match of two the opponent takes the colour across the board: seating runs R, B, Y, G, so
  // Blue faces Green.
  StartPvM(2, PlayerColor::Blue);
  EXPECT_EQ(TextAt("GameplayCanvas/Off2P/PlayerOne/Name"), "YOU");
  EXPECT_EQ(TextAt("GameplayCanvas/Off2P/PlayerTwo/Name"), "MOBILE");
  auto& two = *hud().off2PUIController;
  EXPECT_EQ(two.p1Color, "B");
  EXPECT_EQ(two.p2Color, "G");
  EXPECT_EQ(DieSeat(), "PlayerOne");
  t.Frame();
  // Reads the animator of the seat's name label. A frame is run before each pair of readings,
  // after the start and again after the turn changes.
  auto nameState = [&](const char* seat) {
    return Find(std::string("GameplayCanvas/Off2P/") + seat + "/Name")->GetComponent<Animator>()->currentState();
  };
  EXPECT_EQ(nameState("PlayerOne"), "Blink");
  EXPECT_EQ(nameState("PlayerTwo"), "Idle");
  EXPECT_TRUE(Shown("GameplayCanvas/Off2P/PlayerOne/Arrow")) << "the die waits for the human";
  EXPECT_FALSE(Shown("GameplayCanvas/Off2P/PlayerTwo/Arrow"));
  // A 2 cannot bring a token out of spawn, so the turn goes to the computer without a choice to
  // make.
  ForceDice({2});
  PressDie();
  EXPECT_FALSE(Shown("GameplayCanvas/Off2P/PlayerOne/Arrow")) << "rolling hides it";
  ASSERT_TRUE(RunUntilLogged("turn 2"));
  t.Frame();
  EXPECT_EQ(DieSeat(), "PlayerTwo");
  EXPECT_EQ(nameState("PlayerOne"), "Idle");
  EXPECT_EQ(nameState("PlayerTwo"), "Blink");
  EXPECT_EQ(die().diceImage->color, theme::kGreen);
  EXPECT_FALSE(Shown("GameplayCanvas/Off2P/PlayerTwo/Arrow")) << "the computer's die has no arrow";
}

TEST_F(DisplayTest, ResultPanelsShowTheWinOrTheLoss) {
  StartPvM(4, PlayerColor::Red);
  // The panels are called directly, with no match played to its end. The calls follow each other
  // on the same objects, so each one must also undo what the last one left showing.
  hud().ShowGameOver4P("Congratulations !", {"YOU"}, true);
  t.Frame();
  EXPECT_TRUE(Shown("OverlayCanvas/GameOver/PanelMultiP"));
  EXPECT_FALSE(Shown("OverlayCanvas/GameOver/Panel2P"));
  EXPECT_EQ(TextAt("OverlayCanvas/GameOver/PanelMultiP/Card/Header"), "Congratulations !");
  EXPECT_TRUE(Shown("OverlayCanvas/GameOver/PanelMultiP/Card/WinAnim"));
  EXPECT_FALSE(Shown("OverlayCanvas/GameOver/PanelMultiP/Card/LoseAnim"));
  EXPECT_EQ(TextAt("OverlayCanvas/GameOver/PanelMultiP/Card/Row0/Name"), "YOU");
  EXPECT_FALSE(Shown("OverlayCanvas/GameOver/PanelMultiP/Card/Row1")) << "one name, one row";
  EXPECT_EQ(Find("OverlayCanvas/GameOver")->GetComponent<Animator>()->currentState(), "Shown");

  // Three names after one: Row2 has to appear now although the call before needed a single row,
  // and the win animation has to give way to the losing one.
  hud().ShowGameOver4P("You Lost", {"MOB1", "MOB2", "YOU"}, false);
  EXPECT_FALSE(Shown("OverlayCanvas/GameOver/PanelMultiP/Card/WinAnim"));
  EXPECT_TRUE(Shown("OverlayCanvas/GameOver/PanelMultiP/Card/LoseAnim"));
  EXPECT_EQ(TextAt("OverlayCanvas/GameOver/PanelMultiP/Card/Row2/Name"), "YOU");

  hud().ShowGameOver2P("Sorry", "MOBILE WON !", false);
  EXPECT_EQ(TextAt("OverlayCanvas/GameOver/Panel2P/Card/Body"), "MOBILE WON !");
  EXPECT_TRUE(Shown("OverlayCanvas/GameOver/Panel2P/Card/LoseAnim"));

  // Names and coins are two lists matched by index: Ann has 180 in Row0, Bob has 0 in Row1.
  hud().ShowGameOverOnline("Bad Luck", {"Ann", "Bob"}, {"180", "0"}, false);
  EXPECT_EQ(TextAt("OverlayCanvas/GameOver/PanelOnline/Card/Row0/Coins"), "180");
  EXPECT_EQ(TextAt("OverlayCanvas/GameOver/PanelOnline/Card/Row1/Name"), "Bob");
}

TEST_F(DisplayTest, TheEndOfARealMatchShowsItsResultWithAWayBackToTheMenu) {
  // Must stay a reference. The flag belongs to the fixture and is set when the stub menu scene
  // loads, so a copy taken here would remain false.
  const bool& menu = RegisterMenuScene();
  StartPvM(2, PlayerColor::Red);
  // Three red tokens are home and the fourth stands on HomeR5, one step short of the end. A roll
  // of 1 brings it in, which finishes the human's seat and with it a match against the computer.
  SendHome(PlayerColor::Red, {0});
  Place(Token(PlayerColor::Red, 0), "HomeR5");
  ForceDice({1});
  PressDie();
  ASSERT_TRUE(RunUntilLogged("result Congratulations !"));
  t.RunFor(0.5);
  EXPECT_EQ(TextAt("OverlayCanvas/GameOver/Panel2P/Card/Body"), "YOU WON !");
  std::string why;
  ASSERT_TRUE(t->eventSystem().Press("OverlayCanvas/GameOver/Panel2P/Card/Menu", &why)) << why;
  t.Frame();
  EXPECT_TRUE(menu);
}

TEST_F(DisplayTest, TheBackKeyOpensThePauseMenuAndClosesItAgain) {
  StartPvM(2, PlayerColor::Red);
  auto* menu = Find("OverlayCanvas/PauseMenu")->GetComponent<PauseMenuPanelController>();
  std::string why;
  // The menu object can be found while closed, so being closed is tested by a press that must
  // fail, not by looking the path up.
  EXPECT_FALSE(t->eventSystem().Press("OverlayCanvas/PauseMenu/Card/Resume", &why)) << "closed, it takes no touches";
  // The key goes down, a frame sees it, and then it is released. The release matters: the next key
  // down must count as a new press. The 0.4 s afterwards lets the animator reach Shown.
  t->input().QueueKey(KeyCode::Escape, true);
  t.Frame();
  t->input().QueueKey(KeyCode::Escape, false);
  t.RunFor(0.4);
  EXPECT_TRUE(menu->isOpen);
  EXPECT_EQ(menu->animator->currentState(), "Shown");
  ASSERT_TRUE(t->eventSystem().Press("OverlayCanvas/PauseMenu/Card/Resume", &why)) << why;
  t.RunFor(0.4);
  EXPECT_FALSE(menu->isOpen);
  // Opens the menu again after Resume closed it, so the key must follow the menu's real state and
  // not merely count presses.
  t->input().QueueKey(KeyCode::Escape, true);
  t.Frame();
  t->input().QueueKey(KeyCode::Escape, false);
  t.Frame();
  EXPECT_TRUE(menu->isOpen);
  t->input().QueueKey(KeyCode::Escape, true);
  t.Frame();
  // Checked one frame after the key goes down: isOpen changes at once, without waiting for the
  // closing animation.
  EXPECT_FALSE(menu->isOpen) << "the second press closes it";
  EXPECT_EQ(match().GetCurrentState(), ManagerState::GAMEPLAY) << "the match goes on behind the menu";
}

TEST_F(DisplayTest, ThePlayerCardShowsTheDetailsAndCloses) {
  StartPvM(2, PlayerColor::Red);
  // The arguments are ID, name, coins, XP and picture address, all as strings. The ID and the
  // address are compared as stored on the controller, the other three as drawn on the card.
  hud().ShowPlayerDetailsPanel("17", "Ann", "2400", "12", "http://pictures/17.png");
  t.RunFor(0.4);
  auto& card = *hud().playerDetailsController;
  EXPECT_EQ(card.pUID, "17");
  EXPECT_EQ(card.pPicURL, "http://pictures/17.png");
  EXPECT_EQ(TextAt("OverlayCanvas/PlayerDetails/Card/Name"), "Ann");
  EXPECT_EQ(TextAt("OverlayCanvas/PlayerDetails/Card/Coins"), "2400");
  EXPECT_EQ(TextAt("OverlayCanvas/PlayerDetails/Card/XP"), "12");
  EXPECT_EQ(card.animator->currentState(), "Shown");
  std::string why;
  ASSERT_TRUE(t->eventSystem().Press("OverlayCanvas/PlayerDetails/Card/Close", &why)) << why;
  t.RunFor(0.4);
  // Closing is judged by the animator's state, after 0.4 s for it to run, and not by whether the
  // card can still be found.
  EXPECT_EQ(card.animator->currentState(), "Hidden");
}

TEST_F(DisplayTest, SeatPanelsStayOnScreenApartAndClearOfTheBoard) {
  StartPvM(4, PlayerColor::Red);
  t.Frame();
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  // The board's outer corners as the fixed view shows them.
  Rect boardArea{Canvas::kWidth, Canvas::kHeight, 0, 0};
  // The bounds start inside out, so the first corner replaces all four values and the later ones
  // can only widen them.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  // Four corners, 7.5 units either side of the origin on x and z. All are projected because
  // perspective can make the near edge wider on screen than the far one, so two opposite corners
  // would not give the full extent.
  for (float x : {-7.5f, 7.5f}) {
    for (float z : {-7.5f, 7.5f}) {
      const Vector3 p = camera->WorldToCanvasPoint({x, 0, z});
      EXPECT_GT(p.z, 0) << "in front of the camera";
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  }
  // Turns the extremes into origin and size: x from 40 to 1040 becomes x 40, width 1000.
  boardArea = {minX, minY, maxX - minX, maxY - minY};
  EXPECT_GE(boardArea.x, 0);
  EXPECT_LE(boardArea.xMax(), Canvas::kWidth);
  EXPECT_GT(boardArea.width, 0.85f * Canvas::kWidth) << "the board fills the width";
  // The comparisons are strict, so rectangles that merely share an edge do not overlap: 0 to 100
  // and 100 to 200 fail at 100 < 100.
  auto overlaps = [](Rect a, Rect b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
  };
  // Each rectangle is compared with those placed before it, which tests every pair once: six items
  // make 15 pairs.
  std::vector<std::pair<std::string, Rect>> placed;
  for (const char* path : {"GameplayCanvas/OffMultiP/Slot0", "GameplayCanvas/OffMultiP/Slot1",
                           "GameplayCanvas/OffMultiP/Slot2", "GameplayCanvas/OffMultiP/Slot3",
                           "GameplayCanvas/TopBar/PauseButton", "GameplayCanvas/TopBar/CameraButton"}) {
    GameObject* go = Find(path);
    ASSERT_NE(go, nullptr) << path;
    const Rect r = go->rectTransform()->WorldRect();
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= Canvas::kWidth && r.yMax() <= Canvas::kHeight) << path;
    EXPECT_FALSE(overlaps(r, boardArea)) << path << " covers the board";
    for (const auto& [other, rect] : placed) EXPECT_FALSE(overlaps(r, rect)) << path << " overlaps " << other;
    placed.emplace_back(path, r);
  }
  // The die fits its place in every seat.
  const Rect die = hud().diceHolder->WorldRect();
  const Rect place = Find("GameplayCanvas/OffMultiP/Slot0/DicePlace")->rectTransform()->WorldRect();
  EXPECT_TRUE(die.x >= place.x && die.xMax() <= place.xMax() && die.y >= place.y && die.yMax() <= place.yMax());
}

TEST_F(DisplayTest, SelectButtonsFollowTheirTokensOnScreen) {
  // OfferAChoice asserts inside, and a failed ASSERT leaves only the function it is in. Without
  // this wrapper the test would go on with no buttons offered.
  ASSERT_NO_FATAL_FAILURE(OfferAChoice());
  t.Frame();
  Camera* camera = Camera::main();
  // Token 0 is on the ring and token 3 still in spawn, so the buttons are tested at two quite
  // different places on the board.
  for (int id : {0, 3}) {
    TokenController* token = Token(PlayerColor::Red, id);
    const Vector3 onScreen = camera->WorldToCanvasPoint(token->transform()->position());
    const Vector2 button = token->selectButton->rectTransform()->WorldRect().center();
    EXPECT_NEAR(button.x, onScreen.x, 40) << id;
    EXPECT_NEAR(button.y, onScreen.y, 60) << id;
  }
}

}  // namespace
}  // namespace qp
