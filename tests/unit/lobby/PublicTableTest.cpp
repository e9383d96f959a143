// The public-table menu and its matchmaking panel driven through their controls and the game-server
// client's handler of the table reports: the fee and its arrows, the player count and the prize, the
// balance check, the seats redrawn from each report, the countdown and the leave at zero, a complete
// table, and a table the server closes. No server here: the client's connection stays down, so every
// request is dropped by it with one line.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LobbyFixture.h"
#include "engine/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "online/MatchMakingPanelController.h"
#include "online/OnlineMultiMenuController.h"
#include "online/SocketManager.h"
#include "shell/Settings.h"

namespace qp::test {
namespace {

using nlohmann::ordered_json;

constexpr const char* kOnline = "MainMenuCanvas/OnlinePanel/Card/";
constexpr const char* kPanel = "MainMenuCanvas/MatchMakingPanel/Card/";
constexpr const char* kMe = "7";

struct Player {
  const char* id;
  const char* name;
  const char* level;
};

// A "res_create_table" as the server sends it.
std::string TableReport(const char* status, int maxPlayer, const std::vector<Player>& players,
                        const std::string& pendingTime = "60", const char* named = "31", const char* fee = "500") {
  ordered_json seats = ordered_json::array();
  for (const Player& p : players) {
    seats.push_back({{"user_id", p.id}, {"first_name", p.name}, {"xp_level", p.level}, {"user_image", ""},
                     {"color_code", "R"}});
  }
  ordered_json result = {{"game_id", "5f0c2a9e1b7d4c3a2e1f0a9b"}, {"game_status", status},
                         {"player_id", named},                     {"max_player", std::to_string(maxPlayer)},
                         {"entry_fee", fee},                       {"pending_time", pendingTime},
                         {"players", seats}};
  return ordered_json{{"status", "1"}, {"result", result}}.dump();
}

class PublicTableTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    // A game server nobody answers at: the client keeps trying, every request is dropped.
    auto settings = std::make_shared<Settings>();
    settings->Set("gameServerUrl", "http://127.0.0.1:9");
    t->services().Provide<Settings>(settings);
    GameObject::Create("SocketManager")->AddComponent<SocketManager>();
    OpenMenu(LoginType::GUEST);
    Database::Ensure().PutString(Key::USER_ID, kMe);
    t.RunFor(2.2);
  }

  OnlineMultiMenuController* Menu() {
    return Object("MainMenuCanvas/OnlinePanel")->GetComponent<OnlineMultiMenuController>();
  }
  MatchMakingPanelController* Panel() { return MatchMakingPanelController::Instance; }
  // The table report arriving from the server, and a frame.
  void Report(const std::string& text) {
    SocketManager::Instance->CreateTableResponse(text);
    t.Frame();
  }
  bool PanelShown() {
    return Object("MainMenuCanvas/MatchMakingPanel")->GetComponent<Animator>()->currentState() == "Shown";
  }
  bool Interactable(const char* path) {
    return Object(std::string(kOnline) + path)->GetComponent<Button>()->interactable;
  }
  std::string Fee() { return TextAt(std::string(kOnline) + "EntryFee/Amount"); }
  std::string Prize() { return TextAt(std::string(kOnline) + "Prize/Amount"); }
  std::string Seat(const char* layout, int seat, const char* part) {
    return std::string(kPanel) + layout + "/Seat" + std::to_string(seat) + "/" + part;
  }
};

TEST_F(PublicTableTest, TheArrowsStepThroughTheFeesOfferedAndEachStopsAtItsEnd) {
  struct Step {
    const char* arrow;
    const char* fee;
    const char* prize;
    bool left, right;
  } steps[] = {{"RightButton", "500", "1000", true, true},   {"RightButton", "1000", "2000", true, true},
               {"RightButton", "5000", "10000", true, false}, {"LeftButton", "1000", "2000", true, true},
               {"LeftButton", "500", "1000", true, true},     {"LeftButton", "100", "200", false, true}};
  Open(std::string(kMenu) + "OnlineButton");
  EXPECT_EQ(Fee(), "100");
  EXPECT_EQ(Prize(), "200");
  EXPECT_FALSE(Interactable("EntryFee/LeftButton"));
  EXPECT_TRUE(Interactable("EntryFee/RightButton"));
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.arrow) + " to " + s.fee);
    t.audio().played.clear();
    Press(std::string(kOnline) + "EntryFee/" + s.arrow);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(Fee(), s.fee);
    EXPECT_EQ(Prize(), s.prize);
    EXPECT_EQ(Interactable("EntryFee/LeftButton"), s.left);
    EXPECT_EQ(Interactable("EntryFee/RightButton"), s.right);
  }
  // An arrow that is off takes the touch and does nothing.
  Press(std::string(kOnline) + "EntryFee/LeftButton");
  EXPECT_EQ(Fee(), "100");
}

