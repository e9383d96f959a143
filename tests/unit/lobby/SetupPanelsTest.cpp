// The two offline set-up panels driven through their controls: the player counts, the colour carousel
// of the computer panel (buttons, values and a drag), the colour rows of pass-and-play and their swaps,
// the default names, and the match each panel hands to the state machine.

#include <gtest/gtest.h>

#include <cmath>

#include "LobbyFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scrollbar.h"
#include "lobby/OfflineMenuController.h"
#include "lobby/PvMMenuController.h"
#include "match/GameManager.h"

namespace qp::test {
namespace {

// Opens each offline panel from a settled guest menu, works its controls and compares the panel's
// fields with what is drawn: raised tokens, hidden tabs and the places of the markers. Pressing
// Play then passes the choices to GameManager, which is checked before the gameplay scene has
// loaded. The computer panel keeps its choices when it is closed, while pass-and-play resets its
// player count and colours and keeps the names. The order of the names in this array matters, as
// an index stands for a carousel tab in one panel and for a colour button of a row in the other.
constexpr const char* kColorButtons[] = {"Red", "Blue", "Green", "Yellow"};

// World coordinates make objects comparable even when they have different parents, such as an
// indicator and the button it should stand on.
float CentreX(GameObject* object) { return object->rectTransform()->WorldRect().center().x; }
Vector2 Centre(GameObject* object) { return object->rectTransform()->WorldRect().center(); }

class SetupPanelsTest : public LobbyFixture {
 protected:
  // Leaves every test at the settled main menu with no panel open, so a test begins by opening the
  // panel it needs.
  void SetUp() override {
    LobbyFixture::SetUp();
    OpenMenu(LoginType::GUEST);
    t.RunFor(2.2);
  }
  PvMMenuController* PvM() { return Object("MainMenuCanvas/PvMPanel")->GetComponent<PvMMenuController>(); }
  OfflineMenuController* Offline() {
    return Object("MainMenuCanvas/OfflinePanel")->GetComponent<OfflineMenuController>();
  }
  Scrollbar* Carousel() { return Object(std::string(kPvM) + "Carousel")->GetComponent<Scrollbar>(); }
  // The token standing raised, or -1.
  int RaisedToken() {
    int raised = -1;
    for (int i = 0; i < 4; ++i) {
      const float y = Object(std::string(kPvM) + "Carousel/Token" + std::to_string(i))->rectTransform()->anchoredPosition.y;
      // An exact comparison is enough because a token stands at one of two configured heights. The
      // branch below reports a token found anywhere between them.
      if (y == PvM()->tokenYPosUp) {
        raised = i;
      } else {
        EXPECT_EQ(y, PvM()->tokenYPosDown) << "token " << i;
      }
    }
    return raised;
  }
  std::string RowPath(int row) { return std::string(kOffline) + "Row" + std::to_string(row) + "/"; }
  // Returns all four rows whatever the player count, since rows out of play hold a colour too and
  // take part in swaps.
  std::vector<std::string> RowColors() {
    std::vector<std::string> colors;
    for (int row = 0; row < 4; ++row) colors.push_back(Offline()->RowColor(row));
    return colors;
  }
  // Each row's marker rests, first in its holder, on the button of the row's colour.
  void ExpectMarkersOnTheRowColors() {
    for (int row = 0; row < 4; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      const std::string colors = RowPath(row) + "Colors";
      const std::string& code = Offline()->RowColor(row);
      // Turns the colour code into an index of kColorButtons, so both must keep the same order.
      // Any code other than R, B or G is taken as Yellow.
      const int index = code == "R" ? 0 : code == "B" ? 1 : code == "G" ? 2 : 3;
      GameObject* marker = t->Find(colors + "/Marker");
      // Stops before the marker is dereferenced. ASSERT works here because the helper returns
      // void, so its caller carries on with the failure recorded.
      ASSERT_NE(marker, nullptr);
      EXPECT_EQ(marker->transform()->GetSiblingIndex(), 0);
      const Vector2 at = Centre(marker), button = Centre(t->Find(colors + "/" + kColorButtons[index]));
      // Positions come out of layout arithmetic, so a hundredth of a unit is allowed between the
      // marker and its button.
      EXPECT_NEAR(at.x, button.x, 0.01f);
      EXPECT_NEAR(at.y, button.y, 0.01f);
    }
  }
  InputField* Name(int row) { return Object(RowPath(row) + "Name")->GetComponent<InputField>(); }
};

TEST_F(SetupPanelsTest, TheCarouselSelectsTheColourWhosePartHoldsTheValue) {
  struct Case {
    // The carousel is divided into quarters, and a boundary belongs to the lower one: 0.25 is
    // still Red and 0.26 is Blue.
    float value;
    const char* color;
    int tab;
  } cases[] = {{0, "R", 0},    {0.25f, "R", 0}, {0.26f, "B", 1}, {0.5f, "B", 1},
               {0.51f, "G", 2}, {0.75f, "G", 2}, {0.76f, "Y", 3}, {1, "Y", 3}};
  Open(std::string(kMenu) + "PvMButton");
  EXPECT_EQ(PvM()->selectedColor, "R");
  EXPECT_EQ(RaisedToken(), 0);
  EXPECT_FALSE(Shown(std::string(kPvM) + "Carousel/Red")) << "the first tab starts selected";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Carousel()->set_value(c.value);
    EXPECT_EQ(PvM()->selectedColor, c.color);
    EXPECT_EQ(RaisedToken(), c.tab);
    // The selected colour's button is hidden and the other three are shown, so for 0.6, in the
    // Green quarter, only the Green button would be missing.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(std::string(kPvM) + "Carousel/" + kColorButtons[i]), i != c.tab);
  }
}

TEST_F(SetupPanelsTest, ATabButtonJumpsTheCarouselJustBelowItsBoundary) {
  struct Case {
    const char* button;
    // Each button goes to the upper boundary of its quarter less 0.1: Red 0.25 - 0.1 = 0.15, Blue
    // 0.4, Green 0.65 and Yellow 0.9.
    float value;
    const char* color;
    PlayerColor player;
  } cases[] = {{"Yellow", 0.9f, "Y", PlayerColor::Yellow},
               {"Blue", 0.4f, "B", PlayerColor::Blue},
               {"Green", 0.65f, "G", PlayerColor::Green},
               {"Red", 0.15f, "R", PlayerColor::Red}};
  Open(std::string(kMenu) + "PvMButton");
  // Starts on Blue. A selected colour has no visible button to press, so the cases are ordered so
  // that none repeats the colour selected before it.
  Carousel()->set_value(0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    t.audio().played.clear();
    Press(std::string(kPvM) + "Carousel/" + c.button);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_NEAR(Carousel()->value(), c.value, 1e-6);
    EXPECT_EQ(PvM()->selectedColor, c.color);
    EXPECT_EQ(PvM()->GetPlayerColor(), c.player);
  }
  // Writes a code that no button produces, to show that GetPlayerColor answers BLANK for an
  // unknown one.
  PvM()->selectedColor = "X";
  EXPECT_EQ(PvM()->GetPlayerColor(), PlayerColor::BLANK);
}

TEST_F(SetupPanelsTest, DraggingAcrossTheCarouselSelectsTheColourUnderTheFinger) {
  Open(std::string(kMenu) + "PvMButton");
  // The drag starts on Blue and ends on the Green token, while Red is selected. Ending on G
  // therefore shows that the selection follows the moves and does not stop at the place first
  // touched.
  const Vector2 from = Centre(Object(std::string(kPvM) + "Carousel/Blue"));
  const Vector2 to = Centre(Object(std::string(kPvM) + "Carousel/Token2"));
  t->input().QueuePointer({PointerEvent::Kind::Down, 0, from});
  t.Frame();
  for (int step = 1; step <= 4; ++step) {
    // Moves a quarter of the way in each frame. Without the cast, step / 4 would be an integer
    // division and the pointer would stay at the start until the last step.
    t->input().QueuePointer({PointerEvent::Kind::Move, 0, from + (to - from) * (static_cast<float>(step) / 4)});
    t.Frame();
  }
  t->input().QueuePointer({PointerEvent::Kind::Up, 0, to});
  t.Frame();
  EXPECT_EQ(PvM()->selectedColor, "G");
  EXPECT_EQ(RaisedToken(), 2);
}

TEST_F(SetupPanelsTest, TheComputerPanelKeepsItsChoicesAndStartsThatMatch) {
  Open(std::string(kMenu) + "PvMButton");
  GameObject* indicator = Object(std::string(kPvM) + "PlayerCount/Highlight");
  GameObject* two = Object(std::string(kPvM) + "PlayerCount/TwoPlayerButton");
  GameObject* four = Object(std::string(kPvM) + "PlayerCount/FourPlayerButton");
  EXPECT_EQ(PvM()->selectedNumPlayers, 2);
  EXPECT_NEAR(CentreX(indicator), CentreX(two), 0.01f);
  // Remembered before the press, so that the height can be compared after the indicator has moved
  // across to the other button.
  const float indicatorY = indicator->rectTransform()->anchoredPosition.y;
  Press(std::string(kPvM) + "PlayerCount/FourPlayerButton");
  Press(std::string(kPvM) + "Carousel/Blue");
  EXPECT_EQ(PvM()->selectedNumPlayers, 4);
  EXPECT_NEAR(CentreX(indicator), CentreX(four), 0.01f);
  EXPECT_EQ(indicator->rectTransform()->anchoredPosition.y, indicatorY) << "the indicator moves only sideways";
  // The button of the chosen count is disabled and the other one stays enabled.
  EXPECT_FALSE(four->GetComponent<Button>()->interactable);
  EXPECT_TRUE(two->GetComponent<Button>()->interactable);

  // Closes and opens the panel again before playing, so the match below is started from choices
  // that have survived a closing.
  Press(std::string(kPvM) + "CloseButton");
  t.RunFor(0.5);
  Open(std::string(kMenu) + "PvMButton");
  EXPECT_EQ(PvM()->selectedNumPlayers, 4);
  EXPECT_EQ(PvM()->selectedColor, "B");

  Press(std::string(kPvM) + "PlayButton");
  // The match settings are in place as soon as Play has been pressed; only the scene needs the
  // half second that follows.
  GameManager& game = *GameManager::reference;
  EXPECT_EQ(game.currentGameMode, GameMode::PvM);
  EXPECT_EQ(game.numPlayers, 4);
  EXPECT_EQ(game.playerColor, PlayerColor::Blue);
  t.RunFor(0.5);
  EXPECT_EQ(t->sceneManager().GetActiveScene().name, kGameplaySceneName);
}

TEST_F(SetupPanelsTest, APassAndPlayRowTakingAnotherRowsColourHandsItsOwnOver) {
  struct Case {
    // Rows count from zero here, whereas the remarks beside the cases count from one.
    int row;
    int color;
    // The cases build on each other, so this is also the starting point of the next one. In the
    // last case row index 1 holds Red and presses Green, held by row index 2, which turns Y,R,G,B
    // into Y,G,R,B.
    std::vector<std::string> after;
  } cases[] = {
      {0, 1, {"B", "R", "G", "Y"}},  // row 1 takes Blue from row 2, which gets Red
      {3, 1, {"Y", "R", "G", "B"}},  // row 4 takes Blue from row 1, which gets Yellow
      {2, 2, {"Y", "R", "G", "B"}},  // its own colour: nothing changes
      {1, 2, {"Y", "G", "R", "B"}},
  };
  Open(std::string(kMenu) + "PassAndPlayButton");
  // Puts all four rows in play, as a row out of play ignores its colour buttons.
  Press(std::string(kOffline) + "PlayerCount/FourPlayerButton");
  EXPECT_EQ(RowColors(), (std::vector<std::string>{"R", "B", "G", "Y"}));
  ExpectMarkersOnTheRowColors();
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " presses " + kColorButtons[c.color]);
    Press(RowPath(c.row) + "Colors/" + kColorButtons[c.color]);
    EXPECT_EQ(RowColors(), c.after);
    ExpectMarkersOnTheRowColors();
  }
}

