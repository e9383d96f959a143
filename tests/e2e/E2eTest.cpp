// The whole game as a player meets it: the real program, run headless by a UI script, against the
// reference server on a free port. The game is pointed at the server exactly as a player would point it
// at another one: a copy of the resources with the backend's address changed, and the game-server
// address given with --set. Screenshots of each scenario are kept in the build folder
// (artifacts/e2e/<scenario>/).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/ReferenceServer.h"
#include "support/TempDir.h"

extern char** environ;

namespace qp::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The dice of a short match against the computer that the human wins without ever choosing a token:
// each token leaves spawn on a six and walks home on fives and a one while the computer's ones keep it
// in spawn.
std::string ShortWinningMatch() {
  std::string dice;
  for (int token = 0; token < 4; ++token) {
    dice += "6,";
    for (int i = 0; i < 11; ++i) dice += "5,1,";
    dice += "1,";
  }
  dice.pop_back();
  return dice;
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    server = ReferenceServer::Start({}, &error);
    ASSERT_TRUE(server) << error;
    // The game's resources, pointed at this server.
    fs::copy(QUILLOP_RESOURCE_DIR, resources.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::path config = resources.path() / "Configuration" / "Configuration.json";
    auto doc = nlohmann::ordered_json::parse(ReadAll(config));
    doc["API"]["DOMAIN"] = server->apiBase();
    std::ofstream(config, std::ios::trunc) << doc.dump(2);
  }

  // Runs the game with a script; returns its exit status, with its output in `output`.
  int Play(const std::string& script, const std::string& scenario, std::vector<std::string> extra = {}) {
    fs::path artifacts = fs::path(QUILLOP_ARTIFACT_DIR) / scenario;
    fs::create_directories(artifacts);
    std::vector<std::string> args = {QUILLOP_GAME_BINARY, "--data-dir", (data.path() / "game").string(), "--resources",
                                     resources.path().string(), "--set", "gameServerUrl=" + server->url(), "--script",
                                     (fs::path(QUILLOP_E2E_SCRIPTS) / script).string(), "--output", artifacts.string(),
                                     "--speed", "8", "--window", "540x960"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    fs::path log = data.path() / (scenario + ".log");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      output = "could not start " + args[0];
      return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    output = ReadAll(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The game's stored preferences, as the file on disk holds them.
  nlohmann::json Preferences() { return nlohmann::json::parse(ReadAll(data.path() / "game" / "prefs.json"), nullptr, false); }

  std::unique_ptr<ReferenceServer> server;
  TempDir resources{"quillop-e2e-resources"};
  TempDir data{"quillop-e2e"};
  std::string output;
};

// The last lines of the game's output, for a failure message.
std::string Tail(const std::string& text, std::size_t lines = 40) {
  std::size_t pos = text.size();
  for (std::size_t n = 0; n < lines && pos > 0; ++n) pos = text.rfind('\n', pos - 1);
  return pos == std::string::npos ? text : text.substr(pos);
}

// The script ends on the profile, whose statistics (fetched from the backend) count the win.
TEST_F(EndToEnd, GuestLogsInPlaysTheComputerOnBlueWinsAndReturnsToTheMenu) {
  ASSERT_EQ(Play("guest_pvm.txt", "guest_pvm", {"--dice", ShortWinningMatch()}), 0) << Tail(output);
}

TEST_F(EndToEnd, PassAndPlayWithThreeUnnamedPlayers) {
  ASSERT_EQ(Play("pass_and_play.txt", "pass_and_play"), 0) << Tail(output);
}

TEST_F(EndToEnd, MutedSoundStaysMutedAfterARestartAndLogoutReturnsToLogin) {
  ASSERT_EQ(Play("settings_mute.txt", "settings_mute"), 0) << Tail(output);
  auto prefs = Preferences();
  ASSERT_TRUE(prefs.is_object());
  EXPECT_EQ(prefs["QP_MutedSFX"]["i"], 1);
  ASSERT_EQ(Play("settings_still_muted.txt", "settings_still_muted"), 0) << Tail(output);
}

// The reference server checks the store's receipt and the video's reward token before it pays.
TEST_F(EndToEnd, AGuestCollectsTheBonusBuysAPackWatchesAVideoSpinsAndChoosesABoard) {
  ASSERT_EQ(Play("economy_tour.txt", "economy_tour"), 0) << Tail(output);
  auto prefs = Preferences();
  ASSERT_TRUE(prefs.is_object());
  EXPECT_EQ(prefs["SelectedBackground"]["i"], 1);
  EXPECT_NE(output.find("Spawing Background 1"), std::string::npos) << "the next match lies on it";
  EXPECT_NE(output.find("Gameplay Banner Ad Load Successfull"), std::string::npos);
}

}  // namespace
}  // namespace qp::test