TEST_F(PublicTableTest, ThePlayerCountKeepsTheFeeAndThePrizeIsTheWholePot) {
  Open(std::string(kMenu) + "OnlineButton");
  Press(std::string(kOnline) + "EntryFee/RightButton");
  Press(std::string(kOnline) + "PlayerCount/FourPlayerButton");
  EXPECT_EQ(Menu()->selectedNumPlayers, 4);
  EXPECT_EQ(Fee(), "500");
  EXPECT_EQ(Prize(), "2000");
  EXPECT_FALSE(Interactable("PlayerCount/FourPlayerButton"));
  EXPECT_TRUE(Interactable("PlayerCount/TwoPlayerButton"));
  Press(std::string(kOnline) + "EntryFee/LeftButton");
  EXPECT_EQ(Prize(), "400");
  Press(std::string(kOnline) + "PlayerCount/TwoPlayerButton");
  EXPECT_EQ(Fee(), "100");
  EXPECT_EQ(Prize(), "200");

  // The colour comes from the carousel, as in the other set-ups.
  EXPECT_EQ(Menu()->selectedColor, "R");
  Press(std::string(kOnline) + "Carousel/Yellow");
  EXPECT_EQ(Menu()->selectedColor, "Y");
  Object(std::string(kOnline) + "Carousel")->GetComponent<Scrollbar>()->set_value(0.5f);
  EXPECT_EQ(Menu()->selectedColor, "B");
}

TEST_F(PublicTableTest, ABalanceBelowTheFeeIsToldWithoutAClickAndNothingIsAsked) {
  struct Case {
    const char* coins;
    const char* alert;
    int clicks;
  } cases[] = {{"99", OnlineMultiMenuController::kNotEnoughCoins, 0},
               {"", OnlineMultiMenuController::kNotEnoughCoins, 0},
               {"lots", OnlineMultiMenuController::kNotEnoughCoins, 0},
               // Equal passes the check; with the connection down the player is told so instead.
               {"100", OnlineMultiMenuController::kNoConnection, 1},
               {"2000", OnlineMultiMenuController::kNoConnection, 1}};
  Open(std::string(kMenu) + "OnlineButton");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    Database::Ensure().PutString(Key::COIN, c.coins);
    PopupManager::reference->ClosePopup();
    t.audio().played.clear();
    t.log().Clear();
    Press(std::string(kOnline) + "PlayButton");
    EXPECT_EQ(Alert(), c.alert);
    EXPECT_EQ(Clicks(), c.clicks);
    EXPECT_FALSE(t.log().Contains("req_create_table")) << "nothing reaches the client";
  }
}

TEST_F(PublicTableTest, EachReportRedrawsTheSeatsOfItsLayout) {
  Report(TableReport("W", 4, {{"31", "Bea", "4"}, {"7", "Ann", "3"}}));
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(Shown(std::string(kPanel) + "FourPlayerPanel"));
  EXPECT_FALSE(Shown(std::string(kPanel) + "TwoPlayerPanel"));
  EXPECT_TRUE(Shown(std::string(kPanel) + "CloseButton"));
  EXPECT_EQ(TextAt(std::string(kPanel) + "EntryFee/Text"), "Entry Amount : 500");
  const char* names[] = {"Bea", "Ann", "Searching", "Searching"};
  const char* levels[] = {"4", "3", "0", "0"};
  for (int seat = 0; seat < 4; ++seat) {
    SCOPED_TRACE(seat);
    EXPECT_EQ(TextAt(Seat("FourPlayerPanel", seat, "Name")), names[seat]);
    EXPECT_EQ(TextAt(Seat("FourPlayerPanel", seat, "LevelBadge/XPLevel")), levels[seat]);
    EXPECT_EQ(Shown(Seat("FourPlayerPanel", seat, "PictureFrame/Searching")), seat >= 2);
    EXPECT_EQ(Object(Seat("FourPlayerPanel", seat, "PictureFrame/Picture"))->GetComponent<Image>()->sprite,
              Panel()->defaultImage);
  }
  EXPECT_FALSE(Shown(std::string(kPanel) + "GameStartText"));

  // Bea left: Ann moves to the first seat and the second is searching again.
  Report(TableReport("W", 4, {{"7", "Ann", "3"}}));
  EXPECT_EQ(TextAt(Seat("FourPlayerPanel", 0, "Name")), "Ann");
  EXPECT_EQ(TextAt(Seat("FourPlayerPanel", 1, "Name")), "Searching");
  EXPECT_TRUE(Shown(Seat("FourPlayerPanel", 1, "PictureFrame/Searching")));

  Report(TableReport("W", 2, {{"7", "Ann", "3"}}, "60", kMe, "100"));
  EXPECT_TRUE(Shown(std::string(kPanel) + "TwoPlayerPanel"));
  EXPECT_FALSE(Shown(std::string(kPanel) + "FourPlayerPanel"));
  EXPECT_EQ(TextAt(Seat("TwoPlayerPanel", 0, "Name")), "Ann");
  EXPECT_EQ(TextAt(Seat("TwoPlayerPanel", 1, "Name")), "Searching");
  EXPECT_EQ(TextAt(std::string(kPanel) + "EntryFee/Text"), "Entry Amount : 100");

  // A report that is no JSON changes nothing.
  Report("{\"status\":\"1\",\"result\":");
  EXPECT_EQ(TextAt(Seat("TwoPlayerPanel", 0, "Name")), "Ann");
}

