/*
 * Sets up and drives a match for the gameplay tests. The constructor hands the services to the
 * engine, a Start call builds the scene and runs frames until play begins, and the helpers then
 * place tokens, press the die and wait. Waiting rests on StepLog, which observes the match and
 * turns its steps into text lines that tests compare whole. FixtureBoard generates boards of
 * adjustable size as JSON and sends them through the parser. Many helpers assert inside, which
 * ends the helper but not the calling test.
 */
#include "MatchFixture.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "shell/SceneManagement.h"
#include "shell/ShellScene.h"

namespace qp::test {

std::string TokenName(const TokenController& token) {
  return ColorCode(token.GetTokenColor()) + std::to_string(token.GetTokenID());
}

// Gives lines such as "move 1 R0 Ring10>Ring12 2": turn, token, path, roll. Has compares the
// entire line, so changing the format breaks the tests that wait for one.
void StepLog::OnMove(int turn, const TokenController& token, std::string_view from, std::string_view to, int dice) {
  Add("move " + std::to_string(turn) + " " + TokenName(token) + " " + std::string(from) + ">" + std::string(to) + " " +
      std::to_string(dice));
}

void StepLog::OnCapture(const TokenController& token, std::string_view at, std::string_view spawn) {
  Add("capture " + TokenName(token) + " " + std::string(at) + ">" + std::string(spawn));
}

void StepLog::Add(std::string line) {
  lines.push_back(std::move(line));
  Engine* engine = Engine::Current();
  // lines and times grow together, so the same index gives a step and its moment. With no current
  // engine the time is 0.
  times.push_back(engine ? engine->time().time : 0);
}

bool StepLog::Has(const std::string& line, std::size_t from) const {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i] == line) return true;
  }
  return false;
}

std::vector<std::string> StepLog::Matching(const std::string& prefix, std::size_t from) const {
  std::vector<std::string> out;
  for (std::size_t i = from; i < lines.size(); ++i) {
    // rfind with position 0 can match only at the start, so this is a prefix test that does not
    // scan the rest of the line.
    if (lines[i].rfind(prefix, 0) == 0) out.push_back(lines[i]);
  }
  return out;
}

const BoardDefinition& ClassicBoard() {
  // Loaded on first use and kept for the whole test run. A failed load is reported in the test
  // that came first; later callers get the empty board without another report.
  static const BoardDefinition board = [] {
    std::string error;
    auto loaded = LoadBoardFile(std::filesystem::path(QUILLOP_RESOURCE_DIR) / "board.json", &error);
    if (!loaded) ADD_FAILURE() << error;
    return loaded.value_or(BoardDefinition{});
  }();
  return board;
}

