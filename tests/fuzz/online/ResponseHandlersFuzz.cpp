// Arbitrary event texts handed to SocketManager's response handlers in a running engine: no handler may
// crash, leak or keep growing, whatever the server sends. The matchmaking panel is the handlers'
// matchmaking target, so table reports are redrawn too.
//
// Input: one byte choosing the handler, one byte of match state (bit 0: the membership switch on, bit 1:
// the match in GAMEPLAY, bit 2: the match objects exist, bit 3: it is the local seat's turn), then the
// event's text.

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
#include "online/GameServerTransport.h"
#include "online/MatchMakingPanelController.h"
#include "online/SocketManager.h"
#include "shell/Settings.h"
#include "support/ScriptedEngine.h"

namespace {

using namespace qp;

// A two-player match of users 12 and 17.
struct FuzzMatch final : NoMatchTarget {
  ManagerState state = ManagerState::LOAD_SCENE;
  bool boardExists = false;
  bool myTurnNow = false;

  bool VerifyUserID(const std::string& id) const override { return id == "12" || id == "17"; }
  ManagerState GetCurrentState() const override { return state; }
  int GetCurrentTurnID() const override { return myTurnNow ? 1 : 2; }
  std::optional<int> GetMyTurnID() const override { return boardExists ? std::optional<int>(1) : std::nullopt; }
};

struct Harness {
  // A server that accepts every connection; what the handlers send is let go.
  test::ScriptedServer server;
  std::unique_ptr<Engine> engine;
  std::shared_ptr<FuzzMatch> match = std::make_shared<FuzzMatch>();
  SocketManager* manager = nullptr;

  Harness() {
    static char folder[] = "/tmp/quillop-online-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    std::atexit([] { std::filesystem::remove_all(folder); });
    EngineOptions options;
    options.dataDir = folder;
    options.clock = std::make_unique<ManualClock>();
    options.consoleToStderr = false;
    engine = std::make_unique<Engine>(std::move(options));
    engine->services().Provide<Settings>(std::make_shared<Settings>());
    server.acceptOnOpen = true;
    engine->services().Provide<GameServerTransport>(
        std::make_shared<GameServerTransport>(GameServerTransport{server.Factory(/*keepSent=*/false), {}}));
    Database& db = Database::Ensure();
    db.PutString(Database::Key::USER_ID, "12");
    db.PutString(Database::Key::GAME_ID, "g-1");
    manager = GameObject::Create("SocketManager")->AddComponent<SocketManager>();
    manager->targets.match = match;
    GameObject::Create("MatchMakingPanel")->AddComponent<MatchMakingPanelController>();
    engine->Step(0.1);
    engine->Step(0.1);
    if (!manager->IsSocketConnected()) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness* harness = new Harness();  // one engine for the whole run, as in the game
  if (size < 2) return 0;
  const auto handlers = SocketManager::ResponseHandlers();
  const auto& handler = handlers[data[0] % handlers.size()];
  const std::uint8_t flags = data[1];
  harness->manager->verifyResponseIDs = (flags & 1) != 0;
  harness->match->state = (flags & 2) != 0 ? ManagerState::GAMEPLAY : ManagerState::LOAD_SCENE;
  harness->match->boardExists = (flags & 4) != 0;
  harness->match->myTurnNow = (flags & 8) != 0;

  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  (harness->manager->*handler.handle)(text);
  // Delayed start requests run and go; masked call passwords do not pile up from one input to the next.
  harness->engine->Step(SocketManager::kStartGameDelay + 1);
  harness->engine->console().guard().ClearSecrets();
  return 0;
}