TEST_F(PublicTableTest, TheCountdownShowsMinutesAndSecondsFromEachReportAndLeavesTheTableAtZero) {
  struct Case {
    float seconds;
    const char* shown;
  } cases[] = {{127.4f, "02 : 07"}, {60, "01 : 00"}, {59.99f, "00 : 59"}, {0.5f, "00 : 00"},
               {3661, "01 : 01"},   {-2, "00 : 00"}};
  for (const Case& c : cases) EXPECT_EQ(MatchMakingPanelController::FormatTime(c.seconds), c.shown) << c.seconds;

  Report(TableReport("W", 2, {{"7", "Ann", "3"}}, "30"));
  t.RunFor(0.2);
  EXPECT_EQ(TextAt(std::string(kPanel) + "Timer"), "00 : 29");
  t.RunFor(20);
  EXPECT_EQ(TextAt(std::string(kPanel) + "Timer"), "00 : 09");
  // Someone joined and left: the server's time counts again.
  Report(TableReport("W", 2, {{"7", "Ann", "3"}}, "45"));
  t.RunFor(0.2);
  EXPECT_EQ(TextAt(std::string(kPanel) + "Timer"), "00 : 44");
  t.log().Clear();
  t.RunFor(44.5);
  EXPECT_TRUE(PanelShown());
  t.RunFor(0.5);
  EXPECT_FALSE(PanelShown()) << "at zero the player leaves the table";
  EXPECT_FALSE(Panel()->canStart);
  EXPECT_TRUE(t.log().Contains("req_leave_table"));
  t.log().Clear();
  t.RunFor(5);
  EXPECT_FALSE(t.log().Contains("req_leave_table")) << "one leave";
}

TEST_F(PublicTableTest, TheCloseButtonLeavesTheTable) {
  Report(TableReport("W", 2, {{"7", "Ann", "3"}}, "30"));
  t.RunFor(0.5);
  t.audio().played.clear();
  t.log().Clear();
  Press(std::string(kPanel) + "CloseButton");
  t.RunFor(0.5);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Clicks(), 1);
  EXPECT_TRUE(t.log().Contains("req_leave_table"));
  t.log().Clear();
  t.RunFor(31);
  EXPECT_FALSE(t.log().Contains("req_leave_table")) << "the countdown stopped with the leave";
}

TEST_F(PublicTableTest, ACompleteTableWaitsForTheStartWithNeitherCountdownNorWayOut) {
  Report(TableReport("W", 2, {{"31", "Bea", "4"}}, "10"));
  Report(TableReport("C", 2, {{"31", "Bea", "4"}, {"7", "Ann", "3"}}, "0"));
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(TextAt(std::string(kPanel) + "GameStartText"), "Game will be starting soon.....");
  EXPECT_FALSE(Shown(std::string(kPanel) + "Timer"));
  EXPECT_FALSE(Shown(std::string(kPanel) + "CloseButton"));
  EXPECT_EQ(TextAt(Seat("TwoPlayerPanel", 1, "Name")), "Ann");
  t.log().Clear();
  t.RunFor(15);
  EXPECT_TRUE(PanelShown()) << "nothing times out while the start is awaited";
  EXPECT_FALSE(t.log().Contains("req_leave_table"));
  EXPECT_FALSE(t.log().Contains("Starting Game")) << "Bea, whom the server named, starts the match";
}

TEST_F(PublicTableTest, TheNamedPlayerAsksForTheStartFiveSecondsAfterTheTableFilled) {
  // The named player's first report is already complete: no slide-in, the start still goes out.
  Report(TableReport("C", 2, {{"7", "Ann", "3"}, {"31", "Bea", "4"}}, "0", kMe));
  t.RunFor(0.5);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(TextAt(std::string(kPanel) + "GameStartText"), "Game will be starting soon.....");
  EXPECT_TRUE(t.log().Contains("Invoking Start Game"));
  t.RunFor(4.4);
  EXPECT_FALSE(t.log().Contains("Starting Game"));
  t.RunFor(0.2);
  EXPECT_TRUE(t.log().Contains("Starting Game"));
  EXPECT_TRUE(t.log().Contains("StartGameEmit -> Asking server to start game"));
}

TEST_F(PublicTableTest, ATableTheServerClosesUnfilledSlidesThePanelOutWithANotice) {
  Report(TableReport("W", 4, {{"7", "Ann", "3"}}, "20"));
  t.RunFor(0.5);
  Report(TableReport("E", 4, {{"7", "Ann", "3"}}, "0"));
  t.RunFor(0.5);
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(Panel()->canStart);
  EXPECT_EQ(Alert(), MatchMakingPanelController::kTableClosed);
}

}  // namespace
}  // namespace qp::test
