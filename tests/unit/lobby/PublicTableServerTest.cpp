// The public-table menu and its matchmaking panel against the reference server: the balance check in
// front of a real table, the seats with the pictures downloaded through the picture cache, the leave at
// the end of the countdown, and a complete table where only the player the server names asks for the
// start, 5 seconds later. The other player at the table is a guest of its own on a Socket.IO
// connection of its own (ServerPeer).

#include <gtest/gtest.h>

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "LobbyServerFixture.h"
#include "backend/WebCacheManager.h"
#include "engine/Animator.h"
#include "engine/ui/Image.h"
#include "online/MatchMakingPanelController.h"

namespace qp::test {
namespace {

constexpr const char* kOnline = "MainMenuCanvas/OnlinePanel/Card/";
constexpr const char* kPanel = "MainMenuCanvas/MatchMakingPanel/Card/";

class PublicTableServerTest : public LobbyServerFixture {
 protected:
  void SetUp() override {
    // The server never starts a full table by itself within a test.
    serverSettings = {{"QUILLOP_TABLE_START_SECONDS", "120"}, {"QUILLOP_TABLE_PENDING_SECONDS", "30"}};
    LobbyServerFixture::SetUp();
  }
  // The game's player in the menu with the game server connected.
  void Arrive() {
    ConnectGameServer();
    LogInAsGuest();
  }
  void AskForATable() {
    Open(std::string(kMenu) + "OnlineButton");
    Press(std::string(kOnline) + "PlayButton");
  }
  bool PanelShown() {
    return Object("MainMenuCanvas/MatchMakingPanel")->GetComponent<Animator>()->currentState() == "Shown";
  }
  bool Logged(const std::string& fragment) { return t.log().Contains(fragment); }
  std::string Seat(int seat, const char* part) {
    return std::string(kPanel) + "TwoPlayerPanel/Seat" + std::to_string(seat) + "/" + part;
  }
  // The seat shows a downloaded picture rather than the empty seat's.
  bool PictureArrived(int seat) {
    Image* picture = Object(Seat(seat, "PictureFrame/Picture"))->GetComponent<Image>();
    return picture->sprite && picture->sprite != MatchMakingPanelController::Instance->defaultImage &&
           picture->sprite->texture && picture->sprite->texture->width() > 1;
  }
};

TEST_F(PublicTableServerTest, ABalanceOneCoinShortIsRefusedAndAnEqualOneSeatsThePlayer) {
  Arrive();
  Database::Ensure().PutString(Key::COIN, "99");
  AskForATable();
  EXPECT_EQ(Alert(), "Sorry, not enough coins !");
  Settle(1);
  EXPECT_FALSE(Logged("The Response of Create Table")) << "nothing was asked";

  Database::Ensure().PutString(Key::COIN, "100");
  Press(std::string(kOnline) + "PlayButton");
  ASSERT_TRUE(Until([&] { return PanelShown(); })) << server->Output();
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(TextAt(Seat(0, "Name")), Stored(Key::USER_NAME));
  EXPECT_EQ(TextAt(Seat(0, "LevelBadge/XPLevel")), "1");
  EXPECT_EQ(TextAt(Seat(1, "Name")), "Searching");
  EXPECT_EQ(TextAt(std::string(kPanel) + "EntryFee/Text"), "Entry Amount : 100");
  ASSERT_TRUE(Until([&] { return PictureArrived(0); })) << "the player's picture";
  EXPECT_TRUE(GWebUtility::WebCacheManager::Instance()->IsUrlExist(Stored(Key::USER_IMAGE)))
      << "downloaded through the picture cache";
  EXPECT_FALSE(Loading::Instance->isShown());
}

TEST_F(PublicTableServerTest, WhenTheCountdownEndsThePlayerLeavesTheTableOnTheServer) {
  Arrive();
  AskForATable();
  ASSERT_TRUE(Until([&] { return PanelShown(); }));
  EXPECT_EQ(TextAt(std::string(kPanel) + "Timer").substr(0, 5), "00 : ") << "thirty seconds at most";
  // Time runs fast here: the countdown is the game's, the server's clock allows it 2 s more.
  for (int i = 0; i < 31 * 10; ++i) t.Frame(0.1);
  ASSERT_TRUE(Until([&] { return Logged("The Response of Leave Room"); })) << server->Output();
  EXPECT_FALSE(PanelShown());
  // The table is gone: the next player sits alone at a new one.
  auto peer = Peer();
  peer->Emit("req_create_table", {{"table_type", "2"}, {"color_code", "R"}, {"entry_fee", "100"}});
  ASSERT_TRUE(Until([&] { return peer->Count("res_create_table") == 1; }));
  EXPECT_EQ(peer->Last("res_create_table")["result"]["players"].size(), 1u);
  EXPECT_EQ(Alert(), "") << "no closed-table notice for a player who left";
}

TEST_F(PublicTableServerTest, OnlyThePlayerTheServerNamesAsksForTheStartFiveSecondsAfterTheTableFilled) {
  Arrive();
  auto peer = Peer();

  // The game's player sits first, so the server names them.
  AskForATable();
  ASSERT_TRUE(Until([&] { return PanelShown(); }));
  peer->Emit("req_create_table", {{"table_type", "2"}, {"color_code", "B"}, {"entry_fee", "100"}});
  ASSERT_TRUE(Until([&] { return Logged("Invoking Start Game"); })) << server->Output();
  const double filled = t->time().time;
  EXPECT_EQ(TextAt(std::string(kPanel) + "GameStartText"), "Game will be starting soon.....");
  EXPECT_FALSE(Shown(std::string(kPanel) + "CloseButton"));
  EXPECT_FALSE(Shown(std::string(kPanel) + "Timer"));
  EXPECT_EQ(TextAt(Seat(1, "Name")), peer->name);
  ASSERT_TRUE(Until([&] { return PictureArrived(1); })) << "the other player's picture";
  ASSERT_TRUE(Until([&] { return peer->Count("res_game_start") == 1; }, std::chrono::seconds(20))) << server->Output();
  EXPECT_GE(t->time().time - filled, 5.0);
  EXPECT_TRUE(Logged("Starting Game"));
  const auto start = peer->Last("res_game_start")["result"];
  EXPECT_EQ(start["game_players"].size(), 2u);
  EXPECT_EQ(start["game_players"][0]["player_id"], Stored(Key::USER_ID)) << "the named player has turn 1";
}

TEST_F(PublicTableServerTest, APlayerWhoFillsSomeoneElsesTableWaitsForThatPlayersStart) {
  Arrive();
  auto peer = Peer();
  peer->Emit("req_create_table", {{"table_type", "2"}, {"color_code", "R"}, {"entry_fee", "100"}});
  ASSERT_TRUE(Until([&] { return peer->Count("res_create_table") == 1; }));

  AskForATable();
  ASSERT_TRUE(Until([&] { return PanelShown(); })) << server->Output();
  EXPECT_EQ(TextAt(Seat(0, "Name")), peer->name);
  EXPECT_EQ(TextAt(std::string(kPanel) + "GameStartText"), "Game will be starting soon.....");
  EXPECT_FALSE(Shown(std::string(kPanel) + "CloseButton"));
  Settle(6);
  EXPECT_FALSE(Logged("Starting Game")) << "the server named the other player";
  EXPECT_FALSE(Logged("The Response of Game Start"));

  peer->Emit("req_game_start", {{"game_id", peer->Last("res_create_table")["result"]["game_id"]}});
  ASSERT_TRUE(Until([&] { return Logged("The Response of Game Start"); })) << server->Output();
}

}  // namespace
}  // namespace qp::test
