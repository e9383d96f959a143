// The friends' screens without a server: the room panel drawn from the game server's room events as
// each player sees them (the seats, the start button, the leaves), room codes as typed and as shown,
// and the checks on the social friend list before it reaches the backend.

#include <gtest/gtest.h>

#include <SDL.h>

#include "LobbyFixture.h"
#include "backend/FacebookController.h"
#include "engine/Animator.h"
#include "online/OnlineVFriendsMenuController.h"
#include "online/PrivateRoomPanelController.h"
#include "shell/Settings.h"

namespace qp::test {
namespace {

constexpr const char* kRoom = "MainMenuCanvas/PrivateRoomPanel/Card/";

// A room event: its code, fee and maker, and the players in it.
std::string RoomEvent(const std::string& creator, std::vector<std::pair<std::string, std::string>> players) {
  std::string list;
  for (const auto& [id, name] : players) {
    list += std::string(list.empty() ? "" : ",") + R"({"user_id":")" + id + R"(","first_name":")" + name +
            R"(","user_image":""})";
  }
  return R"({"status":"1","result":{"game_id":"p-1","game_code":"KQ7M4P","room_name":"Den","entry_fee":"500",)"
         R"("player_id":")" + creator + R"(","players":[)" + list + "]}}";
}

class FriendsScreensTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    settings->Set("storePageUrl", "https://quillop.example/store");
    settings->Set("socialPageUrl", "https://quillop.example/social");
    t->services().Provide<Settings>(settings);
    OpenMenu(LoginType::GUEST);
    Database::Ensure().PutString(Key::USER_ID, "12");
    Database::Ensure().PutString(Key::ROOM_NAME, "Den");
  }
  PrivateRoomPanelController& Room() { return *PrivateRoomPanelController::Instance; }
  std::string State() { return Object("MainMenuCanvas/PrivateRoomPanel")->GetComponent<Animator>()->currentState(); }
  // The names in the seats, in order; "+" for a seat with its invite button.
  std::vector<std::string> Seats() {
    std::vector<std::string> seats;
    for (int i = 0; i < 3; ++i) {
      const std::string seat = std::string(kRoom) + "Seat" + std::to_string(i) + "/";
      seats.push_back(Shown(seat + "AddButton") ? "+" : TextAt(seat + "Holder/Name"));
    }
    return seats;
  }
  bool StartShown() { return Shown(std::string(kRoom) + "StartButton"); }

  std::shared_ptr<Settings> settings = std::make_shared<Settings>();
};

using Strings = std::vector<std::string>;

TEST_F(FriendsScreensTest, EachPlayerSeesTheOthersButNeverThemselvesAndOnlyTheMakerMayStart) {
  // The maker (12) opens the room alone.
  Room().ShowMenu(RoomEvent("12", {{"12", "Ann"}}));
  t.RunFor(0.5);
  EXPECT_EQ(State(), "Shown");
  EXPECT_EQ(TextAt(std::string(kRoom) + "CodeBox/Code"), "KQ7 M4P");
  EXPECT_EQ(TextAt(std::string(kRoom) + "EntryFee/Text"), "ROOM ENTRY FEE | 500");
  EXPECT_EQ(TextAt(std::string(kRoom) + "Title"), "Den");
  EXPECT_EQ(Stored(Key::GAME_CODE), "KQ7M4P");
  EXPECT_EQ(Seats(), (Strings{"+", "+", "+"}));
  EXPECT_FALSE(StartShown());

  Room().SetPublicProfileHolderData(RoomEvent("12", {{"12", "Ann"}, {"17", "Ben"}, {"19", "Cy"}}));
  EXPECT_EQ(Seats(), (Strings{"Ben", "Cy", "+"}));
  EXPECT_TRUE(StartShown());
  EXPECT_EQ(Room().userId, (std::vector<int>{12, 17, 19}));

  // Ben leaves: Cy moves up; then Cy leaves and the maker is alone again.
  Room().PlayerLeave(17, RoomEvent("12", {{"12", "Ann"}, {"19", "Cy"}}));
  EXPECT_EQ(Seats(), (Strings{"Cy", "+", "+"}));
  EXPECT_TRUE(StartShown());
  Room().PlayerLeave(19, RoomEvent("12", {{"12", "Ann"}}));
  EXPECT_EQ(Seats(), (Strings{"+", "+", "+"}));
  EXPECT_FALSE(StartShown());
  EXPECT_EQ(State(), "Shown");

  // A list with an ID that is no integer is not drawn.
  Room().SetPublicProfileHolderData(RoomEvent("12", {{"12", "Ann"}, {"x7", "Eve"}}));
  EXPECT_EQ(Seats(), (Strings{"+", "+", "+"}));
  EXPECT_TRUE(t.log().Contains("SetPublicProfileHolderData -> user_id = \"x7\", seats not drawn"));
}

