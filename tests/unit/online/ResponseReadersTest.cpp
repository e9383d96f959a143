// What each server event reads as, from its text alone: the typed value, a failed event, or a malformed
// one with the reason its handler logs.

#include "online/ResponseReaders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qp::online {
namespace {

// "ok", "failed", or "malformed: <why>".
template <class T>
std::string Outcome(const Reading<T>& reading) {
  if (reading) return "ok";
  return reading.failed() ? "failed" : "malformed: " + reading.why();
}

template <class T>
std::function<std::string(std::string_view)> OutcomeOf(Reading<T> (*read)(const ServerEvent&)) {
  return [read](std::string_view text) { return Outcome(ReadEvent(text, read)); };
}

std::string Event(const std::string& status, const std::string& result) {
  return R"({"status":)" + status + R"(,"result":)" + result + "}";
}

TEST(ResponseReaders, RefuseFailedAndMalformedEvents) {
  const auto challenges = [](std::string_view text) {
    return Outcome(ReadEvent(text, [](const ServerEvent& e) { return ReadChallenges(e, "12"); }));
  };
  const struct {
    const char* event;
    std::function<std::string(std::string_view)> outcome;
    std::string text;
    const char* expected;
  } cases[] = {
      {"any", OutcomeOf(ReadDiceUpdate), "no json", "malformed: not a JSON object"},
      {"any", OutcomeOf(ReadPlayerLeft), R"([{"turn_id":"1"}])", "malformed: not a JSON object"},
      {"any", OutcomeOf(ReadVoiceMessage), R"("{}")", "malformed: not a JSON object"},
      {"create table", OutcomeOf(ReadTableUpdate), Event(R"("0")", "{}"), "failed"},
      {"leave table", OutcomeOf(ReadAcknowledged), Event("1", "{}"), "ok"},
      {"leave table", OutcomeOf(ReadAcknowledged), R"({"result":{}})", "failed"},
      {"private room", OutcomeOf(ReadRoomCreated), Event(R"("2")", "{}"), "failed"},
      {"join room", OutcomeOf(ReadRoomJoined), Event("0", "{}"), "failed"},
      {"leave room", OutcomeOf(ReadRoomLeft), Event(R"("1")", R"({"user_id":"7"})"), "ok"},
      {"leave room", OutcomeOf(ReadRoomLeft), Event(R"("1")", R"({"user_id":""})"), R"(malformed: user_id = "")"},
      {"leave room", OutcomeOf(ReadRoomLeft), Event(R"("0")", R"({"user_id":""})"), "failed"},
      {"match start", OutcomeOf(ReadMatchStart),
       Event(R"("1")", R"({"game_players":[{"turn_id":"1"},{"turn_id":"B"}]})"),
       R"(malformed: a seat with turn_id = "B")"},
      {"match start", OutcomeOf(ReadMatchStart), Event(R"("1")", "{}"), "ok"},
      {"dice", OutcomeOf(ReadDiceUpdate), Event(R"("1")", R"({"user_id":"12","turn_id":"1","dice_value":"6.0"})"),
       R"(malformed: dice_value = "6.0")"},
      {"dice", OutcomeOf(ReadDiceUpdate), Event(R"("1")", R"({"user_id":"twelve","turn_id":"x"})"),
       R"(malformed: user_id = "twelve")"},
      {"dice", OutcomeOf(ReadDiceUpdate), Event(R"("0")", R"({"turn_id":"x"})"), "failed"},
      {"move", OutcomeOf(ReadMoveUpdate), Event(R"("1")", R"({"user_id":"12","turn_id":"1","dice_value":"6"})"),
       R"(malformed: token_id = "")"},
      {"turn end", OutcomeOf(ReadTurnEnd), Event("1.0", R"({"user_id":"12","turn_id":"1"})"), "failed"},
      {"turn end", OutcomeOf(ReadTurnEnd), Event(R"("1")", R"({"user_id":12,"turn_id":-3})"), "ok"},
      {"turn end", OutcomeOf(ReadTurnEnd), Event(R"("1")", R"({"user_id":"12","turn_id":"+3"})"),
       R"(malformed: turn_id = "+3")"},
      {"result", OutcomeOf(ReadMatchResult), Event(R"("1")", R"({"user_id":"12","players":[]})"), "failed"},
      {"result", OutcomeOf(ReadMatchResult), Event(R"("0")", R"({"players":[{"player_id":"12"}]})"), "failed"},
      {"result", OutcomeOf(ReadMatchResult), Event(R"("1")", R"({"players":{"player_id":"12"}})"), "failed"},
      {"leave", OutcomeOf(ReadPlayerLeft), Event(R"("0")", R"({"turn_id":"2"})"), "ok"},
      {"leave", OutcomeOf(ReadPlayerLeft), R"({"result":{"turn_id":"x","players":[{}]}})",
       R"(malformed: turn_id = "x")"},
      {"chat", OutcomeOf(ReadChatMessage), Event(R"("1")", R"({"imoji_id":"smile"})"),
       R"(malformed: imoji_id = "smile")"},
      {"chat", OutcomeOf(ReadChatMessage), Event(R"("1")", R"({"imoji_id":"-7"})"), "ok"},
      {"chat", OutcomeOf(ReadChatMessage), Event(R"("0")", R"({"imoji_id":"-1"})"), "failed"},
      {"chat", OutcomeOf(ReadChatMessage), Event(R"("1")", R"({"imoji_id":"-1","message":")" + std::string(80, 'x') + R"("})"),
       "ok"},
      {"chat", OutcomeOf(ReadChatMessage), Event(R"("1")", R"({"imoji_id":"-1","message":")" + std::string(81, 'x') + R"("})"),
       "malformed: message of 81 characters"},
      {"chat", OutcomeOf(ReadChatMessage),
       Event(R"("1")", R"({"imoji_id":"-1","message":"\u05e9\u05dc\u05d5\u05dd \ud83d\ude00"})"), "ok"},
      {"chat", OutcomeOf(ReadChatMessage), Event(R"("1")", R"({"imoji_id":"3","message":"a\u0000b"})"),
       "malformed: message holds a control character"},
      {"chat", OutcomeOf(ReadChatMessage), Event(R"("1")", R"({"imoji_id":"-1","message":"line\u0085break"})"),
       "malformed: message holds a control character"},
      {"buddies", OutcomeOf(ReadBuddyRequests), R"({"status":"0"})", "ok"},
      {"buddies", OutcomeOf(ReadAcceptedBuddies), R"({})", "ok"},
      {"challenges", challenges, R"({"status":"0","result":{}})", "ok"},
      {"video call", OutcomeOf(ReadVideoCallRequest), Event(R"("0")", R"({"password":"p"})"), "failed"},
      {"video answer", OutcomeOf(ReadVideoCallAnswer), R"({"result":{"accept_status":"A"}})", "failed"},
      {"voice", OutcomeOf(ReadVoiceMessage), R"({"status":"0"})", "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.event) + ": " + c.text);
    EXPECT_EQ(c.outcome(c.text), c.expected);
  }
}

TEST(ResponseReaders, RelayedMatchStepsKeepTheirNumbersAndTheSendersText) {
  const auto dice = ReadEvent(Event(R"("1")", R"({"user_id":"12","turn_id":"2","dice_value":6})"), ReadDiceUpdate);
  ASSERT_TRUE(dice) << dice.why();
  EXPECT_EQ(*dice, (DiceUpdate{"12", 2, 6, 0}));

  const auto move = ReadEvent(
      Event("1", R"({"user_id":"17","turn_id":"1","token_id":"3","dice_value":"5","origin_value":"Ring07"})"),
      ReadMoveUpdate);
  ASSERT_TRUE(move) << move.why();
  EXPECT_EQ(*move, (MoveUpdate{"17", 1, 3, 5, "Ring07"}));
  const auto nowhere =
      ReadEvent(Event("1", R"({"user_id":"17","turn_id":"1","token_id":"3","dice_value":"5"})"), ReadMoveUpdate);
  ASSERT_TRUE(nowhere);
  EXPECT_EQ(nowhere->originNode, "") << "an origin is text and may be absent";

  const auto end = ReadEvent(Event(R"("1")", R"({"user_id":"0012","turn_id":"4"})"), ReadTurnEnd);
  ASSERT_TRUE(end);
  EXPECT_EQ(*end, (TurnEnd{"0012", 4})) << "the membership test compares the text as sent";

  const auto left = ReadEvent(R"({"result":{"user_id":"99","turn_id":"2","players":[{"user_id":"12"}]}})",
                              ReadPlayerLeft);
  ASSERT_TRUE(left);
  EXPECT_EQ(*left, (PlayerLeft{2, 1}));
}

TEST(ResponseReaders, MatchStartAndResultKeepTheServersOrder) {
  const auto start = ReadEvent(Event(R"("1")", R"({
      "game_players":[{"player_id":"17","color_code":"B","turn_id":"1"},{"player_id":"12","color_code":"G","turn_id":2}],
      "players":[{"first_name":"Ravi","user_image":"http://i/17.png","coins":900,"xp_level":"4"},{}]})"),
                               ReadMatchStart);
  ASSERT_TRUE(start) << start.why();
  EXPECT_EQ(start->seats, (std::vector<MatchSeat>{{"17", "B", 1}, {"12", "G", 2}}));
  EXPECT_EQ(start->players, (std::vector<MatchPlayer>{{"Ravi", "http://i/17.png", "900", "4"}, {}}));

  const auto result = ReadEvent(
      Event(R"("1")", R"({"user_id":"17","players":[{"player_id":"17","coins_won":"1800"},{"player_id":"12"}]})"),
      ReadMatchResult);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, (MatchResult{"17", {"17", "12"}, {"1800", ""}, "", {}}));
}

