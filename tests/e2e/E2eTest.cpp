// The whole game as a player meets it: the real program, run headless by a UI script, against the
// reference server on a free port. The game is pointed at the server exactly as a player would point it
// at another one: a copy of the resources with the backend's address changed, and the game-server
// address given with --set. Screenshots of each scenario are kept in the build folder
// (artifacts/e2e/<scenario>/, one folder per player where several play).
//
// Online scenarios run one game process per player, each with its own data folder (so its own guest
// account), at one server. A script tells the test it reached a point with "signal NAME" and waits
// for the test's go-ahead with "wait-file NAME"; the test starts the players one after another where
// the order of seating matters, and pauses the server where the scenario needs it.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <cmath>
#include <iterator>
#include <map>
#include <numbers>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/Texture.h"
#include "engine/audio/AudioClip.h"
#include "platform/webrtc/CallFactory.h"
#include "shell/Theme.h"
#include "support/BackendCalls.h"
#include "support/ColourVision.h"
#include "support/ReferenceServer.h"
#include "support/TempDir.h"

extern char** environ;

namespace qp::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The last lines of a game's output, for a failure message.
std::string Tail(const std::string& text, std::size_t lines = 40) {
  std::size_t pos = text.size();
  for (std::size_t n = 0; n < lines && pos > 0; ++n) pos = text.rfind('\n', pos - 1);
  return pos == std::string::npos ? text : text.substr(pos);
}

