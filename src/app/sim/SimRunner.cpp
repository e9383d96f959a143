/*
 * Plays offline matches one after another on a single engine and reports on them. The constructor
 * installs the die, a recording backend, the games service and a Tracer, then builds the match
 * objects. PlayMatch sets up the game and steps the engine at a fixed dt; the Tracer hears of each
 * event, writes it as a JSON line if asked, and passes it to the watcher. Its resultSeen flag is
 * what ends the stepping loop. Run repeats this and closes with a summary line.
 */
#include "app/sim/SimRunner.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "match/GameManager.h"
#include "match/GameplayScene.h"
#include "match/LudoBoardManager.h"
#include "match/MatchRandom.h"
#include "match/SimulatedHuman.h"
#include "match/TokenController.h"

namespace qp::sim {

namespace {

using Json = nlohmann::ordered_json;

// Counts processor time used by the whole process, so time spent waiting is left out. 2 s and
// 500000000 ns give 2.5.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

// Counts the rolls, writes the trace and passes every step on to the watcher.
class SimRunner::Tracer : public MatchObserver {
 public:
  // The stream and the backend are held by reference and must outlive this object.
  Tracer(std::ostream& out, bool trace, RecordingBackendRequester& backend)
      : out_(out), trace_(trace), backend_(backend) {}

  // Has to run before each match: a resultSeen left over from the last one would end the next loop
  // at once. The backend's request list keeps growing, so its present size marks where the new
  // match's requests begin. `rolls` is not reset, as it is a total for the run.
  void BeginMatch() {
    resultSeen = false;
    firstRequest_ = backend_.requests.size();
  }

  void OnMatchStart() override {
    if (trace_) {
      Json seats = Json::array();
      const GameManager* match = GameManager::reference;
      const LudoBoardManager* board = LudoBoardManager::reference;
      // Going through the turns on the outside puts the seats in turn order, whatever order
      // Seats() has. If the board or the match is missing, the list stays empty.
      for (int turn = 1; board && match && turn <= match->numPlayers; ++turn) {
        for (const PlayerSeat* seat : board->Seats()) {
          if (seat->turnID != turn) continue;
          seats.push_back(Json{{"turn", turn}, {"name", seat->name}, {"color", ColorCode(seat->color)},
                               {"type", TypeName(seat->type)}});
        }
      }
      Write(Json{{"ev", "start"}, {"mode", match ? ModeName(match->currentGameMode) : ""}, {"seats", seats}});
    }
    if (watcher) watcher->OnMatchStart();
  }
  void OnRoll(int turnID, int value, bool repeat) override {
    // Counted even without a trace, because the summary needs the total.
    ++rolls;
    if (trace_) Write(Json{{"ev", "roll"}, {"turn", turnID}, {"value", value}, {"repeat", repeat}});
    if (watcher) watcher->OnRoll(turnID, value, repeat);
  }
  void OnPass(int turnID) override {
    if (trace_) Write(Json{{"ev", "pass"}, {"turn", turnID}});
    if (watcher) watcher->OnPass(turnID);
  }
  void OnMove(int turnID, const TokenController& token, std::string_view from, std::string_view to, int dice) override {
    if (trace_) {
      Write(Json{{"ev", "move"}, {"turn", turnID}, {"color", ColorCode(token.GetTokenColor())},
                 {"token", token.GetTokenID()}, {"from", from}, {"to", to}, {"dice", dice}});
    }
    if (watcher) watcher->OnMove(turnID, token, from, to, dice);
  }
  void OnCapture(const TokenController& token, std::string_view at, std::string_view spawn) override {
    if (trace_) {
      Write(Json{{"ev", "capture"}, {"color", ColorCode(token.GetTokenColor())}, {"token", token.GetTokenID()},
                 {"at", at}, {"spawn", spawn}});
    }
    if (watcher) watcher->OnCapture(token, at, spawn);
  }
  void OnFinish(int turnID) override {
    if (trace_) Write(Json{{"ev", "finish"}, {"turn", turnID}});
    if (watcher) watcher->OnFinish(turnID);
  }
  void OnEndTurn(int turnID, bool again) override {
    if (trace_) Write(Json{{"ev", "endturn"}, {"turn", turnID}, {"again", again}});
    if (watcher) watcher->OnEndTurn(turnID, again);
  }
  void OnTurn(int turnID) override {
    if (trace_) Write(Json{{"ev", "turn"}, {"turn", turnID}});
    if (watcher) watcher->OnTurn(turnID);
  }
  void OnAchievement(std::string_view id) override {
    if (trace_) Write(Json{{"ev", "achievement"}, {"id", id}});
    if (watcher) watcher->OnAchievement(id);
  }
  void OnResult(const MatchResult& result) override {
    resultSeen = true;
    if (trace_) {
      Json record = nullptr;
      // Looks only at requests made since BeginMatch. If several fit, the last one's fields are
      // written; if none does, `record` stays null.
      for (std::size_t i = firstRequest_; i < backend_.requests.size(); ++i) {
        const auto& r = backend_.requests[i];
        if (r.apiKeyName != "SAVE_AI_GAME") continue;
        record = Json::object();
        for (const auto& [key, value] : r.fields) record[key] = value;
      }
      Write(Json{{"ev", "result"},
                 {"header", result.header},
                 {"body", result.body ? Json(*result.body) : Json(nullptr)},
                 {"names", result.names},
                 {"didWin", result.didWin},
                 {"record", record}});
    }
    if (watcher) watcher->OnResult(result);
  }