TEST_F(SetupPanelsTest, OnlyTheRowsInPlayCanBeEdited) {
  Open(std::string(kMenu) + "PassAndPlayButton");
  auto editable = [&](int row) {
    // RowPath ends in a slash for joining child names; cutting it off gives the row object itself,
    // whose CanvasGroup governs the whole row.
    return Object(RowPath(row).substr(0, RowPath(row).size() - 1))->GetComponent<CanvasGroup>()->interactable;
  };
  // The panel opens with two players, so this order goes up, down and up again. Rows must be both
  // locked and unlocked, not only added.
  for (int count : {3, 2, 4}) {
    SCOPED_TRACE(count);
    const char* button = count == 2 ? "TwoPlayerButton" : count == 3 ? "ThreePlayerButton" : "FourPlayerButton";
    Press(std::string(kOffline) + "PlayerCount/" + button);
    EXPECT_EQ(Offline()->selectedNumPlayers, count);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(editable(row), row < count) << "row " << row;
  }
  Press(std::string(kOffline) + "PlayerCount/TwoPlayerButton");
  // Row index 3 holds Yellow and is out of play with two players. If its button worked, it would
  // swap with the first row and give Y,B,G,R.
  Press(RowPath(3) + "Colors/Red");
  EXPECT_EQ(RowColors(), (std::vector<std::string>{"R", "B", "G", "Y"})) << "a row out of play ignores its buttons";
}

