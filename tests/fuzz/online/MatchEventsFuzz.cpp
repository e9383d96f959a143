// Arbitrary server events into a running online match: the game-server client's handlers wired to the
// real match engine (the gameplay scene without its display, the state machine, the board), as the app
// wires them. No event or sequence of events may crash the match, leak, or leave a token on two nodes.
//
// Input: records of one byte choosing the handler, one byte of length and that many bytes of event
// text; the frames of a fifth of a second run after each. A match that has ended is set up anew.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "backend/Database.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "match/BackendRequester.h"
#include "match/GameManager.h"
#include "match/GameplayScene.h"
#include "match/LudoBoardManager.h"
#include "match/MatchRandom.h"
#include "match/MatchServerTarget.h"
#include "match/TokenController.h"
#include "online/GameServerTransport.h"
#include "online/SocketManager.h"
#include "shell/Settings.h"
#include "support/ScriptedEngine.h"

namespace {

using namespace qp;

constexpr const char* kStart =
    R"({"status":"1","result":{"game_id":"g-1","dice_commit":"00","game_players":[)"
    R"({"player_id":"12","color_code":"R","turn_id":"1"},{"player_id":"17","color_code":"Y","turn_id":"2"}],)"
    R"("players":[{"first_name":"Asha","user_image":"","coins":"500","xp_level":"3"},)"
    R"({"first_name":"Bo","user_image":"","coins":"500","xp_level":"4"}]}})";
constexpr const char* kAnswer =
    R"({"status":"1","result":{"user_id":"17","message":"#ResposePlayerEntered","imoji_id":"-3","game_id":"g-1"}})";

struct Harness {
  test::ScriptedServer server;
  std::unique_ptr<Engine> engine;
  SocketManager* manager = nullptr;

  Harness() {
    static char folder[] = "/tmp/quillop-match-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    std::atexit([] { std::filesystem::remove_all(folder); });
    EngineOptions options;
    options.dataDir = folder;
    options.resourceDir = QUILLOP_RESOURCE_DIR;
    options.clock = std::make_unique<ManualClock>();
    options.consoleToStderr = false;
    engine = std::make_unique<Engine>(std::move(options));
    auto settings = std::make_shared<Settings>();
    settings->Set("handshakeIntervalSeconds", "0.2");
    engine->services().Provide<Settings>(settings);
    engine->services().Provide<MatchRandom>(std::make_shared<MatchRandom>(3));
    auto backend = std::make_shared<RecordingBackendRequester>();
    backend->userID = "12";
    engine->services().Provide<BackendRequester>(backend);
    server.acceptOnOpen = true;
    engine->services().Provide<GameServerTransport>(
        std::make_shared<GameServerTransport>(GameServerTransport{server.Factory(/*keepSent=*/false), {}}));
    engine->prefs().SetInt("QP_tutCompleted", 1);
    Database& db = Database::Ensure();
    db.PutString(Database::Key::USER_ID, "12");
    db.PutString(Database::Key::GAME_ID, "g-1");
    std::string error;
    auto board = LoadBoardFile(std::filesystem::path(QUILLOP_RESOURCE_DIR) / "board.json", &error);
    if (!board) std::abort();
    RegisterGameplayScene(*engine, std::make_shared<const BoardDefinition>(std::move(*board)), GameplaySceneOptions{false});
    BuildMatchObjects(*engine);
    manager = GameObject::Create("SocketManager")->AddComponent<SocketManager>();
    manager->targets.match = std::make_shared<MatchServerTarget>();
    Run(0.3);
    if (!manager->IsSocketConnected()) std::abort();
  }

  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) engine->Step(0.05);
  }

  // A match in play, its handshake done.
  void EnsureMatch() {
    const GameManager* match = GameManager::reference;
    if (match->GetCurrentState() == ManagerState::GAMEPLAY && !match->hasMultiplayerGameEnded) return;
    manager->currGameMode = GameMode::OnMulti;
    manager->GameStartResponse(kStart);
    Run(1.5);
    manager->ChatMessageResponse(kAnswer);
    Run(0.6);
  }

  // Every token stands on at most one node.
  void CheckBoard() const {
    const LudoBoardManager* board = LudoBoardManager::reference;
    if (!board) return;
    for (const Ref<Node>& node : board->allNodes) {
      for (const Ref<TokenController>& token : node->currentTokens) {
        if (token && token->GetCurrentNode() != node.get() && !token->IsMoving()) std::abort();
      }
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness* harness = new Harness();  // one engine for the whole run, as in the game
  CurrentEngineScope scope(*harness->engine);
  harness->EnsureMatch();
  const auto handlers = SocketManager::ResponseHandlers();
  std::size_t at = 0;
  while (at + 2 <= size) {
    const auto& handler = handlers[data[at] % handlers.size()];
    const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    const std::string text(reinterpret_cast<const char*>(data) + at + 2, length);
    at += 2 + length;
    (harness->manager->*handler.handle)(text);
    harness->Run(0.2);
    harness->CheckBoard();
  }
  harness->engine->console().guard().ClearSecrets();
  return 0;
}
