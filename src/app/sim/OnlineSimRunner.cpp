#include "app/sim/OnlineSimRunner.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/App.h"
#include "app/sim/TraceWriter.h"
#include "backend/Configuration.h"
#include "backend/Database.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "match/GameManager.h"
#include "match/MatchRandom.h"
#include "match/SimulatedHuman.h"
#include "online/SocketManager.h"
#include "render/Window.h"

namespace qp::sim {

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double RealSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The last lines a device logged, for the message of a failed run.
class RecentLines final : public LogSink {
 public:
  void Write(LogLevel, std::string_view line) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
    if (lines_.size() > 30) lines_.pop_front();
  }
  std::string Joined() const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (const std::string& line : lines_) out += "    " + line + "\n";
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
};

const char* kColorButtons[] = {"Red", "Blue", "Yellow", "Green"};

constexpr const char* kGuestButton = "LoginCanvas/LoginPanel/GuestButton";
constexpr const char* kOnlineButton = "MainMenuCanvas/OnlineButton";
constexpr const char* kOnlinePanel = "MainMenuCanvas/OnlinePanel/Card/";
constexpr const char* kResultMenuButton = "OverlayCanvas/GameOver/PanelOnline/Card/Menu";
// Seconds of game time between two tries of a press that has not taken effect.
constexpr double kRetry = 0.5;

}  // namespace

// Keeps the board lines of the current match for the comparison.
class BoardKeeper final : public MatchObserver {
 public:
  explicit BoardKeeper(std::vector<std::string>& boards) : boards_(boards) {}
  void OnLanded(const TokenController&) override { boards_.push_back(TraceWriter::BoardNodes().dump()); }

 private:
  std::vector<std::string>& boards_;
};

struct OnlineSimRunner::Device {
  enum class Step { Login, Menu, Choose, Play, Waiting, Playing, Done, BackToMenu };

  std::size_t index = 0;
  std::filesystem::path dir;
  std::unique_ptr<App> app;
  std::shared_ptr<TraceWriter> trace;
  std::unique_ptr<MatchObserver> boardKeeper;
  std::shared_ptr<RecentLines> log = std::make_shared<RecentLines>();
  Step step = Step::Login;
  double nextTry = 0;
  std::string userId;
  std::vector<std::string> boards;  // this match's board lines
  std::unique_ptr<render::Window> window;  // with --screenshots
  int shots = 0;                           // pictures taken in this match
  double resultAt = 0;                     // game time the result arrived

  Engine& engine() { return app->engine(); }
};

