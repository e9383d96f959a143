#pragma once
// The backend calls of the catalogue, each built as a ready request: its URL from the configuration,
// its method, a text answer, its fields in the catalogue's order (the account calls with the device
// fields), and, for the calls that need the player's session, the header "Authorization" with "Bearer "
// and the stored token, added after every field. The caller shows the loading overlay, sets the two
// callbacks (each ending in Close) and connects:
//
//   Loading::Instance->ShowLoading();
//   api::UpdateUserCoins(-20)->SetOnSuccessDelegate(...).SetOnFailureDelegate(...).Connect(false);
//
// A social form carries "social_proof" last when one is given: the proof, signed by the social-login
// layer, without which the backend accepts no social id.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/Configuration.h"
#include "backend/Web.h"

namespace qp::api {

using GWebUtility::Response;
using GWebUtility::Web;

// A request for the call with its URL, method and a text answer, and nothing else yet.
Web* NewRequest(Configuration::ApiKey key);
// The same with the method given by the caller.
Web* NewRequest(Configuration::ApiKey key, Web::RequestType requestType);
// "device_id" (the device's identifier), "device_type" "A", "device_token" "1234".
void AddDeviceFields(Web& web);
// "Authorization": "Bearer " and the stored USER_TOKEN.
void AddSessionHeader(Web& web);

struct FacebookProfile {
  std::string firstName;
  std::string lastName;
  std::string socialId;
  std::string pictureUrl;
  std::optional<std::string> friendIds;  // comma-separated, absent when the friend list is unknown
  std::string socialProof;
};

Web* SignUpEmail(const std::string& userName, const std::string& email, const std::string& password);
Web* SignUpFacebook(const FacebookProfile& profile);
Web* LoginEmail(const std::string& email, const std::string& password);
Web* LoginFacebook(const FacebookProfile& profile);
Web* LoginGoogle(const std::string& playerId, const std::string& socialProof = "");
Web* GuestLogin();
Web* UpdateBonus(long long coins);
Web* GetUserStats();
Web* SaveAiGame(bool won);
Web* ConnectFb(const std::string& socialId, const std::optional<std::string>& friendIds,
               const std::string& socialProof = "");
Web* RequestBuddy(const std::string& friendId);
Web* AcceptBuddy(const std::string& fromUserId, const std::string& toUserId);
Web* GetBuddy();
Web* GetFbFriends();
Web* SendAudio(const std::vector<std::uint8_t>& wav);
// A proof that pays for a credit, sent after the call's own fields: the app store's receipt of a coin
// pack ("receipt") or the ads service's reward token of a video watched to the end ("reward_token").
struct CreditProof {
  std::string field;
  std::string value;
};
inline constexpr const char* kReceiptField = "receipt";
inline constexpr const char* kRewardTokenField = "reward_token";
Web* UpdateUserCoins(long long change, const std::optional<CreditProof>& proof = std::nullopt);
Web* ForgotPassword(const std::string& email);
Web* UpdatePhone(const std::string& mobileNo);
Web* Leaderboard();
// Ends the stored session on the server (a POST with nothing but the session header).
Web* Logout();

// Whether the call carries the session header.
bool NeedsSession(Configuration::ApiKey key);

// The standard failure of a backend call: hides the loading overlay, writes "Failure................"
// and the answer text to the game log and, with `alert`, shows "Please check your internet
// connection!" when the text contains "check the connectivity", otherwise "Server not found!".
void ReportFailure(const Response& response, bool alert = true);
const char* FailureAlert(const Response& response);

}  // namespace qp::api