std::string FixtureBoard::Json() const {
  using json = nlohmann::ordered_json;
  // Pads to two digits: 7 gives Ring07, 12 gives Ring12.
  auto ring = [](int i) {
    std::string n = std::to_string(i);
    return "Ring" + std::string(n.size() < 2 ? 1 : 0, '0') + n;
  };
  const char* codes[] = {"R", "B", "Y", "G"};  // seating order round the ring
  json nodes = json::array();
  std::vector<int> entries;
  // Multiplies before dividing, so a ring not divisible by 4 still spreads its entries: size 10
  // gives 0, 2, 5 and 7.
  for (int k = 0; k < 4; ++k) entries.push_back(k * ringSize / 4);
  for (int i = 0; i < ringSize; ++i) {
    json n = {{"name", ring(i)}, {"type", "NORMAL"}, {"color", "NORMAL"}, {"next", ring((i + 1) % ringSize)}};
    for (int k = 0; k < 4; ++k) {
      // Each colour turns off two squares before its own entry. With 16 squares Red enters at 0
      // and branches at (0 + 16 - 2) % 16 = 14; adding ringSize keeps the result from going
      // negative.
      if ((entries[static_cast<std::size_t>(k)] + ringSize - 2) % ringSize == i) {
        n["type"] = "BRANCH";
        n["color"] = codes[k];
        n["branch"] = std::string("Home") + codes[k] + "1";
      }
    }
    const bool entry = std::find(entries.begin(), entries.end(), i) != entries.end();
    const bool safe = (safeEntries && entry) || std::find(safeSquares.begin(), safeSquares.end(), i) != safeSquares.end();
    if (safe) n["safe"] = true;
    const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(ringSize);
    // A circle of radius 6 around the middle cell (7, 7): square 0 lies at (7, 1), and a quarter
    // of the way round is (13, 7). That stays inside the 15 by 15 grid.
    n["grid"] = {7 + 6 * std::sin(angle), 7 - 6 * std::cos(angle)};
    nodes.push_back(n);
  }
  for (int k = 0; k < 4; ++k) {
    const std::string c = codes[k];
    // homeLength must be at least 1, because the branch above names Home 1 as its target. The last
    // home square leads to the colour's end node.
    for (int h = 1; h <= homeLength; ++h) {
      nodes.push_back({{"name", "Home" + c + std::to_string(h)},
                       {"type", "HOME"},
                       {"color", c},
                       {"next", h < homeLength ? "Home" + c + std::to_string(h + 1) : "End" + c},
                       {"grid", {7, 7 + h}}});
    }
    // No next node: the path stops here, so a roll that would go further has no destination.
    nodes.push_back({{"name", "End" + c}, {"type", "END"}, {"color", c}, {"grid", {7, 7}}});
    for (int s = 0; s < 4; ++s) {
      // All four spawn nodes of a colour lead to the same entry square.
      nodes.push_back({{"name", "Spawn" + c + std::to_string(s)},
                       {"type", "SPAWN"},
                       {"color", c},
                       {"next", ring(entries[static_cast<std::size_t>(k)])},
                       {"grid", {k * 3.0f + 1, static_cast<float>(s)}}});
    }
  }
  json starts = json::object();
  for (const char* c : {"R", "B", "G", "Y"}) {
    starts[c] = json::array();
    for (int s = 0; s < 4; ++s) starts[c].push_back(std::string("Spawn") + c + std::to_string(s));
  }
  json root = {{"gridSize", 15},
               {"startRotations", {{"R", 0}, {"B", 270}, {"G", 90}, {"Y", 180}}},
               {"startNodes", starts},
               {"nodes", nodes}};
  return root.dump();
}

BoardDefinition FixtureBoard::Build() const {
  std::string error;
  // Uses the parser instead of filling the structure by hand, so a generated board must pass what
  // ParseBoard demands. An error fails the test and yields an empty board.
  auto board = ParseBoard(Json(), &error, "fixture");
  if (!board) ADD_FAILURE() << error;
  return board.value_or(BoardDefinition{});
}

MatchFixture::MatchFixture() {
  Services& services = t->services();
  // Provided before any scene or match object is built. The fixture keeps its own handles to the
  // same objects, which is how tests steer the dice and read the log.
  services.Provide<MatchRandom>(random);
  services.Provide<GamesService>(games);
  services.Provide<BackendRequester>(backend);
  services.Provide<MatchObserver>(steps);
  // The tutorial would cover the board after 2.1 s; its own tests clear this.
  t->prefs().SetInt("QP_tutCompleted", 1);
  backend->token = "token-of-the-test";
  backend->userID = "42";
}

void MatchFixture::WithShell() { BuildShellObjects(t.engine()); }

// Has to come before Begin, which falls back to the classic board only when none is set.
void MatchFixture::UseBoard(BoardDefinition board) { board_ = std::make_shared<const BoardDefinition>(std::move(board)); }

void MatchFixture::Begin() {
  if (!board_) board_ = std::make_shared<const BoardDefinition>(ClassicBoard());
  RegisterGameplayScene(t.engine(), board_, GameplaySceneOptions{display_});
  // Skipped when a GameManager already exists, so a second set of match objects is not built over
  // the first.
  if (!GameManager::reference) BuildMatchObjects(t.engine());
}

void MatchFixture::StartPvM(int players, PlayerColor color) {
  Begin();
  match().SetGameData(GameMode::PvM, players, color);
  ASSERT_TRUE(t->RunUntil([&] { return match().GetCurrentState() == ManagerState::GAMEPLAY; }, 5));
}

void MatchFixture::StartOffMulti(std::vector<std::string> names, std::vector<std::string> colors) {
  Begin();
  // Counted before the call, since names is moved from in the same argument list.
  const int count = static_cast<int>(names.size());
  match().SetGameData(GameMode::OffMulti, count, std::move(names), std::move(colors));
  ASSERT_TRUE(t->RunUntil([&] { return match().GetCurrentState() == ManagerState::GAMEPLAY; }, 5));
}