OnlineSimRunner::OnlineSimRunner(SimOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {}

OnlineSimRunner::~OnlineSimRunner() {
  // Engines go newest first, each current while it goes; then their folders.
  while (!devices_.empty()) {
    std::filesystem::path dir = devices_.back()->dir;
    devices_.pop_back();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

bool OnlineSimRunner::Boot(std::string* error) {
  const std::string serverUrl = options_.server;
  for (int i = 0; i < options_.players; ++i) {
    auto device = std::make_unique<Device>();
    device->index = static_cast<std::size_t>(i);
    std::string pattern = (std::filesystem::temp_directory_path() / "quillop-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      if (error) *error = "cannot make a data folder in " + std::filesystem::temp_directory_path().string();
      return false;
    }
    device->dir = pattern;
    AppOptions app;
    app.dataDir = device->dir;
    app.resourceDir = QUILLOP_RESOURCE_DIR;
    app.clock = std::make_unique<ManualClock>();
    app.consoleToStderr = false;
    app.consoleSinks.push_back(device->log);
    app.settingFlags = {{"gameServerUrl", serverUrl},
                        {"turnTimeSeconds", std::to_string(options_.turnSeconds)},
                        {"responseTimeSeconds", std::to_string(options_.responseSeconds)}};
    device->app = App::Create(std::move(app), error);
    if (!device->app) return false;
    Engine& engine = device->engine();
    CurrentEngineScope scope(engine);
    engine.services().Provide<MatchRandom>(std::make_shared<MatchRandom>(options_.seed * 16 + static_cast<std::uint64_t>(i)));
    device->trace = std::make_shared<TraceWriter>(out_, options_.trace);
    device->boardKeeper = std::make_unique<BoardKeeper>(device->boards);
    device->trace->watcher = device->boardKeeper.get();
    engine.services().Provide<MatchObserver>(device->trace);
    // The backend at the game server's address, as the packaged configuration names it at home.
    GameObject* config = GameObject::Create("Configuration");
    engine.DontDestroyOnLoad(config);
    config->AddComponent<Configuration>();
    if (auto doc = Configuration::Read(Configuration::ResourceFile(QUILLOP_RESOURCE_DIR), error)) {
      (*doc)["API"]["DOMAIN"] = serverUrl + "/api/";
      Configuration::Instance->SetConfiguration(std::move(*doc));
    } else {
      return false;
    }
    GameObject::Create("SimulatedHuman")->AddComponent<SimulatedHuman>()->choice = options_.human;
    if (!options_.screenshots.empty()) {
      render::WindowOptions look;
      look.headless = true;
      look.software = true;
      device->window = render::Window::Open(look, error);
      if (!device->window) return false;
      std::filesystem::create_directories(options_.screenshots);
    }
    device->app->Start();
    devices_.push_back(std::move(device));
  }
  return true;
}

namespace {

// Presses a control as a player would, once it is on screen and can be pressed.
bool TryPress(Engine& engine, const std::string& path) {
  GameObject* object = engine.Find(path);
  const Button* button = object ? object->GetComponent<Button>() : nullptr;
  if (!button || !button->IsInteractable()) return false;
  return engine.eventSystem().Press(path);
}

}  // namespace

void OnlineSimRunner::Drive(Device& device) {
  Engine& engine = device.engine();
  const double now = engine.time().time;
  if (now < device.nextTry) return;
  device.nextTry = now + kRetry;
  const GameManager* match = GameManager::reference;
  // A new player's first match opens with the tutorial over the board; the simulated player skips it.
  for (const char* page : {"OverlayCanvas/Tutorial/Page0", "OverlayCanvas/Tutorial/Page1", "OverlayCanvas/Tutorial/Page2"}) {
    if (engine.Find(page)) TryPress(engine, std::string(page) + "/Card/Skip");
  }
  using Step = Device::Step;
  switch (device.step) {
    case Step::Login:
      if (engine.Find(kOnlineButton)) device.step = Step::Menu;
      else TryPress(engine, kGuestButton);
      break;
    case Step::Menu: {
      const bool connected = SocketManager::Instance && SocketManager::Instance->IsSocketConnected();
      device.userId = Database::Ensure().GetString(Database::Key::USER_ID);
      if (!device.userId.empty()) device.trace->SetDevice(device.userId);
      if (connected && !device.userId.empty() && TryPress(engine, kOnlineButton)) device.step = Step::Choose;
      break;
    }
    case Step::Choose:
      // Two players is the menu's first choice; the chosen button cannot be pressed again.
      if (options_.players == 4 && !TryPress(engine, kOnlinePanel + std::string("PlayerCount/FourPlayerButton"))) break;
      TryPress(engine, kOnlinePanel + std::string("Carousel/") + kColorButtons[device.index % 4]);
      device.step = Step::Play;
      break;
    case Step::Play:
      if (TryPress(engine, kOnlinePanel + std::string("PlayButton"))) device.step = Step::Waiting;
      break;
    case Step::Waiting:
      if (match && match->GetCurrentState() == ManagerState::GAMEPLAY && IsOnlineMode(match->currentGameMode)) {
        device.step = Step::Playing;
      }
      break;
    case Step::Playing:
      // Pictures early in the match, midway and of the result.
      if (device.window && ((device.shots == 0 && device.boards.size() >= 2) ||
                            (device.shots == 1 && device.boards.size() >= 40) ||
                            (device.shots < 3 && device.trace->resultSeen && now > device.resultAt + 3))) {
        Screenshot(device, device.trace->resultSeen ? "result" : device.shots == 0 ? "early" : "midway");
        device.shots = device.trace->resultSeen ? 3 : device.shots + 1;
      }
      if (device.trace->resultSeen && device.resultAt == 0) device.resultAt = now;
      if (device.trace->resultSeen && (!device.window || device.shots >= 3)) device.step = Step::Done;
      break;
    case Step::Done:
      break;
    case Step::BackToMenu:
      if (engine.Find(kOnlineButton)) device.step = Step::Menu;
      else TryPress(engine, kResultMenuButton);
      break;
  }
}

void OnlineSimRunner::Screenshot(Device& device, const std::string& moment) {
  Engine& engine = device.engine();
  engine.SetRenderer(device.window.get());
  engine.Step(0);
  engine.SetRenderer(nullptr);
  const std::string name = "match" + std::to_string(played_ + 1) + "-device" + std::to_string(device.index + 1) + "-" +
                           moment + ".png";
  device.window->Screenshot(std::filesystem::path(options_.screenshots) / name, 1);
}

bool OnlineSimRunner::BoardsAgree(std::string* error) const {
  const std::vector<std::string>& first = devices_.front()->boards;
  for (const auto& device : devices_) {
    const std::vector<std::string>& other = device->boards;
    const std::size_t n = std::min(first.size(), other.size());
    for (std::size_t k = 0; k < n; ++k) {
      if (first[k] == other[k]) continue;
      if (error) {
        *error = "board " + std::to_string(k + 1) + " differs: device " + devices_.front()->userId + " " + first[k] +
                 ", device " + device->userId + " " + other[k];
      }
      return false;
    }
  }
  return true;
}

void OnlineSimRunner::BeginMatch() {
  for (const auto& device : devices_) {
    CurrentEngineScope scope(device->engine());
    device->boards.clear();
    device->trace->BeginMatch();
    device->shots = 0;
    device->resultAt = 0;
    if (device->step == Device::Step::Done) device->step = Device::Step::BackToMenu;
  }
  realStart_ = RealSeconds();
  gameStart_ = devices_.front()->engine().time().time;
}

void OnlineSimRunner::StepDevice(std::size_t index) {
  Device& device = *devices_.at(index);
  device.engine().Step(options_.dt);
  CurrentEngineScope scope(device.engine());
  Drive(device);
}

void OnlineSimRunner::Step() {
  for (std::size_t i = 0; i < devices_.size(); ++i) StepDevice(i);
  // Game time may run ahead of real time, but not so far that the server's answers look late.
  const double real = RealSeconds() - realStart_;
  const double game = devices_.front()->engine().time().time - gameStart_;
  if (game > (real + 0.05) * options_.speed) std::this_thread::sleep_for(std::chrono::microseconds(500));
}

bool OnlineSimRunner::RunUntil(const std::function<bool()>& done, std::string* error) {
  while (!done()) {
    if (RealSeconds() - realStart_ > options_.matchTimeout) {
      if (error) *error = "the match did not end within " + std::to_string(options_.matchTimeout) + " s\n" + RecentLogs();
      return false;
    }
    Step();
  }
  return true;
}

bool OnlineSimRunner::MatchOver() const {
  for (const auto& device : devices_) {
    if (device->step != Device::Step::Done) return false;
  }
  return true;
}

bool OnlineSimRunner::PlayMatch(std::string* error) {
  BeginMatch();
  if (!RunUntil([this] { return MatchOver(); }, error)) return false;
  // Every device has shown its result; the last replays have landed.
  if (!BoardsAgree(error)) return false;
  ++played_;
  return true;
}

Engine& OnlineSimRunner::engine(std::size_t device) { return devices_.at(device)->engine(); }

const TraceWriter& OnlineSimRunner::trace(std::size_t device) const { return *devices_.at(device)->trace; }

bool OnlineSimRunner::InMatch(std::size_t device) const { return devices_.at(device)->step == Device::Step::Playing; }

std::vector<std::vector<std::string>> OnlineSimRunner::LastBoards() const {
  std::vector<std::vector<std::string>> out;
  for (const auto& device : devices_) out.push_back(device->boards);
  return out;
}

std::vector<std::string> OnlineSimRunner::UserIds() const {
  std::vector<std::string> out;
  for (const auto& device : devices_) out.push_back(device->userId);
  return out;
}

std::string OnlineSimRunner::RecentLogs() const {
  std::string out;
  for (const auto& device : devices_) out += "  device " + device->userId + ":\n" + device->log->Joined();
  return out;
}

int OnlineSimRunner::Run(std::ostream& err) {
  std::string error;
  const double cpuStart = CpuSeconds();
  if (!Boot(&error)) {
    err << "quillop-sim: " << error << '\n';
    return 1;
  }
  long long rolls = 0;
  const double realStart = RealSeconds();
  for (int i = 0; i < options_.matches; ++i) {
    if (!PlayMatch(&error)) {
      err << "quillop-sim: match " << (i + 1) << ": " << error << '\n';
      return 1;
    }
  }
  for (const auto& device : devices_) rolls += device->trace->rolls;
  const double cpu = CpuSeconds() - cpuStart;
  const double real = RealSeconds() - realStart;
  out_ << TraceWriter::Json{{"ev", "summary"},
                            {"matches", played_},
                            {"rolls", rolls},
                            {"cpuSeconds", cpu},
                            {"matchesPerSecond", cpu > 0 ? played_ / cpu : 0.0},
                            {"realSeconds", real},
                            {"matchesPerRealSecond", real > 0 ? played_ / real : 0.0}}
              .dump()
       << '\n';
  return 0;
}

}  // namespace qp::sim
