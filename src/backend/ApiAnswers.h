#pragma once
// What the game keeps of the backend's answers: the account record of the login, sign-up and social
// calls, the statistics, the coin, bonus and phone answers into the local store (Database), and the
// lists the social and leaderboard screens show.

#include <optional>
#include <string>
#include <vector>

#include "backend/Answer.h"

namespace qp::api {

// Which columns of the account record a call stores: e-mail and guest logins store the online results,
// sign-up does not, a social record stores the phone number instead.
enum class RecordVariant { EmailOrGuest, SignUp, Facebook };

struct Mission {
  std::string title;
  int value = 0;
};

// Stores the account record ("token" and "result" -> 0) under the keys of its variant, each read afresh
// (a missing field stores ""), then, for e-mail and guest records, writes the three game-log lines of
// the stored e-mail, name and id. For a social record, returns its missions in order.
std::vector<Mission> StoreAccountRecord(const Answer& answer, RecordVariant variant,
                                        const std::string& unregisteredNumber = "0000000000");

// The statistics reader of GET_USER_STATS: on "status" "1" stores the results, coins, level and
// progress ("null" progress as "0"). False for any other answer, which stores nothing.
bool StoreUserStats(const Answer& answer);
// The spin-timer reader of GET_USER_STATS: on "status" "1" stores and returns "pending_time".
std::optional<std::string> StorePendingTime(const Answer& answer);
// UPDATE_BONUS: the new waiting time and balance, on "status" "1".
bool StoreBonus(const Answer& answer);
// UPDATE_USER_COINS: the new balance, on "status" "1" with a balance in it; otherwise the stored balance
// stays as it was.
bool StoreCoinChange(const Answer& answer);
// UPDATE_PHONE: the stored number, on "status" "1".
bool StorePhone(const Answer& answer);

struct Buddy {
  std::string firstName, xpLevel, friendId, userImage;
};
std::vector<Buddy> ReadBuddies(const Answer& answer);

struct FacebookFriend {
  std::string name, userId, xpLevel, userImage;
};
std::vector<FacebookFriend> ReadFacebookFriends(const Answer& answer);

struct LeaderboardRow {
  std::string userId, userFullName, userImage;
};
struct LeaderboardAnswer {
  int remWeekDays = 0;
  std::vector<LeaderboardRow> rows;
};
// On "status" "1".
std::optional<LeaderboardAnswer> ReadLeaderboard(const Answer& answer);

// SEND_AUDIO: the URL of the stored recording.
std::string ReadAudioFileName(const Answer& answer);

}  // namespace qp::api