TEST_F(FriendsScreensTest, AJoinersPanelClosesOnItsOwnLeaveAndOnTheMakersWithASay) {
  struct Case {
    const char* what;
    int leaver;
    const char* alert;
  } cases[] = {
      {"the joiner's own leave", 12, ""},
      {"the maker's leave", 31, PrivateRoomPanelController::kRoomClosed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PopupManager::reference->ClosePopup();
    Room().ShowMenu(RoomEvent("31", {{"31", "Kai"}, {"12", "Ann"}}));
    t.RunFor(0.5);
    EXPECT_EQ(Seats(), (Strings{"Kai", "+", "+"}));
    EXPECT_FALSE(StartShown());
    // The leave button asks; the panel waits for the server's word.
    Press(std::string(kRoom) + "LeaveButton");
    t.RunFor(0.5);
    EXPECT_EQ(State(), "Shown");
    Room().PlayerLeave(c.leaver, c.leaver == 12 ? RoomEvent("31", {{"31", "Kai"}}) : RoomEvent("31", {}));
    t.RunFor(0.5);
    EXPECT_EQ(State(), "Hidden");
    EXPECT_EQ(Alert(), c.alert);
  }
}

TEST_F(FriendsScreensTest, RoomCodesAreSentWithoutSpacesOrDashesInCapitalsAndShownInTwoGroups) {
  const struct {
    const char* typed;
    const char* sent;
  } codes[] = {
      {"KQ7M4P", "KQ7M4P"}, {" kq7 m4p ", "KQ7M4P"}, {"kq7-m4p", "KQ7M4P"}, {"K Q 7\tM-4-P", "KQ7M4P"},
      {"", ""},           {"k\xC3\xB6", "K\xC3\xB6"},  // only ASCII letters change case
  };
  for (const auto& c : codes) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(OnlineVFriendsMenuController::NormalisedRoomCode(c.typed), c.sent);
  }
  EXPECT_EQ(PrivateRoomPanelController::ReadableCode("KQ7M4P"), "KQ7 M4P");
  EXPECT_EQ(PrivateRoomPanelController::ReadableCode("KQ7M4PX2"), "KQ7 M4P X2");
}

TEST_F(FriendsScreensTest, TheFriendListIsBoundedAndOnlySocialIdsReachTheBackend) {
  std::size_t dropped = 0;
  const std::vector<std::string> offered = {"ls-1",      "bad id",  "ls-2", "ls-1", "me", std::string(129, 'a'), "",
                                            "a.b_c-D9", "x,y",     "ls-3\xC3\xA9"};
  EXPECT_EQ(FacebookController::AcceptedFriendIds(offered, "me", &dropped), (Strings{"ls-1", "ls-2", "a.b_c-D9"}));
  EXPECT_EQ(dropped, 7u);

  std::vector<std::string> many;
  for (std::size_t i = 0; i < FacebookController::kMaxFriends + 5; ++i) many.push_back("f" + std::to_string(i));
  const Strings kept = FacebookController::AcceptedFriendIds(many, "me", &dropped);
  EXPECT_EQ(kept.size(), FacebookController::kMaxFriends);
  EXPECT_EQ(kept.back(), "f" + std::to_string(FacebookController::kMaxFriends - 1)) << "the first ones, in order";
  EXPECT_EQ(dropped, 5u);
}

TEST_F(FriendsScreensTest, TheSocialRowOpensTheStoreAndSocialPagesAndSharesTheInvitation) {
  const std::string store = "https://quillop.example/store", page = "https://quillop.example/social";
  // A guest sees all three: the social button is only a link to the page.
  for (const char* button : {"RateButton", "PageButton", "ShareButton"}) {
    EXPECT_TRUE(Shown(std::string("MainMenuCanvas/SocialMenu/") + button)) << button;
  }
  Press("MainMenuCanvas/SocialMenu/RateButton");
  Press("MainMenuCanvas/SocialMenu/PageButton");
  EXPECT_EQ(device->openedUrls, (Strings{store, page}));

  // The share sheet of this desktop: the clipboard of SDL's video.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  Press("MainMenuCanvas/SocialMenu/ShareButton");
  char* clipboard = SDL_GetClipboardText();
  EXPECT_EQ(std::string(clipboard), "Download Quillop and play with me - " + store);
  SDL_free(clipboard);
  EXPECT_EQ(TextAt("ShareCanvas/ShareNotice/Title"), "Copied to the clipboard");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace qp::test
