#include "match/LudoBoardManager.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/MeshRenderer.h"
#include "engine/SingleInstance.h"
#include "engine/ui/Image.h"
#include "match/BackendRequester.h"
#include "match/TokenController.h"
#include "shell/Pulse.h"

namespace qp {

InstanceField<LudoBoardManager> LudoBoardManager::reference;

namespace {

// The separator depends on what has been written so far, not on the position: "R" and "B" give "R,
// B", while an empty first code followed by "B" gives just "B".
std::string JoinCodes(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& c : codes) out += (out.empty() ? "" : ", ") + c;
  return out;
}

// Reads past the end as a default value, so lists shorter than the player count are tolerated: a
// missing name becomes an empty string and a missing turn ID becomes 0.
template <class T>
T At(const std::vector<T>& list, std::size_t i) {
  return i < list.size() ? list[i] : T{};
}

}  // namespace

void LudoBoardManager::Awake() { ClaimSingleInstance(reference, this); }

void LudoBoardManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

// ---- set-up ----

void LudoBoardManager::SetupBoardVsMobile(int numPlayers, PlayerColor pColor) {
  humanPlayers.clear();
  aiPlayers.clear();
  humanPlayers.push_back(std::make_unique<HumanPlayer>("YOU", pColor));
  if (numPlayers == 2) {
    aiPlayers.push_back(std::make_unique<AIPlayer>("MOBILE", GetOppositePlayerColor(pColor)));
    humanPlayers[0]->turnID = 1;
    aiPlayers[0]->turnID = 2;
  } else if (numPlayers == 4) {
    for (const char* name : {"MOB1", "MOB2", "MOB3"}) aiPlayers.push_back(std::make_unique<AIPlayer>(name));
    if (IsPlayableColor(pColor)) {
      // The computers follow the seating order from the human's colour.
      const auto order = SeatingOrderFrom(pColor);
      for (std::size_t i = 0; i < 3; ++i) aiPlayers[i]->color = order[i + 1];
    } else {
      Debug::Log("LudoBoardManager -> SetupBoardVsMobile -> Error in assigning ai players (numPlayers = 4, pColor = " +
                 ColorName(pColor) + ")");
    }
    // The computers were coloured from the same seating order that GenerateTurnIDs walks, so MOB1,
    // MOB2 and MOB3 receive turns 2, 3 and 4.
    GenerateTurnIDs(4, pColor);
  } else {
    Debug::Log("LudoBoardManager -> SetupBoardVsMobile -> Error in assigning ai players (numPlayers = " +
               std::to_string(numPlayers) + ", pColor = " + ColorName(pColor) + ")");
    humanPlayers[0]->turnID = 1;
  }
  SetupBoardRotation(pColor);
  SpawnTokens();
}

void LudoBoardManager::SetupBoardOfflineMultiplayer(int numPlayers, const std::vector<std::string>& pNames,
                                                    const std::vector<std::string>& pTokenColors) {
  humanPlayers.clear();
  aiPlayers.clear();
  bool colorsOk = true;
  // A negative count is raised to 0 before the cast; otherwise it would turn into a huge unsigned
  // number and the loop would create seats without end.
  for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(numPlayers, 0)); ++i) {
    auto seat = std::make_unique<HumanPlayer>(At(pNames, i));
    if (auto color = ParseColorCode(At(pTokenColors, i))) seat->color = *color;
    else colorsOk = false;
    humanPlayers.push_back(std::move(seat));
  }
  if (!colorsOk) {
    Debug::Log("LudoBoardManager -> SetupBoardOfflineMultiplayer -> Error in assigning human players (pTokenColors = " +
               JoinCodes(pTokenColors) + ")");
  }
  // The first seat sets both the turn order and the board's rotation. With no seats the colour is
  // BLANK, which leaves the rotation as it was.
  const PlayerColor first = humanPlayers.empty() ? PlayerColor::BLANK : humanPlayers[0]->color;
  GenerateTurnIDs(numPlayers, first);
  SetupBoardRotation(first);
  SpawnTokens();
}

void LudoBoardManager::SetupBoardOnlineMultiplayer(int numPlayers, const std::vector<std::string>& pNames,
                                                   const std::vector<std::string>& pUserIDs,
                                                   const std::vector<std::string>& pTokenColors,
                                                   const std::vector<int>& pTurnIDs) {
  humanPlayers.clear();
  // The seats must exist before SetupOnlineBoard, which loops over humanPlayers rather than over
  // the lists it is given.
  for (int i = 0; i < numPlayers; ++i) humanPlayers.push_back(std::make_unique<HumanPlayer>());
  aiPlayers.clear();
  SetupOnlineBoard(pNames, pUserIDs, pTokenColors, pTurnIDs);
}