  // The ordered JSON type keeps keys in the order given, so "ev" comes first on each line. A plain
  // newline avoids flushing the stream every time.
  void Write(const Json& line) { out_ << line.dump() << '\n'; }

  // Not owned; null means that nobody else is listening.
  MatchObserver* watcher = nullptr;
  long long rolls = 0;
  bool resultSeen = false;

 private:
  std::ostream& out_;
  bool trace_;
  RecordingBackendRequester& backend_;
  std::size_t firstRequest_ = 0;
};

SimRunner::SimRunner(Engine& engine, std::shared_ptr<const BoardDefinition> board, SimOptions options,
                     std::ostream& out)
    : engine_(engine),
      options_(std::move(options)),
      backend_(std::make_shared<RecordingBackendRequester>()),
      games_(std::make_shared<LocalGamesService>()) {
  backend_->answerAtOnce = true;
  backend_->token = "simulated-session";
  tracer_ = std::make_shared<Tracer>(out, options_.trace, *backend_);
  auto random = std::make_shared<MatchRandom>(options_.seed);
  // Queued once for the whole run: values used up in the first match are not given again in the
  // second. The one seeded die likewise carries on from match to match.
  random->ForceDice(options_.dice);
  Services& services = engine_.services();
  services.Provide<MatchRandom>(random);
  services.Provide<BackendRequester>(backend_);
  services.Provide<GamesService>(games_);
  services.Provide<MatchObserver>(tracer_);
  // The services above are in place first, so a match object that looks one up while being built
  // finds the simulator's own.
  RegisterGameplayScene(engine_, std::move(board), GameplaySceneOptions{options_.display});
  BuildMatchObjects(engine_);
  GameObject::Create("SimulatedHuman")->AddComponent<SimulatedHuman>()->choice = options_.human;
}

SimRunner::~SimRunner() {
  // Withdraws the observer only if it is still this runner's, so one installed later on the same
  // engine is left alone.
  if (engine_.services().Get<MatchObserver>() == tracer_.get()) engine_.services().Provide<MatchObserver>(nullptr);
}

// The caller keeps ownership, so the watcher must stay alive until it is replaced or set to null.
void SimRunner::SetWatcher(MatchObserver* watcher) { tracer_->watcher = watcher; }

long long SimRunner::rolls() const { return tracer_->rolls; }

bool SimRunner::PlayMatch() {
  GameManager* match = GameManager::reference;
  if (!match) return false;
  tracer_->BeginMatch();
  if (options_.mode == GameMode::PvM) {
    match->SetGameData(GameMode::PvM, options_.players, options_.color);
  } else {
    match->SetGameData(GameMode::OffMulti, options_.players, options_.names, options_.colors);
  }
  // Engine time runs on across matches, so the limit is measured from here and not from zero.
  const double start = engine_.time().time;
  while (!tracer_->resultSeen) {
    if (engine_.time().time - start > kMaxMatchSeconds) return false;
    engine_.Step(options_.dt);
  }
  // Reached only when a result was seen, so matches that ran out of time are not counted.
  ++played_;
  return true;
}

int SimRunner::Run(std::ostream& err) {
  const double cpuStart = CpuSeconds();
  for (int i = 0; i < options_.matches; ++i) {
    // The first match that fails ends the run with status 1, and no summary is written.
    if (!PlayMatch()) {
      err << "quillop-sim: match " << (i + 1) << " did not end within " << kMaxMatchSeconds << " s of game time\n";
      return 1;
    }
  }
  const double cpu = CpuSeconds() - cpuStart;
  // Written whether or not the trace is on. The time covers the matches but not the set-up: 10
  // matches in 4 s of processor time give 2.5 per second. The test for zero avoids a division by
  // zero when no time was measured.
  tracer_->Write(Json{{"ev", "summary"},
                      {"matches", played_},
                      {"rolls", tracer_->rolls},
                      {"cpuSeconds", cpu},
                      {"matchesPerSecond", cpu > 0 ? played_ / cpu : 0.0}});
  return 0;
}

}  // namespace qp::sim
