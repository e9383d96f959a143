#pragma once
// One reader per game-server event: the event's text in, what the handler acts on out (a typed value),
// or why the event was refused. Readers are pure: they look at the event alone (and, for challenges,
// at whose they are), so every rule of reading is tested from texts and the handlers keep only what
// needs the game (the membership test, the stored keys, the targets).
//
// A refusal is either a failed event ("status" other than "1" where the handler tests it, or a ranking
// of nobody), which the handler ignores without a word, or a malformed one (not a JSON object, an
// integer member that does not parse), which it drops with one line naming why.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "online/ServerEvent.h"

namespace qp::online {

template <class T>
class Reading {
 public:
  static Reading Ok(T value) { return Reading(std::move(value), {}, false); }
  static Reading Failed() { return Reading(std::nullopt, {}, true); }
  static Reading Malformed(std::string why) { return Reading(std::nullopt, std::move(why), false); }

  explicit operator bool() const { return value_.has_value(); }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }
  // Refused because the event says it failed: nothing to report.
  bool failed() const { return failed_; }
  // Why a malformed event was refused ("turn_id = \"x\""); empty otherwise.
  const std::string& why() const { return why_; }

 private:
  Reading(std::optional<T> value, std::string why, bool failed)
      : value_(std::move(value)), why_(std::move(why)), failed_(failed) {}

  std::optional<T> value_;
  std::string why_;
  bool failed_ = false;
};

// The text as an event, then `read` on it; a text that is no JSON object is malformed.
template <class Read>
auto ReadEvent(std::string_view text, Read read) -> decltype(read(std::declval<const ServerEvent&>())) {
  const auto event = ServerEvent::Parse(text);
  if (!event) return decltype(read(*event))::Malformed("not a JSON object");
  return read(*event);
}

// "res_create_table": the table as it fills.
struct TableUpdate {
  std::string gameId;
  std::string gameStatus;  // "C" complete, "E", or still filling
  std::string playerId;    // on a complete table, the player who starts the match
  bool operator==(const TableUpdate&) const = default;
};
Reading<TableUpdate> ReadTableUpdate(const ServerEvent& event);

// "res_leave_table" and other events whose only content is their "status".
struct Acknowledged {
  bool operator==(const Acknowledged&) const = default;
};
Reading<Acknowledged> ReadAcknowledged(const ServerEvent& event);

// "res_create_private_table".
struct RoomCreated {
  std::string roomName;
  std::string gameId;
  std::string gameCode;
  bool operator==(const RoomCreated&) const = default;
};
Reading<RoomCreated> ReadRoomCreated(const ServerEvent& event);

// "res_join_private_table".
struct RoomJoined {
  std::string gameId;
  std::string roomName;
  std::string creatorId;  // "player_id"
  bool operator==(const RoomJoined&) const = default;
};
Reading<RoomJoined> ReadRoomJoined(const ServerEvent& event);

// "res_leave_private_table".
struct RoomLeft {
  int userId = 0;
  bool operator==(const RoomLeft&) const = default;
};
Reading<RoomLeft> ReadRoomLeft(const ServerEvent& event);

// "res_game_start": the seats ("game_players") and, element for element, their players ("players").
struct MatchSeat {
  std::string playerId;
  std::string colorCode;
  int turnId = 0;
  bool operator==(const MatchSeat&) const = default;
};
struct MatchPlayer {
  std::string firstName;
  std::string userImage;
  std::string coins;
  std::string xpLevel;
  bool operator==(const MatchPlayer&) const = default;
};
struct MatchStart {
  std::vector<MatchSeat> seats;
  std::vector<MatchPlayer> players;
  std::string diceCommit;  // "dice_commit": the hex SHA-256 of the match's dice seed (empty from older servers)
  bool operator==(const MatchStart&) const = default;
};
Reading<MatchStart> ReadMatchStart(const ServerEvent& event);

// "res_dice_update", "res_move_update", "res_end_turn": a step of the match relayed to every player.
// The user ID is checked to be an integer but kept as text, as the membership test compares it.
struct DiceUpdate {
  std::string userId;
  int turnId = 0;
  int diceValue = 0;
  int rollIndex = 0;  // "roll_index", from 1; 0 when the server sent none
  bool operator==(const DiceUpdate&) const = default;
};
Reading<DiceUpdate> ReadDiceUpdate(const ServerEvent& event);

struct MoveUpdate {
  std::string userId;
  int turnId = 0;
  int tokenId = 0;
  int diceValue = 0;
  std::string originNode;
  bool operator==(const MoveUpdate&) const = default;
};
Reading<MoveUpdate> ReadMoveUpdate(const ServerEvent& event);

struct TurnEnd {
  std::string userId;
  int turnId = 0;
  bool operator==(const TurnEnd&) const = default;
};
Reading<TurnEnd> ReadTurnEnd(const ServerEvent& event);