TEST(ResponseReaders, ChatIsToldApartByItsCode) {
  using Kind = ChatMessage::Kind;
  const struct {
    const char* result;
    ChatMessage expected;
  } cases[] = {
      {R"({"user_id":"17","imoji_id":"-1","message":"nice roll"})", {Kind::Text, "17", "nice roll", "", "", false, 0}},
      {R"({"user_id":"17","imoji_id":"-2","message":"videoOn"})", {Kind::VideoSwitch, "17", "videoOn", "", "", false, 0}},
      {R"({"user_id":"17","imoji_id":"-3","message":"#StartGame"})",
       {Kind::Handshake, "17", "#StartGame", "", "", false, 0}},
      {R"({"user_id":"17","imoji_id":"-4","message":"12"})", {Kind::CallRequest, "17", "12", "", "12", false, 0}},
      {R"({"user_id":"12","imoji_id":"-5","message":"A17","game_id":"g-77"})",
       {Kind::CallAnswer, "12", "A17", "g-77", "17", true, 0}},
      {R"({"user_id":"12","imoji_id":"-5","message":"R17"})", {Kind::CallAnswer, "12", "R17", "", "17", false, 0}},
      {R"({"user_id":"12","imoji_id":"-5","message":""})", {Kind::CallAnswer, "12", "", "", "", false, 0}},
      {R"({"user_id":"17","imoji_id":"-6"})", {Kind::HangUp, "17", "", "", "", false, 0}},
      {R"({"user_id":"17","imoji_id":"3"})", {Kind::Emoji, "17", "", "", "", false, 3}},
      {R"({"user_id":"17","imoji_id":3})", {Kind::Emoji, "17", "", "", "", false, 3}},
      {R"({"user_id":"17","imoji_id":"-7"})", {Kind::Emoji, "17", "", "", "", false, -7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    const auto chat = ReadEvent(Event(R"("1")", c.result), ReadChatMessage);
    ASSERT_TRUE(chat) << chat.why();
    EXPECT_EQ(*chat, c.expected);
  }
}

TEST(ResponseReaders, ABrokenEntryEndsTheListsAfterTheEntriesBeforeIt) {
  const auto buddies = ReadEvent(R"({"result":{"friend_id":"12","requests":[
      {"id":"1","first_name":"Ravi","from_user_id":"17","to_user_id":"12","user_image":"http://i/17.png"},
      {"id":"x","first_name":"Bad","from_user_id":"21","to_user_id":"12"},
      {"id":"3","first_name":"Olu","from_user_id":"19","to_user_id":"12"}]}})",
                                 ReadBuddyRequests);
  ASSERT_TRUE(buddies);
  EXPECT_EQ(buddies->friendId, "12");
  EXPECT_EQ(buddies->requests, (std::vector<RequestBuddy>{{1, "Ravi", 17, 12, "http://i/17.png"}}));
  EXPECT_EQ(buddies->broken, R"(a request with id = "x")");

  const auto accepted = ReadEvent(
      R"({"result":{"requests":[{"id":"2","name":"Mina","first_name":"M","from_user_id":18,"to_user_id":"12"}]}})",
      ReadAcceptedBuddies);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->requests, (std::vector<RequestBuddy>{{2, "Mina", 18, 12, ""}})) << "read with \"name\"";
  EXPECT_EQ(accepted->broken, "");

  const auto challenges = ReadEvent(R"({"result":{"game_status":"open","requests":[
      {"from_user_id":"31","to_user_id":"12","first_name":"Kai","user_image":"http://i/31.png","game_code":"K7Q2"},
      {"from_user_id":"31","to_user_id":"40","first_name":"Kai","game_code":"K7Q2"},
      {"from_user_id":"33","to_user_id":"012","first_name":"Lea"},
      {"from_user_id":"3.5","to_user_id":"40"},
      {"from_user_id":"34","to_user_id":"12","first_name":"Mo"}]}})",
                                    [](const ServerEvent& e) { return ReadChallenges(e, "12"); });
  ASSERT_TRUE(challenges);
  EXPECT_EQ(challenges->requests,
            (std::vector<RequestChallenge>{{31, "Kai", 31, 12, "http://i/31.png", "K7Q2"}}))
      << "only this player's, compared as text, up to the broken one (whoever it was for)";
  EXPECT_EQ(challenges->broken, R"(a challenge with from_user_id = "3.5")");
  EXPECT_TRUE(challenges->open);
}

