#include "backend/ApiRequests.h"

#include "backend/Constant.h"
#include "backend/Database.h"
#include "engine/Engine.h"
#include "platform/device/Device.h"
#include "shell/GLog.h"
#include "shell/Loading.h"
#include "shell/PopupManager.h"

namespace qp::api {

using Key = Configuration::ApiKey;

namespace {

// These calls are built without fields. Any key not named here is posted, so a new GET call has to
// be added to this list.
bool IsGet(Key key) {
  return key == Key::GET_USER_STATS || key == Key::GET_BUDDY || key == Key::GET_FB_FRIENDS || key == Key::LEADERBOARD;
}

// Fields first, then the session header when the call has one, so every field is sent.
Web* Finish(Web* web, Key key) {
  if (NeedsSession(key)) AddSessionHeader(*web);
  return web;
}

// An empty proof leaves the field out altogether instead of sending it blank.
void AddProof(Web& web, const std::string& socialProof) {
  if (!socialProof.empty()) web.AddField("social_proof", socialProof);
}

// Unlike the proof, an empty string is still sent here: only an absent list drops the field.
void AddFriendIds(Web& web, const std::optional<std::string>& friendIds) {
  if (friendIds) web.AddField("friend_ids", *friendIds);
}

}  // namespace

// Lists the exceptions, so a newly added key carries the session header unless it is named here.
// The social logins use LOGIN and so go without it as well.
bool NeedsSession(Key key) {
  return key != Key::SIGN_UP && key != Key::LOGIN && key != Key::GUEST_LOGIN && key != Key::FORGOT_PASSWORD;
}

Web* NewRequest(Key key) { return NewRequest(key, IsGet(key) ? Web::RequestType::GET : Web::RequestType::POST); }

Web* NewRequest(Key key, Web::RequestType requestType) {
  std::string url;
  if (Configuration::Instance) {
    url = Configuration::Instance->GetApi(key);
  } else {
    // The error is only logged: a request with an empty URL is still returned, so the builders can
    // go on adding fields without a null check.
    Debug::LogError(std::string("api -> NewRequest -> no backend configuration for ") + Configuration::Name(key));
  }
  Web* web = Web::Create();
  web->SetUrl(url, requestType, Web::ResponseType::TEXT);
  return web;
}

void AddDeviceFields(Web& web) {
  Device* device = web.engine().services().Get<Device>();
  // Without a Device service the id is sent as an empty string, so the field is present either
  // way.
  web.AddField(Constant::DEVICE_ID, device ? device->DeviceUniqueIdentifier() : std::string());
  web.AddField(Constant::DEVICE_TYPE, "A");
  web.AddField(Constant::DEVICE_TOKEN, "1234");
}

void AddSessionHeader(Web& web) {
  // The token is read at this moment; one stored later does not reach a request that is already
  // built.
  web.AddHeader("Authorization", "Bearer " + Database::Ensure().GetString(Database::Key::USER_TOKEN));
}

Web* SignUpEmail(const std::string& userName, const std::string& email, const std::string& password) {
  Web* web = NewRequest(Key::SIGN_UP);
  web->AddField(Constant::EMAIL, email)
      .AddField(Constant::PASSWORD, password)
      .AddField(Constant::NAME, userName)
      .AddField(Constant::ROLE, "user");
  // The chain is split here so that the device fields land between the role and the first name.
  AddDeviceFields(*web);
  web->AddField(Constant::FIRST_NAME, userName)
      .AddField(Constant::LAST_NAME, "")
      .AddField(Constant::COUNTRY_ID, "1")
      .AddField(Constant::STATE_ID, "1")
      .AddField(Constant::ACTIVE_STATUS, "A");
  return Finish(web, Key::SIGN_UP);
}

Web* SignUpFacebook(const FacebookProfile& profile) {
  Web* web = NewRequest(Key::SIGN_UP);
  // The two names are joined without a space: "Ann" and "Lee" give "AnnLee". The separate names
  // follow below.
  web->AddField(Constant::NAME, profile.firstName + profile.lastName)
      .AddField(Constant::ROLE, "user")
      .AddField(Constant::USERIMAGE, profile.pictureUrl);
  AddDeviceFields(*web);
  web->AddField(Constant::FIRST_NAME, profile.firstName)
      .AddField(Constant::LAST_NAME, profile.lastName)
      .AddField(Constant::COUNTRY_ID, "1")
      .AddField(Constant::STATE_ID, "1")
      .AddField(Constant::ACTIVE_STATUS, "A")
      .AddField(Constant::SOCIAL_ID, profile.socialId)
      .AddField(Constant::SOCIAL_TYPE, "F");
  AddFriendIds(*web, profile.friendIds);
  AddProof(*web, profile.socialProof);
  return Finish(web, Key::SIGN_UP);
}

Web* LoginEmail(const std::string& email, const std::string& password) {
  Web* web = NewRequest(Key::LOGIN);
  web->AddField(Constant::EMAIL, email).AddField(Constant::PASSWORD, password);
  AddDeviceFields(*web);
  return Finish(web, Key::LOGIN);
}

// Sends the same profile as SignUpFacebook but without the role and the active status.
Web* LoginFacebook(const FacebookProfile& profile) {
  Web* web = NewRequest(Key::LOGIN);
  web->AddField(Constant::NAME, profile.firstName + profile.lastName).AddField(Constant::USERIMAGE, profile.pictureUrl);
  AddDeviceFields(*web);
  web->AddField(Constant::FIRST_NAME, profile.firstName)
      .AddField(Constant::LAST_NAME, profile.lastName)
      .AddField(Constant::COUNTRY_ID, "1")
      .AddField(Constant::STATE_ID, "1")
      .AddField(Constant::SOCIAL_ID, profile.socialId)
      .AddField(Constant::SOCIAL_TYPE, "F");
  AddFriendIds(*web, profile.friendIds);
  AddProof(*web, profile.socialProof);
  return Finish(web, Key::LOGIN);
}

// The account is identified by the player id and type "G" alone; no name, picture or friend list
// is sent.
Web* LoginGoogle(const std::string& playerId, const std::string& socialProof) {
  Web* web = NewRequest(Key::LOGIN);
  AddDeviceFields(*web);
  web->AddField(Constant::SOCIAL_ID, playerId).AddField(Constant::SOCIAL_TYPE, "G");
  AddProof(*web, socialProof);
  return Finish(web, Key::LOGIN);
}

Web* GuestLogin() {
  Web* web = NewRequest(Key::GUEST_LOGIN);
  AddDeviceFields(*web);
  return Finish(web, Key::GUEST_LOGIN);
}

Web* UpdateBonus(long long coins) {
  Web* web = NewRequest(Key::UPDATE_BONUS);
  web->AddField("coins", std::to_string(coins));
  return Finish(web, Key::UPDATE_BONUS);
}

Web* GetUserStats() { return Finish(NewRequest(Key::GET_USER_STATS), Key::GET_USER_STATS); }

Web* SaveAiGame(bool won) {
  Web* web = NewRequest(Key::SAVE_AI_GAME);
  web->AddField("game_status", won ? "W" : "L").AddField("bet_coins", won ? "100" : "0");
  return Finish(web, Key::SAVE_AI_GAME);
}

// Shares the social fields of LoginFacebook, but sends no name or device fields and does carry the
// session header, so a player must already be logged in.
Web* ConnectFb(const std::string& socialId, const std::optional<std::string>& friendIds, const std::string& socialProof) {
  Web* web = NewRequest(Key::CONNECT_FB);
  web->AddField(Constant::SOCIAL_ID, socialId).AddField(Constant::SOCIAL_TYPE, "F");
  AddFriendIds(*web, friendIds);
  AddProof(*web, socialProof);
  return Finish(web, Key::CONNECT_FB);
}

Web* RequestBuddy(const std::string& friendId) {
  Web* web = NewRequest(Key::REQUEST_BUDDY);
  web->AddField("friend_id", friendId);
  return Finish(web, Key::REQUEST_BUDDY);
}

Web* AcceptBuddy(const std::string& fromUserId, const std::string& toUserId) {
  Web* web = NewRequest(Key::ACCEPT_BUDDY);
  web->AddField("from_user_id", fromUserId).AddField("to_user_id", toUserId);
  return Finish(web, Key::ACCEPT_BUDDY);
}

Web* GetBuddy() { return Finish(NewRequest(Key::GET_BUDDY), Key::GET_BUDDY); }

Web* GetFbFriends() { return Finish(NewRequest(Key::GET_FB_FRIENDS), Key::GET_FB_FRIENDS); }

Web* SendAudio(const std::vector<std::uint8_t>& wav) {
  Web* web = NewRequest(Key::SEND_AUDIO);
  // This is the session id that StoreAccountRecord saved, sent in addition to the token in the
  // header. ReadAudioFileName reads the answer.
  web->AddField("session_id", Database::Ensure().GetString(Database::Key::USER_SESSION_ID))
      .AddBinaryData("sound_content", wav, "myAudio.wav", "audio/wav");
  return Finish(web, Key::SEND_AUDIO);
}

Web* UpdateUserCoins(long long change, const std::optional<CreditProof>& proof) {
  Web* web = NewRequest(Key::UPDATE_USER_COINS);
  web->AddField("user_id", Database::Ensure().GetString(Database::Key::USER_ID))
      .AddField("txn_type", "C")
      .AddField("coins", std::to_string(change));
  if (proof) web->AddField(proof->field, proof->value);
  return Finish(web, Key::UPDATE_USER_COINS);
}

Web* ForgotPassword(const std::string& email) {
  Web* web = NewRequest(Key::FORGOT_PASSWORD);
  web->AddField(Constant::EMAIL, email);
  return Finish(web, Key::FORGOT_PASSWORD);
}

// The local number is not touched here; StorePhone saves the one the answer returns.
Web* UpdatePhone(const std::string& mobileNo) {
  Web* web = NewRequest(Key::UPDATE_PHONE);
  web->AddField("user_id", Database::Ensure().GetString(Database::Key::USER_ID)).AddField("mobile_no", mobileNo);
  return Finish(web, Key::UPDATE_PHONE);
}

Web* Leaderboard() { return Finish(NewRequest(Key::LEADERBOARD), Key::LEADERBOARD); }

Web* Logout() { return Finish(NewRequest(Key::LOGOUT), Key::LOGOUT); }

// The search is case-sensitive and matches anywhere in the text. Both results are string literals,
// so the caller must not free the pointer.
const char* FailureAlert(const Response& response) {
  return response.GetText().find("check the connectivity") != std::string::npos ? "Please check your internet connection!"
                                                                                : "Server not found!";
}

void ReportFailure(const Response& response, bool alert) {
  // The overlay and the popup manager may each be absent, and then that step is skipped. The log
  // line is written in either case, even when no alert is wanted.
  if (Loading::Instance) Loading::Instance->HideLoading();
  GLog::Log("Failure................" + response.GetText());
  if (alert && PopupManager::reference) PopupManager::reference->ShowAlert(FailureAlert(response));
}

}  // namespace qp::api
