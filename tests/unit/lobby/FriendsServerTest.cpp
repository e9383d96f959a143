// Playing with friends against the reference server: a private room made from the menu, shared and
// joined by its code, started only by its maker once another player is in; a room joined by code, left
// by the joiner and closed by its maker; codes the server does not know; and buddies and challenges:
// the banners, the pending lists answered from the buddy menu, a challenge sent from the buddy list
// and one accepted from the banner. The other player is a guest on a connection of its own
// (ServerPeer).

#include <gtest/gtest.h>

#include <SDL.h>

#include <regex>

#include "LobbyServerFixture.h"
#include "engine/Animator.h"
#include "match/GameManager.h"
#include "match/MatchServerTarget.h"
#include "online/PrivateRoomPanelController.h"

namespace qp::test {
namespace {

constexpr const char* kRoomMenu = "MainMenuCanvas/PrivateRoomMenu/Card/";
constexpr const char* kRoom = "MainMenuCanvas/PrivateRoomPanel/Card/";
constexpr const char* kBuddies = "MainMenuCanvas/BuddyPanel/Card/";
constexpr const char* kStorePage = "http://127.0.0.1:4321/store";

class FriendsServerTest : public LobbyServerFixture {
 protected:
  void SetUp() override {
    // The clipboard of SDL's video, as the game's window has it.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    LobbyServerFixture::SetUp();
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  // The game's player in the menu with the game server connected.
  void Arrive() {
    ConnectGameServer();
    SocketManager::Instance->targets.match = std::make_shared<MatchServerTarget>();
    Settings* settings = t->services().Get<Settings>();
    settings->Set("storePageUrl", kStorePage);
    LogInAsGuest();
  }
  // The peer waits for its `count`-th event of that name and gives its "result".
  nlohmann::json Await(ServerPeer& peer, const std::string& event, std::size_t count) {
    EXPECT_TRUE(Until([&] { return peer.Count(event) >= count; })) << event << server->Output();
    return peer.Last(event)["result"];
  }
  std::string State(const std::string& panel) {
    return Object("MainMenuCanvas/" + panel)->GetComponent<Animator>()->currentState();
  }
  // The panel has slid in and the pictures it asked for have come (the loading overlay covers it till then).
  bool Settled(const std::string& panel) {
    if (State(panel) != "Shown") return false;
    t.RunFor(0.5);
    return Until([] { return !Loading::Instance->isShown(); });
  }
  bool Logged(const std::string& fragment) { return t.log().Contains(fragment); }
  std::string Seat(int seat, const char* part) { return std::string(kRoom) + "Seat" + std::to_string(seat) + "/" + part; }
  void Type(const std::string& path, const std::string& text) {
    Object(path)->GetComponent<InputField>()->set_text(text);
  }
  void MakeBuddies(ServerPeer& peer) {
    SocketManager::Instance->RequestBuddyEmit(peer.userId);
    Await(peer, "res_buddy_request", 1);
    peer.Emit("req_accept_buddy", {{"from_user_id", Stored(Key::USER_ID)}, {"to_user_id", peer.userId},
                                   {"request_status", "A"}}, false);
    Await(peer, "res_accept_buddy", 1);
  }
};

TEST_F(FriendsServerTest, ARoomIsMadeSharedJoinedByItsCodeAndStartedByItsMakerOnceAnotherPlayerIsIn) {
  Arrive();
  Open(std::string(kMenu) + "PrivateRoomButton");
  Database::Ensure().PutString(Key::COIN, "99");
  Press(std::string(kRoomMenu) + "CreateButton");
  EXPECT_EQ(Alert(), "Sorry, not enough coins !") << "the smallest fee is 100";
  Settle(0.5);
  EXPECT_FALSE(Logged("The Response of Create Private Room")) << "nothing was asked";

  // An empty name makes "Private Room".
  Database::Ensure().PutString(Key::COIN, "100");
  Press(std::string(kRoomMenu) + "CreateButton");
  ASSERT_TRUE(Until([&] { return Settled("PrivateRoomPanel"); })) << server->Output();
  const std::string code = Stored(Key::GAME_CODE);
  ASSERT_TRUE(std::regex_match(code, std::regex("[A-Z2-9]{6}"))) << code;
  EXPECT_EQ(TextAt(std::string(kRoom) + "CodeBox/Code"), code.substr(0, 3) + " " + code.substr(3));
  EXPECT_EQ(TextAt(std::string(kRoom) + "Title"), "Private Room");
  EXPECT_EQ(TextAt(std::string(kRoom) + "EntryFee/Text"), "ROOM ENTRY FEE | 100");
  EXPECT_FALSE(Shown(std::string(kRoom) + "StartButton")) << "nobody else is in";
  for (int seat = 0; seat < 3; ++seat) EXPECT_TRUE(Shown(Seat(seat, "AddButton")));

  // Sharing puts the invitation on the clipboard, and the game says so.
  Press(std::string(kRoom) + "ShareButton");
  char* clipboard = SDL_GetClipboardText();
  EXPECT_EQ(std::string(clipboard), "Join me for a game in Quillop ! My room code is - " + code +
                                        ". Download Quillop - " + kStorePage);
  SDL_free(clipboard);
  EXPECT_EQ(TextAt("ShareCanvas/ShareNotice/Title"), "Copied to the clipboard");

  // A friend types the code as it was read out; the maker sees them and may start.
  auto peer = Peer();
  const std::string spoken = " " + code.substr(0, 3) + " - " + code.substr(3) + " ";
  std::string typed;
  for (char c : spoken) typed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  peer->Emit("req_join_private_table", {{"game_code", typed}, {"color_code", "B"}, {"table_type", "4"}}, false);
  ASSERT_TRUE(Until([&] { return TextAt(Seat(0, "Holder/Name")) == peer->name && Settled("PrivateRoomPanel"); }))
      << server->Output();
  EXPECT_FALSE(Shown(Seat(0, "AddButton")));
  EXPECT_TRUE(Shown(Seat(1, "AddButton")));
  EXPECT_TRUE(Shown(std::string(kRoom) + "StartButton"));

  // The friend leaves: the seat is free again and there is nobody to start with.
  peer->Emit("req_leave_private_table", {{"game_id", Stored(Key::GAME_ID)}});
  ASSERT_TRUE(Until([&] { return Shown(Seat(0, "AddButton")); })) << server->Output();
  EXPECT_FALSE(Shown(std::string(kRoom) + "StartButton"));
  EXPECT_EQ(State("PrivateRoomPanel"), "Shown");

  peer->Emit("req_join_private_table", {{"game_code", code}, {"color_code", "B"}, {"table_type", "4"}}, false);
  ASSERT_TRUE(Until([&] { return Shown(std::string(kRoom) + "StartButton") && Settled("PrivateRoomPanel"); }))
      << server->Output();
  Press(std::string(kRoom) + "StartButton");
  const nlohmann::json start = Await(*peer, "res_game_start", 1);
  EXPECT_EQ(start["game_players"].size(), 2u);
  // The match runs as a match among friends.
  ASSERT_TRUE(Until([&] { return GameManager::reference->GetCurrentGameMode() == GameMode::OnVsFriends; }));
}

TEST_F(FriendsServerTest, AJoinerSeesTheOthersNotThemselvesLeavesOnTheServersWordAndTheMakersLeaveClosesTheRoom) {
  Arrive();
  auto peer = Peer();
  peer->Emit("req_create_private_table",
             {{"table_type", "4"}, {"color_code", "R"}, {"entry_fee", "100"}, {"room_name", "Den"}});
  const std::string code = Await(*peer, "res_create_private_table", 1)["game_code"];

  Open(std::string(kMenu) + "PrivateRoomButton");
  Press(std::string(kRoomMenu) + "Tabs/JoinTab");
  EXPECT_TRUE(Shown(std::string(kRoomMenu) + "JoinButton"));
  EXPECT_FALSE(Shown(std::string(kRoomMenu) + "CreateButton"));
  // Codes the server does not know.
  for (const std::string& wrong : {std::string("ZZZZZZ"), std::string()}) {
    SCOPED_TRACE(wrong);
    Type(std::string(kRoomMenu) + "JoinPanel/RoomCode", wrong);
    Press(std::string(kRoomMenu) + "JoinButton");
    ASSERT_TRUE(Until([&] { return !Alert().empty(); })) << server->Output();
    EXPECT_EQ(Alert(), "Room not found");
  }

  Type(std::string(kRoomMenu) + "JoinPanel/RoomCode", code.substr(0, 3) + "-" + code.substr(3));
  Press(std::string(kRoomMenu) + "JoinButton");
  ASSERT_TRUE(Until([&] { return Settled("PrivateRoomPanel"); })) << server->Output();
  EXPECT_EQ(TextAt(std::string(kRoom) + "Title"), "Den");
  EXPECT_EQ(TextAt(Seat(0, "Holder/Name")), peer->name) << "the maker, and never the joiner";
  EXPECT_TRUE(Shown(Seat(1, "AddButton")));
  EXPECT_FALSE(Shown(std::string(kRoom) + "StartButton")) << "only the maker starts";

  // The joiner's leave closes the panel once the server has said so.
  Press(std::string(kRoom) + "LeaveButton");
  ASSERT_TRUE(Until([&] { return State("PrivateRoomPanel") == "Hidden"; })) << server->Output();
  EXPECT_TRUE(Logged("The JOiner Leave"));
  EXPECT_EQ(Await(*peer, "res_leave_private_table", 1)["user_id"], Stored(Key::USER_ID));

  Press(std::string(kRoomMenu) + "JoinButton");
  ASSERT_TRUE(Until([&] { return Settled("PrivateRoomPanel"); })) << server->Output();
  peer->Emit("req_leave_private_table", {{"game_id", Stored(Key::GAME_ID)}});
  ASSERT_TRUE(Until([&] { return State("PrivateRoomPanel") == "Hidden"; })) << server->Output();
  EXPECT_EQ(Alert(), PrivateRoomPanelController::kRoomClosed);
  EXPECT_TRUE(Logged("The Creator Leave Room"));
  // The code has gone with the room.
  Press(std::string(kRoomMenu) + "JoinButton");
  ASSERT_TRUE(Until([&] { return Alert() == "Room not found"; })) << server->Output();
}

TEST_F(FriendsServerTest, ABuddyRequestShowsItsBannerIsAcceptedFromTheListAndTheBuddyIsChallengedFromTheirs) {
  Arrive();
  auto peer = Peer();
  peer->Emit("req_buddy_request", {{"friend_id", Stored(Key::USER_ID)}}, false);
  ASSERT_TRUE(Until([&] { return Logged("The Response of Buddy Request"); })) << server->Output();
  EXPECT_EQ(TextAt("NoticeCanvas/BuddyRequestBanner/Name"), peer->name);
  Settle(0.5);
  EXPECT_EQ(Object("NoticeCanvas/BuddyRequestBanner")->GetComponent<Animator>()->currentState(), "Shown");
  Settle(3);
  EXPECT_EQ(Object("NoticeCanvas/BuddyRequestBanner")->GetComponent<Animator>()->currentState(), "Hidden");

  Open(std::string(kMenu) + "Dock/BuddiesButton");
  EXPECT_EQ(TextAt(std::string(kBuddies) + "TabTitle"), "Challenges");
  EXPECT_TRUE(Shown(std::string(kBuddies) + "Challenges/Empty"));
  Press(std::string(kBuddies) + "Tabs/RequestsTab");
  EXPECT_EQ(TextAt(std::string(kBuddies) + "TabTitle"), "Buddy Requests");
  const std::string request = std::string(kBuddies) + "Requests/List/Viewport/Rows/Entry0/";
  ASSERT_EQ(TextAt(request + "Name"), peer->name);
  ASSERT_TRUE(Until([] { return !Loading::Instance->isShown(); })) << "the asker's picture came";
  Press(request + "AcceptButton");
  ASSERT_TRUE(Until([&] { return Shown(std::string(kBuddies) + "Requests/Empty"); })) << server->Output();
  EXPECT_FALSE(Shown(request + "Name")) << "the server's answer redrew the list";

  Press(std::string(kBuddies) + "Tabs/BuddiesTab");
  const std::string buddy = std::string(kBuddies) + "Buddies/List/Viewport/Rows/Entry0/";
  ASSERT_TRUE(Until([&] { return TextAt(buddy + "Name") == peer->name && !Loading::Instance->isShown(); }))
      << server->Output();
  EXPECT_EQ(TextAt(buddy + "Level"), "Lvl 1");

  // A challenge costs 500 coins, whatever the room menu offers.
  Database::Ensure().PutString(Key::COIN, "499");
  Press(buddy + "ChallengeButton");
  EXPECT_EQ(Alert(), "Sorry, not enough coins !");
  EXPECT_EQ(State("BuddyPanel"), "Shown");
  Database::Ensure().PutString(Key::COIN, "500");
  Press(buddy + "ChallengeButton");
  t.RunFor(0.5);
  EXPECT_EQ(State("BuddyPanel"), "Hidden");
  ASSERT_TRUE(Until([&] { return Settled("PrivateRoomPanel"); })) << server->Output();
  EXPECT_EQ(TextAt(std::string(kRoom) + "EntryFee/Text"), "ROOM ENTRY FEE | 500");
  const nlohmann::json challenge = Await(*peer, "res_challange_request", 1);
  ASSERT_EQ(challenge["requests"].size(), 1u);
  EXPECT_EQ(challenge["requests"][0]["game_code"], Stored(Key::GAME_CODE));
  EXPECT_EQ(challenge["requests"][0]["from_user_id"], Stored(Key::USER_ID));
}

TEST_F(FriendsServerTest, AChallengeIsAcceptedFromTheListWithTheMenuOpenAndAgainFromTheBanner) {
  Arrive();
  auto peer = Peer();
  MakeBuddies(*peer);
  peer->Emit("req_create_private_table",
             {{"table_type", "4"}, {"color_code", "G"}, {"entry_fee", "500"}, {"room_name", "Private Room"}});
  const std::string code = Await(*peer, "res_create_private_table", 1)["game_code"];
  auto challenge = [&] {
    peer->Emit("req_challange_request", {{"friend_id", Stored(Key::USER_ID)}, {"game_code", code}});
  };

  Open(std::string(kMenu) + "Dock/BuddiesButton");
  challenge();
  const std::string entry = std::string(kBuddies) + "Challenges/List/Viewport/Rows/Entry0/";
  ASSERT_TRUE(Until([&] { return Shown(entry + "Name") && !Loading::Instance->isShown(); })) << server->Output();
  EXPECT_EQ(TextAt(entry + "Name"), peer->name) << "the menu redrew its list";
  EXPECT_EQ(TextAt("NoticeCanvas/ChallengeBanner/Name"), peer->name);
  Press(entry + "AcceptButton");
  ASSERT_TRUE(Until([&] { return Settled("PrivateRoomPanel"); })) << server->Output();
  EXPECT_EQ(State("BuddyPanel"), "Hidden") << "an open room closes the buddy menu";
  EXPECT_EQ(TextAt(Seat(0, "Holder/Name")), peer->name);
  EXPECT_EQ(Await(*peer, "res_join_private_table", 1)["players"][1]["color_code"], "R")
      << "the one who accepts asks for red, whatever the maker holds";

  Press(std::string(kRoom) + "LeaveButton");
  ASSERT_TRUE(Until([&] { return State("PrivateRoomPanel") == "Hidden"; })) << server->Output();
  t.log().Clear();
  challenge();
  // The banner of the first challenge may still be up: this is the second one's.
  ASSERT_TRUE(Until([&] {
    return Logged("The Response of Challenge Request") && Shown("NoticeCanvas/ChallengeBanner/JoinButton") &&
           !Loading::Instance->isShown();
  })) << server->Output();
  t.RunFor(0.5);
  Press("NoticeCanvas/ChallengeBanner/JoinButton");
  t.RunFor(1);
  EXPECT_EQ(Object("NoticeCanvas/ChallengeBanner")->GetComponent<Animator>()->currentState(), "Hidden")
      << "answered, the banner goes before its seconds are over";
  ASSERT_TRUE(Until([&] { return Settled("PrivateRoomPanel"); })) << server->Output();
  EXPECT_EQ(TextAt(Seat(0, "Holder/Name")), peer->name);
  EXPECT_EQ(Await(*peer, "res_join_private_table", 2)["players"].size(), 2u);
}

TEST_F(FriendsServerTest, TheRoomsInviteListChallengesABuddyAndRejectedAnswersLeaveBothListsAsTheyWere) {
  Arrive();
  auto peer = Peer();
  MakeBuddies(*peer);
  Open(std::string(kMenu) + "PrivateRoomButton");
  Press(std::string(kRoomMenu) + "CreateButton");
  ASSERT_TRUE(Until([&] { return Settled("PrivateRoomPanel"); })) << server->Output();

  // An empty seat's invite button lists the buddies; the invitation is a challenge into this room.
  Press(Seat(0, "AddButton"));
  const std::string buddy = std::string(kRoom) + "BuddyList/List/Viewport/Rows/Buddy0/";
  ASSERT_TRUE(Until([&] { return TextAt(buddy + "Name") == peer->name && !Loading::Instance->isShown(); }))
      << server->Output();
  EXPECT_FALSE(Shown(std::string(kRoom) + "BuddyList/List/Viewport/Rows/Buddy1")) << "one buddy, listed once";
  Press(buddy + "InviteButton");
  const nlohmann::json invited = Await(*peer, "res_challange_request", 1);
  ASSERT_EQ(invited["requests"].size(), 1u);
  EXPECT_EQ(invited["requests"][0]["game_code"], Stored(Key::GAME_CODE));
  EXPECT_EQ(TextAt(buddy + "InviteButton/Text"), "INVITED");
  Press(std::string(kRoom) + "BuddyList/BackButton");
  Press(std::string(kRoom) + "LeaveButton");
  ASSERT_TRUE(Until([&] { return State("PrivateRoomPanel") == "Hidden"; })) << server->Output();
  Press(std::string(kRoomMenu) + "CloseButton");
  Settle(0.5);

  // A challenge and a buddy request, each answered NO from the buddy menu: gone from the lists, and
  // nobody in the room or among the buddies because of them.
  t.log().Clear();
  auto other = Peer();
  peer->Emit("req_create_private_table",
             {{"table_type", "4"}, {"color_code", "G"}, {"entry_fee", "500"}, {"room_name", "Private Room"}});
  const std::string code = Await(*peer, "res_create_private_table", 1)["game_code"];
  peer->Emit("req_challange_request", {{"friend_id", Stored(Key::USER_ID)}, {"game_code", code}});
  other->Emit("req_buddy_request", {{"friend_id", Stored(Key::USER_ID)}}, false);
  ASSERT_TRUE(Until([&] { return Logged("The Response of Challenge Request") && Logged("The Response of Buddy Request"); }))
      << server->Output();
  Open(std::string(kMenu) + "Dock/BuddiesButton");
  const std::string challenge = std::string(kBuddies) + "Challenges/List/Viewport/Rows/Entry0/";
  ASSERT_TRUE(Until([&] { return Shown(challenge + "RejectButton") && !Loading::Instance->isShown(); }));
  Press(challenge + "RejectButton");
  ASSERT_TRUE(Until([&] { return Shown(std::string(kBuddies) + "Challenges/Empty"); })) << server->Output();
  EXPECT_EQ(Object("NoticeCanvas/ChallengeBanner")->GetComponent<Animator>()->currentState(), "Hidden")
      << "the banner of the challenge answered goes with it";
  Press(std::string(kBuddies) + "Tabs/RequestsTab");
  const std::string request = std::string(kBuddies) + "Requests/List/Viewport/Rows/Entry0/";
  ASSERT_EQ(TextAt(request + "Name"), other->name);
  ASSERT_TRUE(Until([] { return !Loading::Instance->isShown(); }));
  Press(request + "RejectButton");
  ASSERT_TRUE(Until([&] { return Shown(std::string(kBuddies) + "Requests/Empty"); })) << server->Output();
  Press(std::string(kBuddies) + "Tabs/BuddiesTab");
  const std::string rows = std::string(kBuddies) + "Buddies/List/Viewport/Rows/";
  ASSERT_TRUE(Until([&] { return TextAt(rows + "Entry0/Name") == peer->name && !Loading::Instance->isShown(); }));
  EXPECT_FALSE(Shown(rows + "Entry1")) << "the rejected asker is no buddy";
  EXPECT_FALSE(Logged("The Response of Private Join Room")) << "a rejected challenge joins nothing";
}

}  // namespace
}  // namespace qp::test