void LudoBoardManager::SetupBoardOnlineVsFriends(int numPlayers, const std::vector<std::string>& pNames,
                                                 const std::vector<std::string>& pUserIDs,
                                                 const std::vector<std::string>& pTokenColors,
                                                 const std::vector<int>& pTurnIDs) {
  SetupBoardOnlineMultiplayer(numPlayers, pNames, pUserIDs, pTokenColors, pTurnIDs);
}

// Fills in the seats that already exist. Turn IDs come from the caller's list instead of
// GenerateTurnIDs, so they are the ones the caller supplied and are not worked out again from the
// colours.
void LudoBoardManager::SetupOnlineBoard(const std::vector<std::string>& playerNames,
                                        const std::vector<std::string>& playerUserIDs,
                                        const std::vector<std::string>& playerTokenColors,
                                        const std::vector<int>& playerTurnIDs) {
  const BackendRequester* backend = engine().services().Get<BackendRequester>();
  const std::string myID = backend ? backend->UserID() : std::string();
  PlayerColor rotation = PlayerColor::BLANK;
  bool colorsOk = true;
  for (std::size_t i = 0; i < humanPlayers.size(); ++i) {
    HumanPlayer& seat = *humanPlayers[i];
    seat.name = At(playerNames, i);
    if (auto color = ParseColorCode(At(playerTokenColors, i))) seat.color = *color;
    else colorsOk = false;
    seat.turnID = At(playerTurnIDs, i);
    // The empty check matters when there is no backend: a user ID missing from the list also reads
    // as empty, and without the check such a seat would count as the one on this device.
    const bool mine = !myID.empty() && At(playerUserIDs, i) == myID;
    seat.network = mine ? PlayerNetwork::Local : PlayerNetwork::Server;
    if (mine) rotation = seat.color;
  }
  if (!colorsOk) {
    Debug::Log("LudoBoardManager -> SetupOnlineBoard -> Error in assigning human players (playerTokenColors = " +
               JoinCodes(playerTokenColors) + ")");
  }
  // If no seat matched this user, rotation is still BLANK, so the board is not turned and only a
  // log line is written.
  SetupBoardRotation(rotation);
  SpawnTokens();
}

// Numbers the seats in seating order, not list order. With three players whose second and third
// seats have colours order[3] and order[1], the third seat gets turn 2 and the second gets turn 3.
// Candidates are the computers if there are any, otherwise the remaining humans.
void LudoBoardManager::GenerateTurnIDs(int numPlayers, PlayerColor pColor) {
  if (humanPlayers.empty()) return;
  humanPlayers[0]->turnID = 1;
  // With two seats the colours don't matter: the other seat is second whatever its colour.
  if (numPlayers == 2) {
    PlayerSeat* other = !aiPlayers.empty() ? static_cast<PlayerSeat*>(aiPlayers[0].get())
                        : humanPlayers.size() > 1 ? humanPlayers[1].get()
                                                  : nullptr;
    if (other) other->turnID = 2;
    return;
  }
  std::vector<PlayerSeat*> candidates;
  if (!aiPlayers.empty()) {
    for (auto& seat : aiPlayers) candidates.push_back(seat.get());
  } else {
    for (std::size_t i = 1; i < humanPlayers.size(); ++i) candidates.push_back(humanPlayers[i].get());
  }
  const auto order = SeatingOrderFrom(pColor);
  int next = 2;
  // One pass over the colours numbers every seat whose colour differs from the first seat's and from
  // each other's; going round again could never number another one.
  for (std::size_t i = 1; i < order.size() && next <= numPlayers; ++i) {
    for (PlayerSeat* seat : candidates) {
      if (seat->color != order[i] || next > numPlayers) continue;
      seat->turnID = next++;
    }
  }
  // A complete numbering leaves next one above numPlayers, for example 5 for four players. A lower
  // value means some turn was not handed out, as when a seat repeats the first seat's colour,
  // because the pass starts at order[1].
  if (next <= numPlayers || !IsPlayableColor(pColor)) {
    Debug::Log("LudoBoardManager -> GenerateTurnIDs -> Error in assigning turn IDs (numPlayers = " +
               std::to_string(numPlayers) + ", pColor = " + ColorName(pColor) + ")");
  }
}

void LudoBoardManager::SetupBoardRotation(PlayerColor pColor) {
  float angle = 0;
  switch (pColor) {
    case PlayerColor::Red: angle = startRotRed; break;
    case PlayerColor::Blue: angle = startRotBlue; break;
    case PlayerColor::Green: angle = startRotGreen; break;
    case PlayerColor::Yellow: angle = startRotYellow; break;
    default:
      Debug::Log("LudoBoardManager -> SetupBoardRotation -> Error in assigning board rotation (pColor = " +
                 ColorName(pColor) + ")");
      return;
  }
  // Has to happen before SpawnTokens, because each token is placed at the position its spawn node
  // has at that moment.
  transform()->localRotation = Quaternion::Euler(0, angle, 0);
}

