/*
 * Copies fields of parsed backend answers into the local store or into plain structs. The Store
 * functions write to the shared Database and, apart from StoreAccountRecord, check for a success
 * status before writing; the Read functions leave the store alone and return what they find.
 * StoreAccountRecord overwrites its keys whatever the answer holds, so its caller must check the
 * status first. Values travel as the text Answer gives, and those needed as int go through
 * ParseInt.
 */
#include "backend/ApiAnswers.h"

#include <charconv>

#include "backend/Database.h"
#include "backend/ErrorCode.h"
#include "shell/GLog.h"

namespace qp::api {

using Key = Database::Key;

namespace {

bool IsSuccess(const Answer& answer) { return answer.status() == ErrorCode::SUCCESS_CODE; }

// Accepts the text only when from_chars uses up all of it: "12" gives 12, while "", "12.5", "+5"
// and a number too large for int give 0. A caller therefore cannot tell bad text from a real zero.
int ParseInt(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Three forms count as no number: an absent field, which Answer reads as "", a JSON null, which it
// reads as "null", and the caller's placeholder.
std::string PhoneOrUnregistered(const std::string& number, const std::string& unregistered) {
  if (number.empty() || number == "null" || number == unregistered) return "Number not registered";
  return number;
}

}  // namespace

std::vector<Mission> StoreAccountRecord(const Answer& answer, RecordVariant variant, const std::string& unregisteredNumber) {
  Database& db = Database::Ensure();
  // Path is an initializer_list over a temporary array that lives only until the call ends, so the
  // lambda reads it at once and must not keep it.
  auto put = [&](Key key, Answer::Path path) { db.PutString(key, answer.Text(path)); };
  put(Key::USER_EMAIL, {"result", 0, "email"});
  put(Key::USER_NAME, {"result", 0, "name"});
  put(Key::USER_ID, {"result", 0, "id"});
  // The token lies at the top of the answer, beside "result". AddSessionHeader later reads it back
  // from this key.
  put(Key::USER_TOKEN, {"token"});
  put(Key::USER_IMAGE, {"result", 0, "user_profile", "user_image"});
  put(Key::COIN, {"result", 0, "user_profile", "coins"});
  put(Key::XP_LEVEL, {"result", 0, "user_profile", "xp_level"});
  put(Key::XP_VALUE, {"result", 0, "user_profile", "xp_value"});
  put(Key::USER_SESSION_ID, {"result", 0, "user_session", "session_id"});
  put(Key::PENDING_TIME, {"result", 0, "user_profile", "pending_time"});
  put(Key::MOBILE_WIN, {"result", 0, "ai_game_result", "win"});
  put(Key::MOBILE_LOSS, {"result", 0, "ai_game_result", "lost"});
  if (variant == RecordVariant::EmailOrGuest) {
    put(Key::MULTIPLAYER_WIN, {"result", 0, "online_game_result", "win"});
    put(Key::MULTIPLAYER_LOSS, {"result", 0, "online_game_result", "lost"});
  }

  std::vector<Mission> missions;
  if (variant == RecordVariant::Facebook) {
    db.PutString(Key::MOBILE_NUMBER,
                 PhoneOrUnregistered(answer.Text({"result", 0, "user_profile", "mobile_no"}), unregisteredNumber));
    const std::size_t count = answer.Count({"result", 0, "mission_details"});
    // A mission whose value is missing or not a whole int is kept with 0, so the list has as many
    // entries as the array.
    for (std::size_t i = 0; i < count; ++i) {
      missions.push_back({answer.Text({"result", 0, "mission_details", i, "title"}),
                          ParseInt(answer.Text({"result", 0, "mission_details", i, "value"}))});
    }
  } else if (variant == RecordVariant::EmailOrGuest) {
    GLog::Log("The User Email................" + db.GetString(Key::USER_EMAIL));
    GLog::Log("The User Name................" + db.GetString(Key::USER_NAME));
    GLog::Log("The User Id................" + db.GetString(Key::USER_ID));
  }
  return missions;
}

bool StoreUserStats(const Answer& answer) {
  if (!IsSuccess(answer)) return false;
  Database& db = Database::Ensure();
  db.PutString(Key::MOBILE_WIN, answer.Text({"result", 0, "ai_game_result", "win"}));
  db.PutString(Key::MOBILE_LOSS, answer.Text({"result", 0, "ai_game_result", "lost"}));
  db.PutString(Key::MULTIPLAYER_WIN, answer.Text({"result", 0, "online_game_result", "win"}));
  db.PutString(Key::MULTIPLAYER_LOSS, answer.Text({"result", 0, "online_game_result", "lost"}));
  // Coins and level lie directly under the first result here, not under "user_profile" as in the
  // account record.
  db.PutString(Key::COIN, answer.Text({"result", 0, "coins"}));
  db.PutString(Key::XP_LEVEL, answer.Text({"result", 0, "xp_level"}));
  const std::string progress = answer.Text({"result", 0, "xp_progress"});
  // Only a JSON null becomes "0"; an absent field is still stored as "".
  db.PutString(Key::XP_VALUE, progress == "null" ? "0" : progress);
  return true;
}

// An empty optional means the call failed, while an empty string means it succeeded without the
// field.
std::optional<std::string> StorePendingTime(const Answer& answer) {
  if (!IsSuccess(answer)) return std::nullopt;
  std::string pending = answer.Text({"result", 0, "pending_time"});
  Database::Ensure().PutString(Key::PENDING_TIME, pending);
  return pending;
}

bool StoreBonus(const Answer& answer) {
  if (!IsSuccess(answer)) return false;
  Database& db = Database::Ensure();
  db.PutString(Key::PENDING_TIME, answer.Text({"result", 0, "pending_time"}));
  db.PutString(Key::COIN, answer.Text({"result", 0, "coins"}));
  return true;
}

bool StoreCoinChange(const Answer& answer) {
  const std::string coins = answer.Text({"result", "user", 0, "user_profile", "coins"});
  // The empty test keeps a success answer that lacks a balance from wiping the stored coins.
  if (!IsSuccess(answer) || coins.empty()) return false;
  Database::Ensure().PutString(Key::COIN, coins);
  return true;
}

bool StorePhone(const Answer& answer) {
  if (!IsSuccess(answer)) return false;
  Database::Ensure().PutString(Key::MOBILE_NUMBER, answer.Text({"result", "user", 0, "user_profile", "mobile_no"}));
  return true;
}

// The status is not looked at: an answer without a friends array counts 0 and gives an empty list.
std::vector<Buddy> ReadBuddies(const Answer& answer) {
  std::vector<Buddy> buddies;
  const std::size_t count = answer.Count({"result", 0, "friends"});
  for (std::size_t i = 0; i < count; ++i) {
    auto field = [&](const char* name) { return answer.Text({"result", 0, "friends", i, name}); };
    buddies.push_back({field("first_name"), field("xp_level"), field("friend_id"), field("user_image")});
  }
  return buddies;
}

std::vector<FacebookFriend> ReadFacebookFriends(const Answer& answer) {
  std::vector<FacebookFriend> friends;
  const std::size_t count = answer.Count({"result", 0, "friends"});
  for (std::size_t i = 0; i < count; ++i) {
    // The profile is itself an array, of which the first element is read. A friend without one
    // still gets an entry, with its name and three empty fields.
    auto profile = [&](const char* name) { return answer.Text({"result", 0, "friends", i, "friend_profile", 0, name}); };
    friends.push_back({answer.Text({"result", 0, "friends", i, "name"}), profile("user_id"), profile("xp_level"),
                       profile("user_image")});
  }
  return friends;
}

std::optional<LeaderboardAnswer> ReadLeaderboard(const Answer& answer) {
  if (!IsSuccess(answer)) return std::nullopt;
  LeaderboardAnswer board;
  board.remWeekDays = ParseInt(answer.Text({"rem_week_days"}));
  const std::size_t count = answer.Count({"result"});
  // Rows keep the order of the answer. A success with no rows returns an empty list, which differs
  // from the empty optional of a failure.
  for (std::size_t i = 0; i < count; ++i) {
    board.rows.push_back({answer.Text({"result", i, "user_id"}), answer.Text({"result", i, "user_full_name"}),
                          answer.Text({"result", i, "user_image"})});
  }
  return board;
}

std::string ReadAudioFileName(const Answer& answer) { return answer.Text({"filename"}); }

}  // namespace qp::api