// "res_end_game": the ranking, first place first, with the coins each won. A ranking of nobody fails.
// One device's contribution to the match's dice ("dice_entropy" of "res_end_game", "res_dice_entropy").
struct DiceContribution {
  int turnId = 0;
  std::string userId;
  std::string entropy;  // 32 lowercase hex characters
  bool operator==(const DiceContribution&) const = default;
};
struct MatchResult {
  std::string userId;
  std::vector<std::string> playerRank;
  std::vector<std::string> coinsWon;
  std::string diceSeed;                      // "dice_seed": the revealed seed in hex (empty from older servers)
  std::vector<DiceContribution> diceEntropy;  // the contributions frozen at the first roll, by turn ID
  bool operator==(const MatchResult&) const = default;
};
Reading<MatchResult> ReadMatchResult(const ServerEvent& event);

// "res_dice_entropy": a device's contribution, relayed to every player.
Reading<DiceContribution> ReadDiceEntropy(const ServerEvent& event);

// "res_board_state": the server's board, for a device to take over.
struct BoardToken {
  int turnId = 0;
  std::string colorCode;
  int tokenId = 0;
  std::string node;
  bool operator==(const BoardToken&) const = default;
};
struct BoardState {
  std::string gameId;
  int turnId = 0;                // the seat to play
  bool rollDue = false;          // its next action is a roll
  std::optional<int> diceValue;  // the roll it must move with, if any
  int rollIndex = 0;             // rolls so far
  int sixes = 0;                 // sixes in a row the seat to play has rolled this turn
  std::vector<BoardToken> tokens;
  std::vector<int> finished, left;
  bool operator==(const BoardState&) const = default;
};
Reading<BoardState> ReadBoardState(const ServerEvent& event);

// "res_leave_game", read whatever its status: the leaver's turn and how many players are left.
struct PlayerLeft {
  int turnId = 0;
  int playersLeft = 0;
  bool operator==(const PlayerLeft&) const = default;
};
Reading<PlayerLeft> ReadPlayerLeft(const ServerEvent& event);

// The longest chat text, in characters (code points): the chat input stops there, and a longer
// "message" from the server makes the event malformed, as does a control character in it.
inline constexpr std::size_t kMaxChatMessage = 80;
// C0 and C1 control characters and DEL, which no chat text carries.
constexpr bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// "res_chat", told apart by its code ("imoji_id"): the first of "-1" to "-6" that matches, else an emoji.
struct ChatMessage {
  enum class Kind { Text, VideoSwitch, Handshake, CallRequest, CallAnswer, HangUp, Emoji };
  Kind kind = Kind::Text;
  std::string userId;
  std::string message;
  std::string gameId;
  // CallRequest: the player called (the message); CallAnswer: the caller (the message after its letter).
  std::string otherId;
  bool accepted = false;  // CallAnswer: the letter is "A"
  int emoji = 0;          // Emoji
  bool operator==(const ChatMessage&) const = default;
};
Reading<ChatMessage> ReadChatMessage(const ServerEvent& event);

// "res_buddy_request" ("first_name") and "res_accept_buddy" ("name"), read whatever their status.
struct RequestBuddy {
  int requestBuddyId = 0;
  std::string requestBuddyName;
  int requestBuddyFromUserId = 0;
  int requestBuddyToUserId = 0;
  std::string requestBuddyImageURL;
  bool operator==(const RequestBuddy&) const = default;
};
// An entry whose IDs are no integers ends the list: `requests` holds those before it and `broken` says
// what it was; the handler keeps the ones read and drops the rest of the event.
struct BuddyRequests {
  std::string friendId;  // "res_buddy_request": whom the requests are for
  std::vector<RequestBuddy> requests;
  std::string broken;
  bool operator==(const BuddyRequests&) const = default;
};
Reading<BuddyRequests> ReadBuddyRequests(const ServerEvent& event);
Reading<BuddyRequests> ReadAcceptedBuddies(const ServerEvent& event);

// "res_challange_request" and "res_accept_challange": the challenges addressed to `me` (compared as
// text), with the same rule for a broken entry.
struct RequestChallenge {
  int requestChallengeBuddyId = 0;
  std::string requestChallengeBuddyName;
  int requestChallengeFromUserId = 0;
  int requestChallengeToUserId = 0;
  std::string requestChallengeImageURL;
  std::string requestChallengeRoomCode;
  bool operator==(const RequestChallenge&) const = default;
};
struct Challenges {
  std::vector<RequestChallenge> requests;
  std::string broken;
  bool open = false;  // "game_status" is "open": the accepted challenge's room can be joined
  bool operator==(const Challenges&) const = default;
};
Reading<Challenges> ReadChallenges(const ServerEvent& event, const std::string& me);

// "res_videocall".
struct VideoCallRequest {
  std::string fromUserId;
  std::string toUserId;
  std::string password;
  bool operator==(const VideoCallRequest&) const = default;
};
Reading<VideoCallRequest> ReadVideoCallRequest(const ServerEvent& event);

// "res_accept_videocall".
struct VideoCallAnswer {
  std::string fromUserId;  // the player who answered
  std::string toUserId;    // the caller
  bool accepted = false;
  bool operator==(const VideoCallAnswer&) const = default;
};
Reading<VideoCallAnswer> ReadVideoCallAnswer(const ServerEvent& event);

// "res_send_audio", read whatever its status.
struct VoiceMessage {
  std::string senderId;
  std::string url;
  bool operator==(const VoiceMessage&) const = default;
};
Reading<VoiceMessage> ReadVoiceMessage(const ServerEvent& event);

}  // namespace qp::online