TEST(ResponseReaders, TablesRoomsCallsAndVoiceMessages) {
  const auto table = ReadEvent(Event("1", R"({"game_id":"t-1","game_status":"C","player_id":17})"), ReadTableUpdate);
  ASSERT_TRUE(table);
  EXPECT_EQ(*table, (TableUpdate{"t-1", "C", "17"}));
  const auto created = ReadEvent(
      Event(R"("1")", R"({"room_name":"Den","game_id":"p-5","game_code":"K7Q2"})"), ReadRoomCreated);
  ASSERT_TRUE(created);
  EXPECT_EQ(*created, (RoomCreated{"Den", "p-5", "K7Q2"}));
  const auto joined = ReadEvent(Event(R"("1")", R"({"game_id":"p-6","room_name":"Den","player_id":"31"})"),
                                ReadRoomJoined);
  ASSERT_TRUE(joined);
  EXPECT_EQ(*joined, (RoomJoined{"p-6", "Den", "31"}));
  const auto left = ReadEvent(Event(R"("1")", R"({"user_id":"31","players":[]})"), ReadRoomLeft);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->userId, 31);

  const auto call = ReadEvent(Event(R"("1")", R"({"from_user_id":"17","to_usr_id":"12","password":"pw"})"),
                              ReadVideoCallRequest);
  ASSERT_TRUE(call);
  EXPECT_EQ(*call, (VideoCallRequest{"17", "12", "pw"}));
  for (const auto& [status, accepted] : {std::pair{"A", true}, {"R", false}, {"a", false}}) {
    const auto answer = ReadEvent(
        Event(R"("1")", std::string(R"({"from_user_id":"12","to_usr_id":"17","accept_status":")") + status + "\"}"),
        ReadVideoCallAnswer);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (VideoCallAnswer{"12", "17", accepted})) << status;
  }
  const auto voice = ReadEvent(R"({"result":{"user_id":"17","audio_filename":"http://h/a.wav","audiofilename":"x"}})",
                               ReadVoiceMessage);
  ASSERT_TRUE(voice);
  EXPECT_EQ(*voice, (VoiceMessage{"17", "http://h/a.wav"}));
}