std::string Join(const std::vector<int>& values) {
  std::string text;
  for (int v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
  return text;
}

// The dice of a short match in which the first player wins without ever choosing a token: each of its
// tokens leaves spawn on a six and walks home on fives and a one, while the other seats' ones keep
// their tokens in spawn. `others` is the number of other seats rolling between two of its turns.
std::vector<int> ShortWinningMatch(int others = 1) {
  std::vector<int> dice;
  for (int token = 0; token < 4; ++token) {
    dice.push_back(6);
    for (int i = 0; i < 11; ++i) {
      dice.push_back(5);
      for (int o = 0; o < others; ++o) dice.push_back(1);
    }
    dice.push_back(1);
  }
  return dice;
}

// One game process, its output going to a file.
class Game {
 public:
  Game(std::string side, fs::path artifacts, fs::path log) : side_(std::move(side)), artifacts_(std::move(artifacts)), log_(std::move(log)) {}
  ~Game() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  bool Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
    return rc == 0;
  }

  // Waits for the script to end; its exit status (128 + signal when killed).
  int Finish() {
    Reap(0);
    return status_;
  }
  bool Running() {
    Reap(WNOHANG);
    return pid_ > 0;
  }
  pid_t pid() const { return pid_; }

  // The script reached "signal NAME" (false when the game ended first or `limit` passed).
  bool WaitForSignal(const std::string& name, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(artifacts_ / name)) {
      if (!Running() || std::chrono::steady_clock::now() > until) return fs::exists(artifacts_ / name);
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  // Ends the game at once, as a crash or a pulled plug would.
  void Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    Reap(0);
  }
  // The go-ahead a "wait-file NAME" of the script waits for.
  void Signal(const std::string& name) { std::ofstream(artifacts_ / name).put('\n'); }
  // A go-ahead that carries a text for "type-file": written whole before it takes its name.
  void Hand(const std::string& name, const std::string& text) {
    std::ofstream(artifacts_ / (name + ".part")) << text << '\n';
    fs::rename(artifacts_ / (name + ".part"), artifacts_ / name);
  }
  // The text a "signal-text NAME" of the script wrote.
  std::string Said(const std::string& name) const {
    std::string text = ReadAll(artifacts_ / name);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  std::string Output() const { return ReadAll(log_); }
  // For a failure message: which player, and the end of its output.
  std::string Report() const { return "\n--- " + side_ + " ---" + Tail(Output()); }

 private:
  void Reap(int options) {
    if (pid_ <= 0) return;
    int status = 0;
    if (::waitpid(pid_, &status, options) != pid_) return;
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string side_;
  fs::path artifacts_;
  fs::path log_;
  pid_t pid_ = -1;
  int status_ = -1;
};

class EndToEnd : public ::testing::Test {
 protected:
  // The server, with forced dice for an online scenario and more of its settings where one asks.
  void StartServer(std::vector<int> dice = {}, std::map<std::string, std::string> environment = {}) {
    std::string error;
    ReferenceServerOptions options;
    options.testDice = std::move(dice);
    options.environment = std::move(environment);
    server = ReferenceServer::Start(options, &error);
    ASSERT_TRUE(server) << error;
    // The game's resources, pointed at this server.
    fs::copy(QUILLOP_RESOURCE_DIR, resources.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::path config = resources.path() / "Configuration" / "Configuration.json";
    auto doc = nlohmann::ordered_json::parse(ReadAll(config));
    doc["API"]["DOMAIN"] = server->apiBase();
    std::ofstream(config, std::ios::trunc) << doc.dump(2);
  }
  void SetUp() override { StartServer(); }

  // Starts the game with a script. Its data folder is `side` (the same side is the same player
  // again), its screenshots go to artifacts/e2e/<scenario>/, or .../<scenario>/<side>/ with several
  // players.
  std::unique_ptr<Game> Launch(const std::string& script, const std::string& scenario, std::vector<std::string> extra = {},
                               const std::string& side = "game", bool ownFolder = false) {
    const fs::path artifacts = fs::path(QUILLOP_ARTIFACT_DIR) / scenario / (ownFolder ? side : "");
    // Signals of an earlier run must not pass for this one's.
    if (ownFolder) fs::remove_all(artifacts);
    fs::create_directories(artifacts);
    std::vector<std::string> args = {QUILLOP_GAME_BINARY, "--data-dir", (data.path() / side).string(), "--resources",
                                     resources.path().string(), "--set", "gameServerUrl=" + server->url(), "--script",
                                     (fs::path(QUILLOP_E2E_SCRIPTS) / script).string(), "--output", artifacts.string()};
    if (std::find(extra.begin(), extra.end(), "--window") == extra.end()) args.insert(args.end(), {"--window", "540x960"});
    if (std::find(extra.begin(), extra.end(), "--real-time") == extra.end() &&
        std::find(extra.begin(), extra.end(), "--speed") == extra.end()) {
      args.insert(args.end(), {"--speed", "8"});
    }
    args.insert(args.end(), extra.begin(), extra.end());
    auto game = std::make_unique<Game>(side, artifacts, data.path() / (scenario + "-" + side + ".log"));
    EXPECT_TRUE(game->Spawn(args)) << "could not start " << args[0];
    return game;
  }

  // Runs the game with a script to its end; returns its exit status, with its output in `output`.
  int Play(const std::string& script, const std::string& scenario, std::vector<std::string> extra = {}) {
    auto game = Launch(script, scenario, std::move(extra));
    const int status = game->Finish();
    output = game->Output();
    return status;
  }

  // The game's stored preferences, as the file on disk holds them.
  nlohmann::json Preferences() { return nlohmann::json::parse(ReadAll(data.path() / "game" / "prefs.json"), nullptr, false); }

  std::unique_ptr<ReferenceServer> server;
  TempDir resources{"quillop-e2e-resources"};
  TempDir data{"quillop-e2e"};
  std::string output;
};

// The script ends on the profile, whose statistics (fetched from the backend) count the win.
TEST_F(EndToEnd, GuestLogsInPlaysTheComputerOnBlueWinsAndReturnsToTheMenu) {
  ASSERT_EQ(Play("guest_pvm.txt", "guest_pvm", {"--dice", Join(ShortWinningMatch())}), 0) << Tail(output);
}

// The first roll waits for the tutorial, a roll that moves nothing says so, and pausing holds the
// computer's turn until the player resumes.
TEST_F(EndToEnd, TheTutorialARollThatMovesNothingAndThePauseAgainstTheComputer) {
  ASSERT_EQ(Play("match_moments.txt", "match_moments", {"--dice", "3,4,2"}), 0) << Tail(output);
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
}

// The server stopped: the remembered guest is offered to play offline (the stored profile, the online
// buttons saying why they are closed, a result that is not recorded), and logs in as usual once the
// server is back.
TEST_F(EndToEnd, WithTheServerStoppedTheGuestPlaysOfflineAndLogsInAgainWhenItIsBack) {
  ASSERT_EQ(Play("offline_first_login.txt", "offline"), 0) << Tail(output);
  server->Stop();
  // A whole match to its result, at a quarter of the frames for the same game time.
  ASSERT_EQ(Play("offline_play.txt", "offline", {"--dice", Join(ShortWinningMatch()), "--frame-rate", "15", "--speed", "30"}), 0)
      << Tail(output);
  EXPECT_NE(output.find("played offline, the result is not recorded"), std::string::npos) << Tail(output);
  std::string error;
  ASSERT_TRUE(server->Restart(&error)) << error;
  ASSERT_EQ(Play("offline_back_online.txt", "offline"), 0) << Tail(output);
}

// A loopback port nothing listens on (for a moment).
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

bool Alive(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

// Runs until `done` holds or `limit` passes.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// The number after `label` in a text ("the game is process 4242"); 0 when absent.
pid_t NumberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  return at == std::string::npos ? 0 : static_cast<pid_t>(std::atoi(text.c_str() + at + label.size()));
}

// A screenshot of a script, decoded, and what the checks below read from it. Regions are given as
// fractions of the game's canvas, which is the window's height at the canvas's 9:16 (centred in a
// landscape window), from its top-left corner.
class Shot {
 public:
  explicit Shot(const fs::path& file) {
    const std::string bytes = ReadAll(file);
    ok_ = image_.LoadImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    const float h = static_cast<float>(image_.height()), w = std::min(static_cast<float>(image_.width()), h * 9 / 16);
    left_ = (static_cast<float>(image_.width()) - w) / 2;
    width_ = w;
    height_ = h;
  }
  bool ok() const { return ok_; }
  Color At(float fx, float fy) const { return image_.GetPixel(X(fx), Y(fy)); }
  int X(float fx) const { return static_cast<int>(left_ + fx * width_); }
  int Y(float fy) const { return static_cast<int>(fy * height_); }
  // Calls `f(x, y, colour)` for every pixel of the region.
  template <class F>
  void Each(float x0, float y0, float x1, float y1, F f) const {
    for (int y = Y(y0); y < Y(y1); ++y) {
      for (int x = X(x0); x < X(x1); ++x) f(x, y, image_.GetPixel(x, y));
    }
  }
  const Texture2D& image() const { return image_; }

 private:
  Texture2D image_;
  bool ok_ = false;
  float left_ = 0, width_ = 0, height_ = 0;
};

float Distance(Color a, Color b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }

constexpr std::array<Color, 4> kSeatColours = {theme::kRed, theme::kBlue, theme::kGreen, theme::kYellow};
constexpr std::array<const char*, 4> kSeatNames = {"red", "blue", "green", "yellow"};
// The board lies between the seat panels: this band of the canvas's height.
constexpr float kBoardTop = 0.24f, kBoardBottom = 0.78f;

// Which seat colour most pixels of a region show.
int DominantSeat(const Shot& shot, float x0, float y0, float x1, float y1) {
  std::array<int, 4> count{};
  shot.Each(x0, y0, x1, y1, [&](int, int, Color c) {
    for (std::size_t k = 0; k < 4; ++k) count[k] += Distance(c, kSeatColours[k]) < 0.1f;
  });
  return static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
}

// Every view keeps the whole board inside the canvas: the canvas's outermost columns beside the board
// show only the screen behind it.
void ExpectBoardInside(const Shot& shot, const std::string& what) {
  const Color behind = shot.At(0.5f, 0.225f);
  int off = 0;
  for (float fx : {0.0f, 0.004f, 0.993f}) {
    shot.Each(fx, kBoardTop, fx + 0.004f, kBoardBottom, [&](int, int, Color c) { off += Distance(c, behind) > 0.06f; });
  }
  EXPECT_EQ(off, 0) << what << ": the board reaches the canvas's edge";
}

// Seated as Blue, the board is turned for the player from its first frame; the seat waiting for the
// player moves on screen; every view and the turn between them frame the whole board, in a portrait and
// a landscape window; the four colours stay apart for the common colour blindnesses, and the safe
// squares' stars stand out on their squares.
TEST_F(EndToEnd, TheBoardAsBluePlayersFirstSeeItInPortraitAndLandscape) {
  for (const char* window : {"540x960", "960x540"}) {
    SCOPED_TRACE(window);
    const std::string scenario = std::string("board_as_blue_") + window;
    // A player of its own for each window, so each first match shows the tutorial.
    auto game = Launch("board_as_blue.txt", scenario, {"--window", window}, window);
    ASSERT_EQ(game->Finish(), 0) << game->Report();
    const fs::path dir = fs::path(QUILLOP_ARTIFACT_DIR) / scenario;
    const Shot first(dir / "first.png"), a(dir / "waiting-a.png"), b(dir / "waiting-b.png"), c(dir / "waiting-c.png");
    const Shot turning(dir / "turning.png"), orbit(dir / "orbit.png");
    ASSERT_TRUE(first.ok() && a.ok() && b.ok() && c.ok() && turning.ok() && orbit.ok());

    EXPECT_EQ(kSeatNames[static_cast<std::size_t>(DominantSeat(first, 0.05f, 0.55f, 0.4f, 0.74f))], std::string("blue"))
        << "the first frame has Blue's yard at the player's corner";
    EXPECT_EQ(kSeatNames[static_cast<std::size_t>(DominantSeat(first, 0.6f, 0.28f, 0.95f, 0.44f))], std::string("green"));

    // The player's seat panel (bottom left) blinks and beats, the idle seat across (top left) stands
    // still: of three frames a fifth of a second apart (about a quarter of a beat), two differ plainly.
    int mover = 0, idle = 0;
    for (const Shot* later : {&b, &c}) {
      for (const Shot* earlier : {&a, &b}) {
        if (earlier == later) continue;
        int moved = 0, still = 0;
        earlier->Each(0.03f, 0.8f, 0.49f, 0.92f, [&](int x, int y, Color p) { moved += Distance(p, later->image().GetPixel(x, y)) > 0.1f; });
        earlier->Each(0.03f, 0.08f, 0.49f, 0.2f, [&](int x, int y, Color p) { still += Distance(p, later->image().GetPixel(x, y)) > 0.1f; });
        mover = std::max(mover, moved);
        idle = std::max(idle, still);
      }
    }
    EXPECT_GT(mover, 30) << "the frames of the waiting seat are the same";
    EXPECT_LT(idle, 10);

    ExpectBoardInside(a, "the view from above");
    ExpectBoardInside(turning, "the turn");
    ExpectBoardInside(orbit, "the tilted view");
  }

  // The colours as drawn: the mean of the pixels of the board near each seat's colour.
  const Shot board(fs::path(QUILLOP_ARTIFACT_DIR) / "board_as_blue_540x960" / "waiting-a.png");
  std::array<Color, 4> drawn{};
  for (std::size_t k = 0; k < 4; ++k) {
    float r = 0, g = 0, bl = 0;
    int n = 0;
    board.Each(0, kBoardTop, 1, kBoardBottom, [&](int, int, Color c) {
      if (Distance(c, kSeatColours[k]) >= 0.08f) return;
      r += c.r, g += c.g, bl += c.b, ++n;
    });
    ASSERT_GT(n, 2000) << kSeatNames[k] << " is hardly on the board";
    drawn[k] = {r / n, g / n, bl / n, 1};
  }
  // The safe squares as drawn (the plain one and the entries' light colours) under their dark star.
  std::vector<Color> squares = {theme::kDivider};
  for (Color c : kSeatColours) squares.push_back({c.r + (1 - c.r) * 0.7f, c.g + (1 - c.g) * 0.7f, c.b + (1 - c.b) * 0.7f, 1});
  std::ostringstream figures;
  for (Vision vision : kVisions) {
    float closest = 1e9f;
    std::string pair;
    for (std::size_t i = 0; i < 4; ++i) {
      for (std::size_t j = i + 1; j < 4; ++j) {
        const float d = DeltaE(Simulate(drawn[i], vision), Simulate(drawn[j], vision));
        if (d < closest) closest = d, pair = std::string(kSeatNames[i]) + "/" + kSeatNames[j];
      }
    }
    float star = 1e9f;
    for (Color square : squares) star = std::min(star, ContrastRatio(Simulate(theme::kPanelDark, vision), Simulate(square, vision)));
    figures << VisionName(vision) << ": closest seats " << pair << " dE " << closest << ", star contrast " << star << "\n";
    EXPECT_GE(closest, 20) << VisionName(vision) << ": " << pair << " look alike";
    EXPECT_GE(star, 4.5f) << VisionName(vision) << ": the stars fade into their squares";
  }
  std::cout << figures.str();
}

// SIGTERM in the middle of a script's long wait ends the game at once and cleanly (its preferences on
// disk); SIGINT does the same. Stopping scripts/play stops the game and the reference server it started.
TEST_F(EndToEnd, SignalsStopTheGameInAScriptAndScriptsPlayStopsWhatItStarted) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const std::string side = signal == SIGTERM ? "term" : "int";
    auto game = Launch("stop_waiting.txt", "stop", {}, side, true);
    ASSERT_TRUE(game->WaitForSignal("ready", 120s)) << game->Report();
    ::kill(game->pid(), signal);
    ASSERT_TRUE(WaitFor([&] { return !game->Running(); }, 30s)) << "still running after the signal" << game->Report();
    EXPECT_EQ(game->Finish(), 128 + signal) << game->Report();
    auto prefs = nlohmann::json::parse(ReadAll(data.path() / side / "prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << game->Report();
    EXPECT_EQ(prefs["QP_MutedSFX"]["i"], 1);
  }

  // scripts/play with the game already built, a port of its own, and so a reference server of its own.
  const fs::path play = fs::path(QUILLOP_E2E_SCRIPTS).parent_path().parent_path().parent_path() / "scripts" / "play";
  const fs::path artifacts = fs::path(QUILLOP_ARTIFACT_DIR) / "stop" / "play";
  fs::remove_all(artifacts);
  fs::create_directories(artifacts);
  Game wrapper("scripts/play", artifacts, data.path() / "play.log");
  ASSERT_TRUE(wrapper.Spawn({"/usr/bin/env", "QUILLOP_PLAY_BINARY=" QUILLOP_GAME_BINARY,
                             "QUILLOP_PORT=" + std::to_string(FreePort()), "XDG_DATA_HOME=" + (data.path() / "xdg").string(),
                             "bash", play.string(), "--data-dir", (data.path() / "played").string(), "--script",
                             (fs::path(QUILLOP_E2E_SCRIPTS) / "play_waiting.txt").string(), "--output", artifacts.string()}));
  ASSERT_TRUE(wrapper.WaitForSignal("ready", 120s)) << wrapper.Report();
  const std::string said = wrapper.Output();
  const pid_t started = NumberAfter(said, "(the reference server is process ");
  const pid_t played = NumberAfter(said, "(the game is process ");
  ASSERT_TRUE(Alive(started) && Alive(played)) << wrapper.Report();
  ::kill(wrapper.pid(), SIGTERM);
  ASSERT_TRUE(WaitFor([&] { return !wrapper.Running(); }, 30s)) << wrapper.Report();
  EXPECT_TRUE(WaitFor([&] { return !Alive(started) && !Alive(played); }, 10s))
      << "left running: the server " << Alive(started) << ", the game " << Alive(played) << wrapper.Report();
  for (pid_t left : {started, played}) {
    if (Alive(left)) ::kill(left, SIGKILL);
  }
}

// Online: one server for the scenario's players, with forced dice so each match is short and known,
// and the match's timers shortened where a scenario waits for them.
class OnlineEndToEnd : public EndToEnd {
 protected:
  void SetUp() override {}
  // A player of `scenario`, with the game's settings for the match given as `--set` pairs.
  std::unique_ptr<Game> Player(const std::string& script, const std::string& scenario, const std::string& side,
                               std::vector<std::string> settings, std::vector<std::string> extra = {}) {
    for (const std::string& s : settings) extra.insert(extra.end(), {"--set", s});
    // Half the frames for the same game time: several games share the machine's cores.
    extra.insert(extra.end(), {"--frame-rate", "30"});
    return Launch(script, scenario, std::move(extra), side, true);
  }
  // Gives `to` the go-ahead `goAhead` once `from` signalled `name`; false (with the reason) when it did not.
  // A whole match may lie between two signals, and sanitized games share two cores in CI: the wait is
  // generous, within the test's time limit.
  bool Relay(Game& from, const std::string& name, Game& to, const std::string& goAhead) {
    const bool reached = from.WaitForSignal(name, 240s);
    EXPECT_TRUE(reached) << "no signal " << name << from.Report();
    if (reached) to.Signal(goAhead);
    return reached;
  }
  // Every player's script ended well.
  void ExpectAllPassed(std::vector<std::unique_ptr<Game>>& games) {
    std::vector<int> status;
    for (auto& game : games) status.push_back(game->Finish());
    for (std::size_t i = 0; i < games.size(); ++i) EXPECT_EQ(status[i], 0) << games[i]->Report();
  }
};

// Two players meet at a public table: the first, whom the server names, starts the match 5 s after the
// table fills and wins it; the result shows the pot, and each profile shows the balance the server
// holds afterwards (fee taken, pot paid).
TEST_F(OnlineEndToEnd, TwoPlayersMeetAtAPublicTableAndTheWinnerTakesThePot) {
  StartServer(ShortWinningMatch());
  const std::vector<std::string> settings = {"handshakeIntervalSeconds=1", "responseTimeSeconds=60"};
  std::vector<std::unique_ptr<Game>> games;
  games.push_back(Player("online_two_first.txt", "online_two", "first", settings));
  ASSERT_TRUE(games[0]->WaitForSignal("seated", 60s)) << games[0]->Report();
  games.push_back(Player("online_two_second.txt", "online_two", "second", settings));
  ExpectAllPassed(games);
}

// Four players at a public table with dice that never bring a token out: Blue leaves from the pause
// menu during its own turn (the others see it leave, the turn goes on to Yellow, Blue's tokens are
// gone), and Green never touches its die, so its short turn time runs out five times with automatic
// rolls and the sixth time it is told and leaves.
TEST_F(OnlineEndToEnd, FourPlayersOneLeavesDuringItsTurnAndOneRunsOutOfAutomaticRolls) {
  StartServer(std::vector<int>(60, 3));
  const std::vector<std::string> settings = {"handshakeIntervalSeconds=1", "responseTimeSeconds=60"};
  std::vector<std::string> idle = settings;
  idle.push_back("turnTimeSeconds=2");
  std::vector<std::unique_ptr<Game>> games;
  games.push_back(Player("online_four_red.txt", "online_four", "red", settings));
  ASSERT_TRUE(games[0]->WaitForSignal("seated", 60s)) << games[0]->Report();
  games.push_back(Player("online_four_blue.txt", "online_four", "blue", settings));
  games.push_back(Player("online_four_yellow.txt", "online_four", "yellow", settings));
  games.push_back(Player("online_four_green.txt", "online_four", "green", idle));
  ExpectAllPassed(games);
}

// The server hangs (SIGSTOP) during a two-seat match, each time just as a player rolls: for 6 s the
// roller sees "Poor Connection" from half of its 10 s wait and then the answer; for 11 s, "Poor
// Connection" and then the connection-lost panel. The games run on the real clock, as the server's
// pause does.
TEST_F(OnlineEndToEnd, AServerThatHangsShowsPoorConnectionAndThenTheConnectionLostPanel) {
  StartServer(std::vector<int>(20, 3));
  const std::vector<std::string> settings = {"handshakeIntervalSeconds=1"};
  std::vector<std::unique_ptr<Game>> games;
  games.push_back(Player("online_pause_first.txt", "online_pause", "first", settings, {"--real-time"}));
  ASSERT_TRUE(games[0]->WaitForSignal("seated", 60s)) << games[0]->Report();
  games.push_back(Player("online_pause_second.txt", "online_pause", "second", settings, {"--real-time"}));
  for (auto [game, pause] : {std::pair{games[0].get(), 6s}, std::pair{games[1].get(), 11s}}) {
    ASSERT_TRUE(game->WaitForSignal("ready", 90s)) << game->Report();
    server->Pause();
    game->Signal("paused");
    std::this_thread::sleep_for(pause);
    server->Resume();
  }
  ExpectAllPassed(games);
}

// Two friends in private rooms. The maker makes a room, the test reads its code off the maker's screen
// ("KQ7 M4P") and hands it to the friend as it might be heard and typed ("kq7 - m4p"); the friend
// joins, the maker starts and wins. During the match the friend asks the maker to be a buddy from the
// maker's card; the maker accepts from the buddy menu and both buddy lists then show the other. The
// maker challenges the buddy from the list, the buddy joins from the challenge's banner, both stand in
// the same room, and the maker's leave closes it for the buddy.
TEST_F(OnlineEndToEnd, FriendsMeetInARoomByItsCodeBecomeBuddiesAndAChallengeBringsThemToTheSameRoom) {
  StartServer(ShortWinningMatch());
  const std::vector<std::string> settings = {"handshakeIntervalSeconds=1", "responseTimeSeconds=60",
                                             "turnTimeSeconds=600"};
  std::vector<std::unique_ptr<Game>> games;
  games.push_back(Player("room_maker.txt", "rooms", "maker", settings));
  games.push_back(Player("room_friend.txt", "rooms", "friend", settings));
  Game& maker = *games[0];
  Game& buddy = *games[1];
  ASSERT_TRUE(maker.WaitForSignal("code", 120s)) << maker.Report();
  std::string spoken;
  for (char c : maker.Said("code")) {
    spoken += c == ' ' ? std::string(" - ") : std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  buddy.Hand("code", spoken);
  ASSERT_TRUE(Relay(maker, "accepted", buddy, "accepted")) << buddy.Report();
  ASSERT_TRUE(Relay(buddy, "buddy-waits", maker, "buddy-waits"));
  ASSERT_TRUE(Relay(buddy, "buddy-in-room", maker, "buddy-in-room"));
  ExpectAllPassed(games);

  const std::string makerName = maker.Said("my-name"), buddyName = buddy.Said("my-name");
  ASSERT_FALSE(makerName.empty());
  ASSERT_NE(makerName, buddyName);
  EXPECT_EQ(maker.Said("room-guest"), buddyName);
  EXPECT_EQ(buddy.Said("room-host"), makerName);
  EXPECT_EQ(maker.Said("banner-name"), buddyName) << "the request's banner during the match";
  EXPECT_EQ(maker.Said("requester"), buddyName);
  EXPECT_EQ(maker.Said("buddy"), buddyName);
  EXPECT_EQ(buddy.Said("buddy"), makerName);
  EXPECT_EQ(buddy.Said("challenger"), makerName);
  EXPECT_EQ(buddy.Said("challenge-code"), maker.Said("challenge-code")) << "the same room";
  EXPECT_NE(maker.Said("challenge-code"), maker.Said("code")) << "a room of its own";
  EXPECT_EQ(maker.Said("challenge-guest"), buddyName);
  EXPECT_EQ(buddy.Said("challenge-host"), makerName);
}

// Two players talking in a two-seat match: Red (seat one, seated first) and Yellow wait for each other's
// bubbles, and the test passes each one's "seen" on to the other, so that no message comes while the
// other device still watches the last one go. A long turn keeps the match from moving on meanwhile.
class TalkingEndToEnd : public OnlineEndToEnd {
 protected:
  const std::vector<std::string> settings = {"handshakeIntervalSeconds=1", "responseTimeSeconds=60",
                                             "turnTimeSeconds=600"};
  std::vector<std::unique_ptr<Game>> games;

  // Red first, then Yellow once Red holds the table's first seat.
  void Seat(const std::string& scenario, const std::string& red, const std::string& yellow,
            std::vector<std::string> redSettings = {}) {
    redSettings.insert(redSettings.begin(), settings.begin(), settings.end());
    games.push_back(Player(red, scenario, "red", redSettings));
    ASSERT_TRUE(games[0]->WaitForSignal("seated", 60s)) << games[0]->Report();
    games.push_back(Player(yellow, scenario, "yellow", settings));
  }
  Game& red() { return *games[0]; }
  Game& yellow() { return *games[1]; }
};

TEST_F(TalkingEndToEnd, ATypedMessageAQuickPhraseAndUnicodeTextShowOnBothDevicesAndVanishAfterThreeSeconds) {
  StartServer();
  Seat("chat_text", "chat_red.txt", "chat_yellow.txt");
  ASSERT_TRUE(Relay(yellow(), "ready", red(), "yellow-ready"));
  ASSERT_TRUE(Relay(red(), "saw-hello", yellow(), "red-saw-hello"));
  ASSERT_TRUE(Relay(yellow(), "saw-good-luck", red(), "yellow-saw-good-luck"));
  ExpectAllPassed(games);
  EXPECT_FALSE(fs::exists(data.path() / "red" / "myfile.wav")) << "no microphone, no recording";
}

// Red and Yellow hold 120 and 119 coins, which the table's fee of 100 leaves at 20 and 19.
TEST_F(TalkingEndToEnd, AnEmojiIsBoughtForTwentyCoinsAndAVoiceMessageOfAToneIsPlayedOnTheOtherDevice) {
  StartServer();
  BackendCalls backend(server->apiBase());
  const auto redAccount = backend.SignUp("red@chat.test", "red-talks-1", "Red", 120);
  const auto yellowAccount = backend.SignUp("yellow@chat.test", "yellow-talks-1", "Yellow", 119);
  ASSERT_EQ(backend.Coins(redAccount), 120);
  ASSERT_EQ(backend.Coins(yellowAccount), 119);
  Seat("chat_paid", "paid_red.txt", "paid_yellow.txt", {"microphoneSource=tone"});
  ASSERT_TRUE(Relay(yellow(), "ready", red(), "yellow-ready"));
  ASSERT_TRUE(Relay(yellow(), "heard-voice", red(), "yellow-heard-voice"));
  ExpectAllPassed(games);
  EXPECT_EQ(backend.Coins(redAccount), 0) << "the emoji's 20 coins";
  EXPECT_EQ(backend.Coins(yellowAccount), 19) << "nothing bought";

  auto read = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return AudioClip::FromWav({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, file.string());
  };
  // Red's recording stopped by itself: the tone's whole 5 seconds.
  const auto recorded = read(data.path() / "red" / "myfile.wav");
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->samplesPerChannel(), 5u * 44100u);
  // What reached Yellow's audio output is that tone, sample for sample (to the 16-bit step).
  const auto heard = read(fs::path(QUILLOP_ARTIFACT_DIR) / "chat_paid" / "yellow" / "heard.wav");
  ASSERT_NE(heard, nullptr);
  ASSERT_EQ(heard->channels, 1);
  ASSERT_EQ(heard->frequency, 44100);
  ASSERT_EQ(heard->samplesPerChannel(), 5u * 44100u);
  std::size_t off = 0;
  for (std::size_t n = 0; n < heard->samples.size(); ++n) {
    const double tone = 0.5 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(n) / 44100.0);
    if (std::fabs(heard->samples[n] - tone) > 1.5 / 32768) ++off;
  }
  EXPECT_EQ(off, 0u) << "samples that are not the tone";
}

// Voice calls between Red and Yellow, every packet on loopback, each game's call sending a test tone of
// its own pitch. The games run on the real clock, as the call's media does.
class CallingEndToEnd : public TalkingEndToEnd {
 protected:
  static constexpr int kRedTone = 440, kYellowTone = 660;

  std::vector<std::string> CallSettings(int tone) const {
    std::vector<std::string> out = settings;
    out.insert(out.end(), {"signalingUrl=ws" + server->url().substr(4) + "/callapp", "callAudioSource=tone",
                           "callToneFrequency=" + std::to_string(tone), "callLocalAddress=127.0.0.1"});
    return out;
  }
  void SeatCallers(const std::string& scenario, const std::string& red, const std::string& yellow) {
    games.push_back(Player(red, scenario, "red", CallSettings(kRedTone), {"--real-time"}));
    ASSERT_TRUE(games[0]->WaitForSignal("seated", 60s)) << games[0]->Report();
    games.push_back(Player(yellow, scenario, "yellow", CallSettings(kYellowTone), {"--real-time"}));
  }
  // The pitch of the last second of what a game's call played, from its zero crossings (0 without a
  // second of sound).
  static double HeardPitch(const fs::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    const auto heard = AudioClip::FromWav({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, wav.string());
    if (!heard || heard->samples.size() < static_cast<std::size_t>(heard->frequency)) return 0;
    const std::size_t n = static_cast<std::size_t>(heard->frequency);
    const std::size_t from = heard->samples.size() - n;
    int crossings = 0;
    for (std::size_t i = from + 1; i < heard->samples.size(); ++i) {
      if ((heard->samples[i - 1] < 0) != (heard->samples[i] < 0)) ++crossings;
    }
    return crossings / 2.0;
  }
  fs::path Artifact(const std::string& scenario, const std::string& side, const std::string& file) const {
    return fs::path(QUILLOP_ARTIFACT_DIR) / scenario / side / file;
  }
};

// Red calls, Yellow accepts: each hears the other's tone; Red hangs up and both panels close. Then
// Yellow calls and Red rejects: both get their call buttons back, and no call starts. Then a call that
// Yellow's leave ends with the match, on both devices and without a hang-up.
TEST_F(CallingEndToEnd, AnAcceptedCallCarriesEachSidesToneUntilAHangUpOrTheMatchsEndAndARejectedOneStartsNothing) {
  StartServer();
  SeatCallers("call_voice", "call_red.txt", "call_yellow.txt");
  ASSERT_TRUE(Relay(yellow(), "ready", red(), "yellow-ready"));
  ASSERT_TRUE(Relay(yellow(), "heard", red(), "yellow-heard"));
  ASSERT_TRUE(Relay(red(), "hung-up", yellow(), "red-hung-up"));
  ASSERT_TRUE(Relay(yellow(), "saw-rejected", red(), "yellow-saw-rejected"));
  ASSERT_TRUE(Relay(red(), "second-call", yellow(), "red-second-call"));
  ExpectAllPassed(games);
  EXPECT_NEAR(HeardPitch(Artifact("call_voice", "red", "heard.wav")), kYellowTone, 15);
  EXPECT_NEAR(HeardPitch(Artifact("call_voice", "yellow", "heard.wav")), kRedTone, 15);
  // Only Red's first call was hung up: the second ended with the match, on each device by itself.
  for (Game* game : {&red(), &yellow()}) {
    const std::string out = game->Output();
    std::size_t hangUps = 0;
    for (std::size_t at = out.find("\"imoji_id\":\"-6\""); at != std::string::npos; at = out.find("\"imoji_id\":\"-6\"", at + 1)) {
      ++hangUps;
    }
    EXPECT_EQ(hangUps, 1u) << game->Report();
  }
}

// Yellow's game is killed in the middle of a call: Red's call ends within the seconds the channel takes
// to notice, with the match still being played.
TEST_F(CallingEndToEnd, APlayerWhoseGameVanishesMidCallEndsTheCallOnTheOtherSide) {
  StartServer();
  SeatCallers("call_vanish", "call_vanish_red.txt", "call_vanish_yellow.txt");
  ASSERT_TRUE(Relay(yellow(), "ready", red(), "yellow-ready"));
  ASSERT_TRUE(yellow().WaitForSignal("in-call", 60s)) << yellow().Report();
  ASSERT_TRUE(red().WaitForSignal("in-call", 30s)) << red().Report();
  yellow().Kill();
  ASSERT_TRUE(red().WaitForSignal("call-ended", 30s)) << red().Report();
  EXPECT_EQ(red().Finish(), 0) << red().Report();
  const std::string out = red().Output();
  EXPECT_NE(out.find("onUserOffline callback"), std::string::npos) << red().Report();
  EXPECT_NE(out.find("Ending Audio Call"), std::string::npos) << red().Report();
  EXPECT_EQ(out.find("\"imoji_id\":\"-6\""), std::string::npos) << "nobody hung up" << red().Report();
}

// A pixel of a screenshot, by the canvas point it shows (1080 x 1920 units, y up), as R, G, B.
std::array<int, 3> CanvasPixel(const Texture2D& shot, float x, float y) {
  const int px = static_cast<int>(x / 1080.0f * static_cast<float>(shot.width()));
  const int py = static_cast<int>((1920.0f - y) / 1920.0f * static_cast<float>(shot.height()));
  const Color c = shot.GetPixel(px, py);
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

bool Near(std::array<int, 3> a, std::array<int, 3> b, int tolerance) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

std::string Rgb(std::array<int, 3> c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// The seven bars of the test pattern's upper part, left to right, as the partner's picture shows them
// on the call screen: the picture fills the panel's width (1000 units from x = 40) with its aspect
// kept, centred on the panel (y from 730 to 1760), so 320 x 240 spans y 870 to 1620; the bars cover
// its upper two thirds. The points are taken at a third of the picture's height, below our own
// picture in the panel's corner.
constexpr std::array<std::array<int, 3>, 7> kBars = {{{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                                       {255, 0, 255}, {255, 0, 0}, {0, 0, 255}}};
int BarsShown(const Texture2D& shot, std::string* seen) {
  int matched = 0;
  for (std::size_t i = 0; i < kBars.size(); ++i) {
    const auto pixel = CanvasPixel(shot, 40 + 1000.0f / 7 * (static_cast<float>(i) + 0.5f), 1620 - 750.0f / 3);
    *seen += Rgb(pixel) + " ";
    if (Near(pixel, kBars[i], 48)) ++matched;
  }
  return matched;
}

std::unique_ptr<Texture2D> Screenshot(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto shot = std::make_unique<Texture2D>();
  if (!shot->LoadImage(bytes)) return nullptr;
  return shot;
}

// The frames shown in the call, from the line a game writes when its call ends.
int RemoteFramesShown(const std::string& output) {
  const std::string marker = "Video call -> frames shown: ";
  const auto at = output.rfind(marker);
  return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + marker.size());
}

// Red (level 1, 50100 coins, 50000 once the table's fee is paid) unlocks video calls with its coins
// and calls Yellow, who accepts. Each game sends the test pattern and a tone, over loopback only; each
// shows the other's pattern (its colour bars in the picture's place on the screenshot) and counts the
// frames it drew. Yellow switches its video off: Red's screen shows the placeholder where the picture
// was. Yellow's text over the call reaches Red. Red ends the call; Yellow's call library reports the
// end and its screen closes. The media run on the real clock.
TEST_F(TalkingEndToEnd, AVideoCallUnlockedByCoinsShowsEachSidesTestPatternAndThePlaceholderWhenVideoIsOff) {
  std::string why;
  if (!webrtc::CallFactory::Available(&why)) GTEST_SKIP() << why;
  StartServer({}, {{"QUILLOP_STARTING_COINS", "50100"}});
  BackendCalls backend(server->apiBase());
  const auto redAccount = backend.SignUp("red@video.test", "red-video-1", "Red", 50100);
  std::vector<std::string> calls = settings;
  calls.insert(calls.end(), {"signalingUrl=ws" + server->url().substr(4) + "/callapp", "callVideoSource=pattern",
                             "callAudioSource=tone", "callLocalAddress=127.0.0.1"});
  games.push_back(Player("video_red.txt", "video_call", "red", calls, {"--real-time"}));
  ASSERT_TRUE(red().WaitForSignal("seated", 60s)) << red().Report();
  games.push_back(Player("video_yellow.txt", "video_call", "yellow", calls, {"--real-time"}));
  ASSERT_TRUE(Relay(yellow(), "ready", red(), "yellow-ready"));
  ASSERT_TRUE(Relay(yellow(), "accepted", red(), "yellow-accepted")) << red().Report();
  ASSERT_TRUE(Relay(red(), "saw-pattern", yellow(), "red-saw-pattern"));
  ASSERT_TRUE(Relay(yellow(), "video-off", red(), "yellow-video-off"));
  ExpectAllPassed(games);
  EXPECT_EQ(backend.Coins(redAccount), 0) << "the unlock's 50000 coins";
  const auto prefs = nlohmann::json::parse(ReadAll(data.path() / "red" / "prefs.json"), nullptr, false);
  ASSERT_TRUE(prefs.is_object());
  EXPECT_EQ(prefs.value("RedvUnlocked", nlohmann::json::object()).value("s", ""), "Y") << prefs.dump();

  // At least 4 s of pictures at the pattern's 30 a second, less what a loaded machine drops.
  for (Game* game : {&red(), &yellow()}) EXPECT_GE(RemoteFramesShown(game->Output()), 30) << game->Report();
  // Yellow's text reached Red's message list over the call (the sender's own list shows it unlogged).
  EXPECT_NE(red().Output().find("Chat output: Hello over video"), std::string::npos) << red().Report();
  const fs::path shots = fs::path(QUILLOP_ARTIFACT_DIR) / "video_call";
  for (const char* shot : {"red/red-in-call.png", "yellow/yellow-in-call.png"}) {
    const auto picture = Screenshot(shots / shot);
    ASSERT_NE(picture, nullptr) << shot;
    std::string seen;
    EXPECT_GE(BarsShown(*picture, &seen), 6) << shot << ": " << seen;
  }
  const auto off = Screenshot(shots / "red/red-sees-video-off.png");
  ASSERT_NE(off, nullptr);
  std::string seen;
  EXPECT_EQ(BarsShown(*off, &seen), 0) << "the pattern still shows with the video off: " << seen;
}

}  // namespace
}  // namespace qp::test
