// The weekly leaderboard as the missions panel reads it from the backend's answers (a loopback server
// answering what each case needs): the days until new missions, the new-missions notice at the start
// of a week, the player's own row, and an answer that is no leaderboard.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/BackendServices.h"
#include "backend/Configuration.h"
#include "engine/ui/Image.h"
#include "shell/Loading.h"
#include "support/ReferenceServer.h"
#include "unit/backend/LoopbackServer.h"
#include "unit/lobby/LobbyFixture.h"

namespace qp::test {
namespace {

const std::string kPanel = std::string(kMenu) + "MissionsPanel/Card/";
const std::string kRows = kPanel + "Leaderboard/Viewport/Rows/";

class MissionsTest : public LobbyFixture {
 protected:
  // The main menu of player 77 against a backend whose leaderboard call answers `answer`.
  void OpenMenuAnswering(const std::string& answer) {
    board = std::make_unique<LoopbackServer>([answer](const HttpExchange&) { return Reply::Text(answer); });
    device->networkReachable = true;
    backend::InstallHttpClient(t.engine(), {});
    GameObject* config = GameObject::Create("Configuration");
    t->DontDestroyOnLoad(config);
    config->AddComponent<Configuration>()->SetConfiguration(
        {{"API", {{"DOMAIN", board->Url("/api/")}, {"LEADERBOARD", "leaderboard"}}}});
    Database::Ensure().PutString(Key::USER_ID, "77");
    OpenMenu(LoginType::GUEST);
    ASSERT_TRUE(StepFramesUntil(t.engine(), [&] { return !board->requests().empty() && !Loading::Instance->isShown(); }));
  }
  static std::string Board(const char* status, const char* days, const char* rows) {
    return std::string(R"({"status":")") + status + R"(","rem_week_days":")" + days + R"(","result":[)" + rows + "]}";
  }

  std::unique_ptr<LoopbackServer> board;
};

TEST_F(MissionsTest, TheDaysLeftCountTodayAndTheFirstDayOfAWeekBringsTheNotice) {
  struct Case {
    const char* remWeekDays;
    const char* shown;
    bool notice;
  } cases[] = {{"6", "New missions in 7 days", true}, {"0", "New missions in 1 days", false},
               {"3", "New missions in 4 days", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remWeekDays);
    t.Restart();
    Boot();
    OpenMenuAnswering(Board("1", c.remWeekDays, ""));
    EXPECT_EQ(Shown("RewardCanvas/NewMissions"), c.notice);
    if (c.notice) {
      Press("RewardCanvas/NewMissions/Card/OkButton");
    }
    Open(std::string(kMenu) + "Dock/MissionsButton");
    EXPECT_EQ(TextAt(kPanel + "DaysPill/DaysLeft"), c.shown);
    EXPECT_TRUE(Shown(kPanel + "NoLeaderboard")) << "nobody on it";
    EXPECT_EQ(TextAt(kPanel + "Missions/Text"), "") << "a guest has no missions";
  }
}

TEST_F(MissionsTest, RowsFollowTheAnswersOrderAndThePlayersOwnRowStandsOut) {
  OpenMenuAnswering(Board("1", "2",
                          R"({"user_id":"12","user_full_name":"Bo","user_image":""},)"
                          R"({"user_id":"77","user_full_name":"Ann","user_image":""},)"
                          R"({"user_id":"5","user_full_name":"Cy","user_image":""},)"
                          R"({"user_id":"9","user_full_name":"Di","user_image":""})"));
  Open(std::string(kMenu) + "Dock/MissionsButton");
  const char* names[] = {"Bo", "Ann", "Cy", "Di"};
  for (int i = 0; i < 4; ++i) {
    const std::string row = kRows + "Row" + std::to_string(i);
    EXPECT_EQ(TextAt(row + "/Rank"), std::to_string(i + 1));
    EXPECT_EQ(TextAt(row + "/Name"), names[i]);
    EXPECT_EQ(Object(row)->GetComponent<Image>()->outline, i == 1 ? 4 : 0) << "only the player's own row";
  }
  EXPECT_FALSE(Shown(kRows + "Row3/Crown"));
  EXPECT_FALSE(Shown(kPanel + "NoLeaderboard"));

  // Opened again, the panel makes its rows afresh.
  Press(kPanel + "CloseButton");
  t.RunFor(0.5);
  Open(std::string(kMenu) + "Dock/MissionsButton");
  t.Frame();
  EXPECT_EQ(Object(kRows)->transform()->children().size(), 4u);
}

TEST_F(MissionsTest, AnAnswerThatIsNoLeaderboardLeavesItEmptyAndTheDaysAsTheyWere) {
  OpenMenuAnswering(Board("0", "6", R"({"user_id":"12","user_full_name":"Bo","user_image":""})"));
  EXPECT_FALSE(Shown("RewardCanvas/NewMissions"));
  Open(std::string(kMenu) + "Dock/MissionsButton");
  EXPECT_EQ(TextAt(kPanel + "DaysPill/DaysLeft"), "New missions in 0 days");
  EXPECT_TRUE(Shown(kPanel + "NoLeaderboard"));
  EXPECT_FALSE(Shown(kRows + "Row0"));
}

}  // namespace
}  // namespace qp::test