TEST(ResponseReaders, FairPlayMembersAndTheServersBoard) {
  const auto dice = ReadEvent(Event(R"("1")", R"({"user_id":"12","turn_id":"2","dice_value":"6","roll_index":"41"})"),
                              ReadDiceUpdate);
  ASSERT_TRUE(dice) << dice.why();
  EXPECT_EQ(dice->rollIndex, 41);
  const auto result = ReadEvent(
      Event(R"("1")", R"({"user_id":"12","players":[{"player_id":"12","coins_won":"200"}],"dice_seed":"0a0b",)"
                      R"("dice_entropy":[{"turn_id":"1","user_id":"12","entropy":"ff"},{"turn_id":"2","user_id":"17","entropy":"ee"}]})"),
      ReadMatchResult);
  ASSERT_TRUE(result) << result.why();
  EXPECT_EQ(result->diceSeed, "0a0b");
  EXPECT_EQ(result->diceEntropy, (std::vector<DiceContribution>{{1, "12", "ff"}, {2, "17", "ee"}}));
  const auto start = ReadEvent(Event(R"("1")", R"({"dice_commit":"c0ffee"})"), ReadMatchStart);
  EXPECT_EQ(start->diceCommit, "c0ffee");

  const auto board = ReadEvent(
      Event(R"("1")", R"({"game_id":"g","turn_id":"2","roll_due":"0","dice_value":"3","roll_index":"9","sixes":"1",)"
                      R"("tokens":[{"turn_id":"1","color_code":"R","token_id":"0","node":"Ring05"}],"finished":["3"],"left":[]})"),
      ReadBoardState);
  ASSERT_TRUE(board) << board.why();
  EXPECT_EQ(*board, (BoardState{"g", 2, false, 3, 9, 1, {{1, "R", 0, "Ring05"}}, {3}, {}}));

  const struct {
    std::string result;
    const char* expected;
  } cases[] = {
      {R"({"turn_id":"2","roll_due":"1","roll_index":"0","tokens":[]})", "ok"},
      {R"({"turn_id":"2","roll_due":"yes","roll_index":"0"})", R"(malformed: roll_due = "yes")"},
      {R"({"turn_id":"two","roll_due":"1","roll_index":"0"})", R"(malformed: turn_id = "two")"},
      {R"({"turn_id":"2","roll_due":"0","dice_value":"x","roll_index":"0"})", R"(malformed: dice_value = "x")"},
      {R"({"turn_id":"2","roll_due":"1","roll_index":"0","tokens":[{"turn_id":"1","token_id":"R"}]})",
       R"(malformed: a token with token_id = "R")"},
      {R"({"turn_id":"2","roll_due":"1","roll_index":"0","left":["x"]})", "malformed: a turn ID in left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(Outcome(ReadEvent(Event(R"("1")", c.result), ReadBoardState)), c.expected);
  }
  EXPECT_EQ(Outcome(ReadEvent(Event(R"("0")", "{}"), ReadBoardState)), "failed");
  EXPECT_EQ(Outcome(ReadEvent(Event(R"("1")", R"({"user_id":"12","turn_id":"1","entropy":"ab"})"), ReadDiceEntropy)), "ok");
}

}  // namespace
}  // namespace qp::online