// Returns null if the colour is not in the match or the ID does not exist.
TokenController* MatchFixture::Token(PlayerColor color, int id) const {
  for (PlayerSeat* seat : board().Seats()) {
    for (const Ref<TokenController>& token : seat->playerTokens) {
      if (token && token->GetTokenColor() == color && token->GetTokenID() == id) return token.get();
    }
  }
  return nullptr;
}

Node* MatchFixture::NodeNamed(const std::string& name) const { return board().GetNodeByName(name); }

// Changes both ends of the link, the node's list and the token's currentNode, and the position as
// well. It plays no move: nothing is logged or captured, and no turn changes.
void MatchFixture::Place(TokenController* token, const std::string& node) {
  Node* target = NodeNamed(node);
  ASSERT_NE(token, nullptr);
  ASSERT_NE(target, nullptr) << node;
  // Leaving the old node first keeps the token from being listed twice, even if the target is the
  // node it already stands on.
  if (Node* old = token->GetCurrentNode()) old->RemoveToken(token);
  target->currentTokens.emplace_back(token);
  token->currentNode = target;
  token->transform()->SetPosition(target->transform()->position());
}

// Puts the colour's tokens on its end node except the IDs given. With {0}, tokens 1, 2 and 3 are
// home and token 0 is still to come.
void MatchFixture::SendHome(PlayerColor color, std::vector<int> except) {
  for (int id = 0; id < 4; ++id) {
    if (std::find(except.begin(), except.end(), id) == except.end()) Place(Token(color, id), "End" + ColorCode(color));
  }
}

bool MatchFixture::DieOffered() const {
  // Each link is tested because this is polled while frames run, possibly before the die exists.
  const Button* button = DiceManager::reference && DiceManager::reference->dice ? DiceManager::reference->dice->diceButton.get() : nullptr;
  return button && button->IsInteractable() && button->gameObject()->activeInHierarchy();
}

void MatchFixture::PressDie() {
  ASSERT_TRUE(t->RunUntil([&] { return DieOffered(); }, 5)) << "the die was not offered";
  // Calls the handler directly, so nothing lying over the button can stop it. Tests about touch go
  // through the event system instead.
  die().diceButton->onClick.Invoke();
}

bool MatchFixture::RunUntilLogged(const std::string& line, double seconds) {
  // Only lines added from here on count. One already written, even by the action just before this
  // call, will not end the wait.
  const std::size_t from = steps->lines.size();
  return t->RunUntil([&] { return steps->Has(line, from); }, seconds);
}

void MatchFixture::Settle(double seconds) {
  t->RunUntil(
      [&] {
        // Tested first, because once a match has ended no further die need be offered.
        if (match().GetCurrentState() == ManagerState::MATCH_END) return true;
        for (PlayerSeat* seat : board().Seats()) {
          for (const auto& token : seat->playerTokens) {
            if (token && token->IsMoving()) return false;
          }
        }
        // With no token moving, the match is at rest when a die waits to be pressed or is already
        // rolling. If the time runs out first, no failure is recorded.
        return DieOffered() || die().IsRolling();
      },
      seconds);
}

void MatchFixture::OfferAChoice() {
  StartPvM(2, PlayerColor::Red);
  // Tokens 1 and 2 are home, 0 stands on Ring10 and 3 is in spawn. A six can move 0 along the ring
  // or bring 3 out, so the player has to choose.
  SendHome(PlayerColor::Red, {0, 3});
  Place(Token(PlayerColor::Red, 0), "Ring10");
  ForceDice({6});
  PressDie();
  // The awaited line reads: turn 1, value 6, with a repeat.
  ASSERT_TRUE(RunUntilLogged("roll 1 6 again"));
}

const bool& MatchFixture::RegisterMenuScene() {
  // A stub in place of the real menu: loading it merely sets the flag. The callback holds this
  // fixture, and the returned reference is to its member, so neither may outlive it.
  t->sceneManager().Register({kMainMenuScene, "MainMenu", [this](Engine&) { menuLoaded_ = true; }, {}});
  return menuLoaded_;
}

}  // namespace qp::test
