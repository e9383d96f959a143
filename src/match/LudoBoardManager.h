#pragma once
// The board of a match: its nodes, the seats, the tokens. It creates the seats for the kind of match,
// numbers their turns, turns the board towards the local player, puts every token on its spawn node, and
// answers every question about the seat behind a turn ID. One per gameplay scene.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "match/AIPlayer.h"
#include "match/HumanPlayer.h"
#include "match/Node.h"

namespace qp {

class TokenController;

// What a token of one colour looks like and carries (its select button and two particle effects).
struct TokenTemplate {
  Color body = Color::white();
  Color dark = Color::black();
  bool drawn = true;  // a standing piece in the world; off when the scene is built without its display
};

class LudoBoardManager : public MonoBehaviour {
 public:
  static InstanceField<LudoBoardManager> reference;

  TokenTemplate tokenRed, tokenBlue, tokenGreen, tokenYellow;
  float startRotRed = 0, startRotBlue = 0, startRotGreen = 0, startRotYellow = 0;
  std::array<Ref<Node>, 4> startNodesRed, startNodesBlue, startNodesGreen, startNodesYellow;
  std::vector<Ref<Node>> allNodes;
  Ref<Transform> tokenHolder;        // parent of the tokens (not turned with the board)
  Ref<Transform> selectButtonLayer;  // the canvas holding the tokens' select buttons
  std::vector<std::unique_ptr<HumanPlayer>> humanPlayers;
  std::vector<std::unique_ptr<AIPlayer>> aiPlayers;

  void SetupBoardVsMobile(int numPlayers, PlayerColor pColor);
  void SetupBoardOfflineMultiplayer(int numPlayers, const std::vector<std::string>& pNames,
                                    const std::vector<std::string>& pTokenColors);
  void SetupBoardOnlineMultiplayer(int numPlayers, const std::vector<std::string>& pNames,
                                   const std::vector<std::string>& pUserIDs, const std::vector<std::string>& pTokenColors,
                                   const std::vector<int>& pTurnIDs);
  void SetupBoardOnlineVsFriends(int numPlayers, const std::vector<std::string>& pNames,
                                 const std::vector<std::string>& pUserIDs, const std::vector<std::string>& pTokenColors,
                                 const std::vector<int>& pTurnIDs);
  void SetupOnlineBoard(const std::vector<std::string>& playerNames, const std::vector<std::string>& playerUserIDs,
                        const std::vector<std::string>& playerTokenColors, const std::vector<int>& playerTurnIDs);
  void GenerateTurnIDs(int numPlayers, PlayerColor pColor);
  void SetupBoardRotation(PlayerColor pColor);
  void SpawnTokens();
  PlayerColor GetOppositePlayerColor(PlayerColor pColor) const;

  void SetPlayerTurn(int turnID, int diceValue);
  Node* GetSpawnNode(const TokenController* token) const;
  Node* GetNodeByName(const std::string& nodeName) const;
  std::string GetPlayerName(int turnID) const;
  PlayerType GetPlayerType(int turnID) const;
  PlayerColor GetPlayerColor(int turnID) const;
  bool IsAIPlayer(int turnID) const;
  int GetMyTurnID() const;
  void RemovePlayerFromBoard(PlayerColor colorID);
  // Online: the seat with that turn ID replays another device's move.
  void MovePlayerServer(int turnID, int tokenID, int diceAmt, const std::string& originNode);
  // Every replay still under way lands at once, so that the next server event finds the board as the
  // server has it.
  void CompleteReplays();
  // The local seat's first token offered for a choice is chosen, as its select button would; false when
  // none is offered.
  bool ChooseForLocalSeat();
  // Every token still on the board, seat by seat in turn-ID order: its node, or where it is bound.
  std::vector<TokenController*> Tokens() const;

  // Every seat, human seats first, each kind in array order.
  std::vector<PlayerSeat*> Seats() const;
  const std::array<Ref<Node>, 4>* StartNodesFor(PlayerColor color) const;
  const TokenTemplate* TemplateFor(PlayerColor color) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  TokenController* CreateToken(const TokenTemplate& look, PlayerColor color, int tokenID, Vector3 position);
  void SpawnSeatTokens(PlayerSeat& seat, const char* errorLabel);
};

}  // namespace qp