void LudoBoardManager::SpawnTokens() {
  for (auto& seat : humanPlayers) SpawnSeatTokens(*seat, "pColor");
  for (auto& seat : aiPlayers) SpawnSeatTokens(*seat, "aiColor");
}

void LudoBoardManager::SpawnSeatTokens(PlayerSeat& seat, const char* errorLabel) {
  const auto* spawns = StartNodesFor(seat.color);
  const TokenTemplate* look = TemplateFor(seat.color);
  if (!spawns || !look) {
    Debug::Log(std::string("LudoBoardManager -> SpawnTokens -> Error in spawning tokens (") + errorLabel + " = " +
               ColorName(seat.color) + ")");
    return;
  }
  for (int i = 0; i < 4; ++i) {
    Node* spawn = (*spawns)[static_cast<std::size_t>(i)].get();
    // A missing start node is skipped without renumbering the rest: if slot 1 is empty, the tokens
    // are 0, 2 and 3, and their object names still match their slots.
    if (!spawn) continue;
    TokenController* token = CreateToken(*look, seat.color, i, spawn->transform()->position());
    token->InitialSetup(seat.color, spawn, i);
    // The node and the seat each record the token: the node's record is what GetSpawnNode sees
    // through IsEmpty, and the seat's list is what TakeTurn goes through.
    spawn->AddToken(token);
    seat.AddToken(token);
  }
}

TokenController* LudoBoardManager::CreateToken(const TokenTemplate& look, PlayerColor color, int tokenID,
                                               Vector3 position) {
  const std::string id = ColorCode(color) + std::to_string(tokenID);
  GameObject* go = GameObject::Create("Token" + id, tokenHolder.get());
  go->transform()->SetPosition(position);
  go->transform()->SetRotation(Quaternion::identity());
  auto* token = go->AddComponent<TokenController>();
  if (look.drawn) {
    auto* piece = go->AddComponent<MeshRenderer>();
    piece->shape = MeshRenderer::Shape::Cylinder;
    piece->size = {0.62f, 0.45f, 0.62f};
    piece->color = look.body;
    piece->outlineColor = look.dark;
    piece->label = ColorCode(color);
    piece->labelColor = Color::white();
    piece->sortingOrder = 10;
  }

  auto* landing = GameObject::Create("MoveFX", go->transform())->AddComponent<ParticleSystem>();
  landing->startColor = look.body;
  landing->duration = 0.4f;
  landing->count = 12;
  auto* home = GameObject::Create("HomeFX", go->transform())->AddComponent<ParticleSystem>();
  home->startColor = Color::Hex(0xF4C430);
  home->duration = 1.2f;
  home->count = 48;
  home->startSpeed = 3.5f;
  token->mPS = landing;
  token->hPS = home;

  if (selectButtonLayer) {
    GameObject* buttonObject = GameObject::CreateUI("Select" + id, selectButtonLayer.get());
    RectTransform* rt = buttonObject->rectTransform();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->sizeDelta = {104, 104};
    auto* ring = buttonObject->AddComponent<Image>();
    ring->shape = Image::Shape::Ellipse;
    ring->color = Color{look.body.r, look.body.g, look.body.b, 0.35f};
    ring->outline = 8;
    ring->outlineColor = Color::white();
    auto* button = buttonObject->AddComponent<Button>();
    button->targetGraphic = ring;
    // A token the player may move beats until one is chosen.
    auto* pulse = buttonObject->AddComponent<Pulse>();
    pulse->graphic = ring;
    pulse->restColor = ring->color;
    pulse->pulseColor = Color{look.body.r, look.body.g, look.body.b, 0.8f};
    pulse->period = 0.8f;
    pulse->swell = 0.2f;
    token->selectButton = button;
    buttonObject->SetActive(false);
  }
  return token;
}

// ---- questions ----

PlayerColor LudoBoardManager::GetOppositePlayerColor(PlayerColor pColor) const {
  return OppositePlayerColor(pColor);
}

void LudoBoardManager::SetPlayerTurn(int turnID, int diceValue) {
  for (PlayerSeat* seat : Seats()) {
    if (seat->turnID == turnID) seat->TakeTurn(diceValue);
  }
}

// Returns the first free start node of the token's colour, or null if the token is null, its
// colour has no start nodes or none of them is free. Callers must handle null.
Node* LudoBoardManager::GetSpawnNode(const TokenController* token) const {
  const auto* spawns = token ? StartNodesFor(token->GetTokenColor()) : nullptr;
  if (!spawns) return nullptr;
  for (const Ref<Node>& node : *spawns) {
    if (node && node->IsEmpty()) return node.get();
  }
  return nullptr;
}