TEST_F(SetupPanelsTest, PassAndPlayNamesTheEmptyRowsAndStartsWithTheRowsInPlay) {
  Open(std::string(kMenu) + "PassAndPlayButton");
  Press(std::string(kOffline) + "PlayerCount/ThreePlayerButton");
  // Takes Yellow from the last row, which is out of play with three players. That row gets Green
  // in exchange, so the match starts with R, B and Y.
  Press(RowPath(2) + "Colors/Yellow");
  Name(1)->set_text("Zo\u00EB");
  Press(std::string(kOffline) + "PlayButton");
  // The default names are filled in when Play is pressed, and only into empty fields. The number
  // is the row index plus one, so the third row becomes "Player 3" even though the second has a
  // name of its own.
  EXPECT_EQ(Name(0)->text(), "Player 1");
  EXPECT_EQ(Name(1)->text(), "Zo\u00EB");
  EXPECT_EQ(Name(2)->text(), "Player 3");
  EXPECT_EQ(Name(3)->text(), "") << "a row out of play is not named";
  GameManager& game = *GameManager::reference;
  EXPECT_EQ(game.currentGameMode, GameMode::OffMulti);
  EXPECT_EQ(game.numPlayers, 3);
  // Names and colours are handed over for the rows in play only, so both lists have three entries
  // in row order.
  EXPECT_EQ(game.playerNames, (std::vector<std::string>{"Player 1", "Zo\u00EB", "Player 3"}));
  EXPECT_EQ(game.playerColors, (std::vector<std::string>{"R", "B", "Y"}));
  t.RunFor(0.5);
  EXPECT_EQ(t->sceneManager().GetActiveScene().name, kGameplaySceneName);
}

TEST_F(SetupPanelsTest, EachOpeningOfPassAndPlayStartsFromTwoPlayersAndTheFourColoursButKeepsTheNames) {
  Open(std::string(kMenu) + "PassAndPlayButton");
  Press(std::string(kOffline) + "PlayerCount/FourPlayerButton");
  // Changes the order to G,B,R,Y, so that the four colours found in their first order after
  // reopening prove a reset.
  Press(RowPath(0) + "Colors/Green");
  Name(0)->set_text("Ann");
  Press(std::string(kOffline) + "CloseButton");
  t.RunFor(0.5);
  Open(std::string(kMenu) + "PassAndPlayButton");
  EXPECT_EQ(Offline()->selectedNumPlayers, 2);
  EXPECT_EQ(RowColors(), (std::vector<std::string>{"R", "B", "G", "Y"}));
  ExpectMarkersOnTheRowColors();
  EXPECT_EQ(Name(0)->text(), "Ann");
}

}  // namespace
}  // namespace qp::test
