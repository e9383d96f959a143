#include "online/ResponseReaders.h"

#include <initializer_list>

#include "engine/ui/InputField.h"

namespace qp::online {

namespace {

template <class T>
Reading<T> Checked(IntegerReader& ints, T value) {
  if (!ints.ok()) return Reading<T>::Malformed(ints.Failure());
  return Reading<T>::Ok(std::move(value));
}

// Dice, move and end of turn share one shape: a succeeded event whose user ID is an integer (kept as the
// text the server sent, which the membership test compares) and integer members read into the step.
template <class Step>
Reading<Step> ReadMatchStep(const ServerEvent& event, std::initializer_list<std::pair<const char*, int Step::*>> numbers,
                            Step step = {}) {
  if (!event.Succeeded()) return Reading<Step>::Failed();
  IntegerReader ints;
  ints.Read(event.result(), "user_id");
  step.userId = event.Text("user_id");
  for (const auto& [key, member] : numbers) step.*member = ints.Read(event.result(), key);
  return Checked(ints, std::move(step));
}

Reading<BuddyRequests> ReadBuddyList(const ServerEvent& event, const char* nameKey) {
  BuddyRequests buddies{event.Text("friend_id"), {}, {}};
  for (const auto& entry : event.Array("requests")) {
    IntegerReader ints;
    RequestBuddy request{ints.Read(entry, "id"), MemberText(entry, nameKey), ints.Read(entry, "from_user_id"),
                         ints.Read(entry, "to_user_id"), MemberText(entry, "user_image")};
    if (!ints.ok()) {
      buddies.broken = "a request with " + ints.Failure();
      break;
    }
    buddies.requests.push_back(std::move(request));
  }
  return Reading<BuddyRequests>::Ok(std::move(buddies));
}

}  // namespace

Reading<TableUpdate> ReadTableUpdate(const ServerEvent& event) {
  if (!event.Succeeded()) return Reading<TableUpdate>::Failed();
  return Reading<TableUpdate>::Ok({event.Text("game_id"), event.Text("game_status"), event.Text("player_id")});
}

Reading<Acknowledged> ReadAcknowledged(const ServerEvent& event) {
  if (!event.Succeeded()) return Reading<Acknowledged>::Failed();
  return Reading<Acknowledged>::Ok({});
}

Reading<RoomCreated> ReadRoomCreated(const ServerEvent& event) {
  if (!event.Succeeded()) return Reading<RoomCreated>::Failed();
  return Reading<RoomCreated>::Ok({event.Text("room_name"), event.Text("game_id"), event.Text("game_code")});
}

Reading<RoomJoined> ReadRoomJoined(const ServerEvent& event) {
  if (!event.Succeeded()) return Reading<RoomJoined>::Failed();
  return Reading<RoomJoined>::Ok({event.Text("game_id"), event.Text("room_name"), event.Text("player_id")});
}

Reading<RoomLeft> ReadRoomLeft(const ServerEvent& event) {
  if (!event.Succeeded()) return Reading<RoomLeft>::Failed();
  IntegerReader ints;
  const int userId = ints.Read(event.result(), "user_id");
  return Checked(ints, RoomLeft{userId});
}

Reading<MatchStart> ReadMatchStart(const ServerEvent& event) {
  if (!event.Succeeded()) return Reading<MatchStart>::Failed();
  MatchStart start;
  for (const auto& seat : event.Array("game_players")) {
    IntegerReader ints;
    const int turn = ints.Read(seat, "turn_id");
    if (!ints.ok()) return Reading<MatchStart>::Malformed("a seat with " + ints.Failure());
    start.seats.push_back({MemberText(seat, "player_id"), MemberText(seat, "color_code"), turn});
  }
  for (const auto& player : event.Array("players")) {
    start.players.push_back({MemberText(player, "first_name"), MemberText(player, "user_image"),
                             MemberText(player, "coins"), MemberText(player, "xp_level")});
  }
  start.diceCommit = event.Text("dice_commit");
  return Reading<MatchStart>::Ok(std::move(start));
}

Reading<DiceUpdate> ReadDiceUpdate(const ServerEvent& event) {
  auto dice = ReadMatchStep<DiceUpdate>(event, {{"turn_id", &DiceUpdate::turnId}, {"dice_value", &DiceUpdate::diceValue}});
  if (!dice || event.Text("roll_index").empty()) return dice;
  // Servers that draw the dice number their rolls.
  IntegerReader ints;
  DiceUpdate numbered = *dice;
  numbered.rollIndex = ints.Read(event.result(), "roll_index");
  return Checked(ints, std::move(numbered));
}

Reading<MoveUpdate> ReadMoveUpdate(const ServerEvent& event) {
  MoveUpdate move;
  move.originNode = event.Text("origin_value");
  return ReadMatchStep(event,
                       {{"turn_id", &MoveUpdate::turnId},
                        {"token_id", &MoveUpdate::tokenId},
                        {"dice_value", &MoveUpdate::diceValue}},
                       std::move(move));
}

Reading<TurnEnd> ReadTurnEnd(const ServerEvent& event) {
  return ReadMatchStep<TurnEnd>(event, {{"turn_id", &TurnEnd::turnId}});
}

Reading<MatchResult> ReadMatchResult(const ServerEvent& event) {
  const auto& players = event.Array("players");
  if (!event.Succeeded() || players.empty()) return Reading<MatchResult>::Failed();
  MatchResult result;
  result.userId = event.Text("user_id");
  for (const auto& player : players) {
    result.playerRank.push_back(MemberText(player, "player_id"));
    result.coinsWon.push_back(MemberText(player, "coins_won"));
  }
  result.diceSeed = event.Text("dice_seed");
  for (const auto& entry : event.Array("dice_entropy")) {
    IntegerReader ints;
    const int turn = ints.Read(entry, "turn_id");
    if (!ints.ok()) return Reading<MatchResult>::Malformed("a dice contribution with " + ints.Failure());
    result.diceEntropy.push_back({turn, MemberText(entry, "user_id"), MemberText(entry, "entropy")});
  }
  return Reading<MatchResult>::Ok(std::move(result));
}

Reading<DiceContribution> ReadDiceEntropy(const ServerEvent& event) {
  if (!event.Succeeded()) return Reading<DiceContribution>::Failed();
  IntegerReader ints;
  ints.Read(event.result(), "user_id");
  const int turn = ints.Read(event.result(), "turn_id");
  return Checked(ints, DiceContribution{turn, event.Text("user_id"), event.Text("entropy")});
}

Reading<BoardState> ReadBoardState(const ServerEvent& event) {
  if (!event.Succeeded()) return Reading<BoardState>::Failed();
  BoardState state;
  state.gameId = event.Text("game_id");
  IntegerReader ints;
  state.turnId = ints.Read(event.result(), "turn_id");
  state.rollIndex = ints.Read(event.result(), "roll_index");
  if (!event.Text("sixes").empty()) state.sixes = ints.Read(event.result(), "sixes");
  if (!event.Text("dice_value").empty()) state.diceValue = ints.Read(event.result(), "dice_value");
  if (!ints.ok()) return Reading<BoardState>::Malformed(ints.Failure());
  const std::string due = event.Text("roll_due");
  if (due != "0" && due != "1") return Reading<BoardState>::Malformed("roll_due = \"" + due + "\"");
  state.rollDue = due == "1";
  for (const auto& token : event.Array("tokens")) {
    IntegerReader tokenInts;
    BoardToken t{tokenInts.Read(token, "turn_id"), MemberText(token, "color_code"), tokenInts.Read(token, "token_id"),
                 MemberText(token, "node")};
    if (!tokenInts.ok()) return Reading<BoardState>::Malformed("a token with " + tokenInts.Failure());
    state.tokens.push_back(std::move(t));
  }
  for (auto [key, list] : {std::pair{"finished", &state.finished}, std::pair{"left", &state.left}}) {
    for (const auto& id : event.Array(key)) {
      const auto turn = ParseDecimal(MemberText(nlohmann::json{{"id", id}}, "id"));
      if (!turn) return Reading<BoardState>::Malformed(std::string("a turn ID in ") + key);
      list->push_back(*turn);
    }
  }
  return Reading<BoardState>::Ok(std::move(state));
}

Reading<PlayerLeft> ReadPlayerLeft(const ServerEvent& event) {
  IntegerReader ints;
  const int turn = ints.Read(event.result(), "turn_id");
  return Checked(ints, PlayerLeft{turn, static_cast<int>(event.Array("players").size())});
}

Reading<ChatMessage> ReadChatMessage(const ServerEvent& event) {
  using Kind = ChatMessage::Kind;
  if (!event.Succeeded()) return Reading<ChatMessage>::Failed();
  ChatMessage chat;
  chat.userId = event.Text("user_id");
  chat.message = event.Text("message");
  const std::u32string characters = DecodeUtf8(chat.message);
  if (characters.size() > kMaxChatMessage) {
    return Reading<ChatMessage>::Malformed("message of " + std::to_string(characters.size()) + " characters");
  }
  for (char32_t c : characters) {
    if (IsControlCharacter(c)) return Reading<ChatMessage>::Malformed("message holds a control character");
  }
  chat.gameId = event.Text("game_id");
  const std::string code = event.Text("imoji_id");
  if (code == "-1") {
    chat.kind = Kind::Text;
  } else if (code == "-2") {
    chat.kind = Kind::VideoSwitch;
  } else if (code == "-3") {
    chat.kind = Kind::Handshake;
  } else if (code == "-4") {
    chat.kind = Kind::CallRequest;
    chat.otherId = chat.message;
  } else if (code == "-5") {
    // One letter ("A" accepts), then the caller's user ID.
    chat.kind = Kind::CallAnswer;
    chat.accepted = !chat.message.empty() && chat.message.front() == 'A';
    chat.otherId = chat.message.empty() ? std::string() : chat.message.substr(1);
  } else if (code == "-6") {
    chat.kind = Kind::HangUp;
  } else {
    IntegerReader ints;
    chat.kind = Kind::Emoji;
    chat.emoji = ints.Read(event.result(), "imoji_id");
    return Checked(ints, std::move(chat));
  }
  return Reading<ChatMessage>::Ok(std::move(chat));
}

Reading<BuddyRequests> ReadBuddyRequests(const ServerEvent& event) { return ReadBuddyList(event, "first_name"); }

Reading<BuddyRequests> ReadAcceptedBuddies(const ServerEvent& event) { return ReadBuddyList(event, "name"); }

Reading<Challenges> ReadChallenges(const ServerEvent& event, const std::string& me) {
  Challenges challenges;
  challenges.open = event.Text("game_status") == "open";
  for (const auto& entry : event.Array("requests")) {
    IntegerReader ints;
    const int from = ints.Read(entry, "from_user_id");
    const int to = ints.Read(entry, "to_user_id");
    if (!ints.ok()) {
      challenges.broken = "a challenge with " + ints.Failure();
      break;
    }
    if (MemberText(entry, "to_user_id") != me) continue;
    challenges.requests.push_back(
        {from, MemberText(entry, "first_name"), from, to, MemberText(entry, "user_image"), MemberText(entry, "game_code")});
  }
  return Reading<Challenges>::Ok(std::move(challenges));
}

Reading<VideoCallRequest> ReadVideoCallRequest(const ServerEvent& event) {
  if (!event.Succeeded()) return Reading<VideoCallRequest>::Failed();
  return Reading<VideoCallRequest>::Ok({event.Text("from_user_id"), event.Text("to_usr_id"), event.Text("password")});
}

Reading<VideoCallAnswer> ReadVideoCallAnswer(const ServerEvent& event) {
  if (!event.Succeeded()) return Reading<VideoCallAnswer>::Failed();
  return Reading<VideoCallAnswer>::Ok(
      {event.Text("from_user_id"), event.Text("to_usr_id"), event.Text("accept_status") == "A"});
}

Reading<VoiceMessage> ReadVoiceMessage(const ServerEvent& event) {
  return Reading<VoiceMessage>::Ok({event.Text("user_id"), event.Text("audio_filename")});
}

}  // namespace qp::online