Node* LudoBoardManager::GetNodeByName(const std::string& nodeName) const {
  for (const Ref<Node>& node : allNodes) {
    if (node && node->gameObject()->name() == nodeName) return node.get();
  }
  return nullptr;
}

// Gives an empty string for an unknown turn ID. If seats share an ID the last one wins, and
// computers come after humans.
std::string LudoBoardManager::GetPlayerName(int turnID) const {
  std::string found;
  for (PlayerSeat* seat : Seats()) {
    if (seat->turnID == turnID) found = seat->name;
  }
  return found;
}

// Anything that is not a computer's turn ID counts as human, including an ID no seat has.
PlayerType LudoBoardManager::GetPlayerType(int turnID) const {
  return IsAIPlayer(turnID) ? PlayerType::AI : PlayerType::Human;
}

bool LudoBoardManager::IsAIPlayer(int turnID) const {
  for (const auto& seat : aiPlayers) {
    if (seat->turnID == turnID) return true;
  }
  return false;
}

// Red is also the answer for an unknown turn ID, so it does not prove that such a seat exists.
PlayerColor LudoBoardManager::GetPlayerColor(int turnID) const {
  PlayerColor found = PlayerColor::Red;
  for (PlayerSeat* seat : Seats()) {
    if (seat->turnID == turnID) found = seat->color;
  }
  return found;
}

// Returns -1 when no human seat is local. With several local seats, the last one's turn ID is
// returned.
int LudoBoardManager::GetMyTurnID() const {
  int found = -1;
  for (const auto& seat : humanPlayers) {
    if (seat->network == PlayerNetwork::Local) found = seat->turnID;
  }
  return found;
}

// Only the tokens go. The seat stays in humanPlayers, so lookups by its turn ID still find it;
// computer seats are not touched.
void LudoBoardManager::RemovePlayerFromBoard(PlayerColor colorID) {
  for (const auto& seat : humanPlayers) {
    if (seat->color == colorID) seat->RemoveAllTokens();
  }
}

void LudoBoardManager::MovePlayerServer(int turnID, int tokenID, int diceAmt, const std::string& originNode) {
  bool found = false;
  for (const auto& seat : humanPlayers) {
    if (seat->turnID != turnID) continue;
    found = true;
    seat->TakeTurnServer(tokenID, diceAmt, originNode);
  }
  if (!found) {
    Debug::Log("LudoBoardManager -> MovePlayerServer -> no seat with turn ID " + std::to_string(turnID) +
               ", move ignored");
  }
}

void LudoBoardManager::CompleteReplays() {
  for (TokenController* token : Tokens()) token->FinishReplayNow();
}

bool LudoBoardManager::ChooseForLocalSeat() {
  for (const auto& seat : humanPlayers) {
    if (seat->network != PlayerNetwork::Local) continue;
    for (const Ref<TokenController>& token : seat->playerTokens) {
      if (token && token->isSelectable) {
        token->PressSelectButton();
        return true;
      }
    }
  }
  return false;
}

std::vector<TokenController*> LudoBoardManager::Tokens() const {
  std::vector<PlayerSeat*> seats = Seats();
  std::stable_sort(seats.begin(), seats.end(), [](const PlayerSeat* a, const PlayerSeat* b) { return a->turnID < b->turnID; });
  std::vector<TokenController*> tokens;
  for (const PlayerSeat* seat : seats) {
    for (const Ref<TokenController>& token : seat->playerTokens) {
      if (token) tokens.push_back(token.get());
    }
  }
  return tokens;
}

// The pointers are borrowed from the two owning lists, humans first, and stay valid only until
// those lists are next cleared by a set-up.
std::vector<PlayerSeat*> LudoBoardManager::Seats() const {
  std::vector<PlayerSeat*> seats;
  for (const auto& seat : humanPlayers) seats.push_back(seat.get());
  for (const auto& seat : aiPlayers) seats.push_back(seat.get());
  return seats;
}

// Points into this manager's own arrays, so nothing is copied. Null means the colour has no seat
// on the board, and callers test for it.
const std::array<Ref<Node>, 4>* LudoBoardManager::StartNodesFor(PlayerColor color) const {
  switch (color) {
    case PlayerColor::Red: return &startNodesRed;
    case PlayerColor::Blue: return &startNodesBlue;
    case PlayerColor::Green: return &startNodesGreen;
    case PlayerColor::Yellow: return &startNodesYellow;
    default: return nullptr;
  }
}

const TokenTemplate* LudoBoardManager::TemplateFor(PlayerColor color) const {
  switch (color) {
    case PlayerColor::Red: return &tokenRed;
    case PlayerColor::Blue: return &tokenBlue;
    case PlayerColor::Green: return &tokenGreen;
    case PlayerColor::Yellow: return &tokenYellow;
    default: return nullptr;
  }
}

}  // namespace qp
