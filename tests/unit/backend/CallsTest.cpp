// The backend's configuration, every call of the catalogue as it reaches a server, and what the game keeps
// of the answers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BackendFixture.h"
#include "LoopbackServer.h"
#include "backend/Answer.h"
#include "backend/ApiAnswers.h"
#include "backend/ApiRequests.h"
#include "backend/Configuration.h"
#include "backend/Database.h"
#include "backend/WebBackendRequester.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "shell/Loading.h"
#include "shell/PopupManager.h"
#include "shell/ShellScene.h"
#include "support/TempDir.h"

namespace qp::test {
namespace {

using ApiKey = Configuration::ApiKey;
using Key = Database::Key;
using GWebUtility::Response;
using GWebUtility::Web;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Counts lines, not occurrences: each comparison adds 0 or 1, so a line holding the fragment twice
// still adds 1.
std::size_t Lines(const MemorySink& log, const std::string& fragment) {
  std::size_t n = 0;
  for (const auto& line : log.lines()) n += line.find(fragment) != std::string::npos;
  return n;
}

class ConfigurationTest : public BackendFixture {
 protected:
  // The resource is read while the component is being added, so resourcesPath has to be set before
  // this is called; isLoaded() can be asked right after.
  Configuration* Make() { return GameObject::Create("Configuration")->AddComponent<Configuration>(); }
};

// Joining is plain concatenation, with no slash added or removed: a base ending in "api" and the
// path "user/login" run together as "apiuser/login", while a slash on both sides stays doubled. A
// missing base or path counts as empty text.
TEST_F(ConfigurationTest, GetApiJoinsTheBaseAndThePathAsTheyAre) {
  struct Case {
    nlohmann::json api;
    const char* url;
  } cases[] = {
      {{{"DOMAIN", "http://h/api/"}, {"LOGIN", "user/login"}}, "http://h/api/user/login"},
      {{{"DOMAIN", "http://h/api"}, {"LOGIN", "/user/login"}}, "http://h/api/user/login"},
      {{{"DOMAIN", "http://h/api/"}, {"LOGIN", "/user/login"}}, "http://h/api//user/login"},
      {{{"DOMAIN", "http://h/api"}, {"LOGIN", "user/login"}}, "http://h/apiuser/login"},
      {{{"DOMAIN", "http://h/api/"}}, "http://h/api/"},
      {{{"LOGIN", "user/login"}}, "user/login"},
  };
  Configuration* config = Make();
  // One component serves all the cases. The last two, which lack a path or a base, also show that
  // SetConfiguration replaces the earlier values instead of merging with them.
  for (const Case& c : cases) {
    config->SetConfiguration({{"API", c.api}});
    EXPECT_EQ(config->GetApi(ApiKey::LOGIN), c.url) << c.api.dump();
  }
  config->SetConfiguration({{"API", {{"DOMAIN", "http://h/"}, {"LEADERBOARD", "https://other/board"}}}});
  // GetCampsitesApi gives the configured path by itself, without the base in front, which suits an
  // entry that is already a full address.
  EXPECT_EQ(config->GetCampsitesApi(ApiKey::LEADERBOARD), "https://other/board");
  EXPECT_EQ(Configuration::Instance, config);
}

TEST_F(ConfigurationTest, TheGamesResourceNamesEveryCall) {
  Configuration* config = Make();
  ASSERT_TRUE(config->isLoaded());
  // Walks the keys by number, so a key added to the enumeration is covered without a change here,
  // provided the values run from 0 without gaps.
  for (int i = 0; i < Configuration::kApiKeyCount; ++i) {
    const auto key = static_cast<ApiKey>(i);
    const std::string url = config->GetApi(key);
    // The path is asked for alone because GetApi would hide a missing one: it would return just
    // the base, which is not empty.
    EXPECT_FALSE(config->GetCampsitesApi(key).empty()) << Configuration::Name(key) << " has no path";
    EXPECT_EQ(url.rfind("http://", 0), 0u) << url;
    // The search starts at index 7, just past the seven characters of the scheme, so the scheme's
    // own two slashes are not found.
    EXPECT_EQ(url.find("//", 7), std::string::npos) << "one separator between base and path: " << url;
  }
}

// Each case puts a different broken resource into a folder of its own and loads it with a new
// component, which must report the problem and still answer calls.
TEST_F(ConfigurationTest, AMissingOrMalformedResourceIsReportedOnceNamingTheFile) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    const char* reason;
  } cases[] = {{"missing", nullptr, "cannot be read"},
               {"not JSON", "{\"API\": ", "is not valid JSON"},
               {"no API", "{\"api\": {}}", "has no \"API\" object"},
               {"a number", "{\"API\": {\"DOMAIN\": \"http://h/\", \"LOGIN\": 3}}", "non-text value under \"API\" -> \"LOGIN\""},
               {"no base", "{\"API\": {\"LOGIN\": \"x\"}}", "no \"API\" -> \"DOMAIN\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir resources;
    // The folder is made even for the case without a file, so that the file is the one thing
    // lacking there.
    std::filesystem::create_directories(resources.path() / "Configuration");
    const auto file = resources.path() / "Configuration" / "Configuration.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the component reads it.
    if (c.text) std::ofstream(file) << c.text;
    t->application().resourcesPath = resources.path();
    // Cleared for each case, or the count of 1 and the search for the reason could be met by lines
    // of an earlier case.
    t.log().Clear();
    Configuration* config = Make();
    EXPECT_FALSE(config->isLoaded());
    // The case with the number under LOGIN does have a usable base, yet the result is empty: one
    // bad value makes the whole resource count as not loaded.
    EXPECT_EQ(config->GetApi(ApiKey::LOGIN), "");
    EXPECT_EQ(Lines(t.log(), "Configuration -> Awake -> the backend configuration " + file.string()), 1u);
    EXPECT_TRUE(t.log().Contains(c.reason));
    t->Destroy(config->gameObject());
    t.Frame();
  }
}

// Gives the tests a signed-in player and a Configuration that PointAt turns towards a loopback
// server. Requests are built by the api functions and judged by what that server received.
class CallsTest : public BackendFixture {
 protected:
  // The base class has already installed the device and the HTTP client. The three stored values
  // come back in the expectations: the token in the Authorization header, "77" as user_id and
  // "sess-9" in the audio form.
  CallsTest() {
    BuildShellObjects(t.engine());
    config = GameObject::Create("Configuration")->AddComponent<Configuration>();
    Database::Ensure().PutString(Key::USER_TOKEN, "tok-123");
    Database::Ensure().PutString(Key::USER_ID, "77");
    Database::Ensure().PutString(Key::USER_SESSION_ID, "sess-9");
  }
  // Each call gets a path made from its own name, for example "/api/call/LOGIN", so the target of
  // a received request tells which call was made. The base ends in a slash because GetApi adds
  // none.
  void PointAt(const LoopbackServer& server) {
    nlohmann::json api = {{"DOMAIN", server.Url("/api/")}};
    for (int i = 0; i < Configuration::kApiKeyCount; ++i) {
      const char* name = Configuration::Name(static_cast<ApiKey>(i));
      api[name] = std::string("call/") + name;
    }
    config->SetConfiguration({{"API", api}});
  }
  // Sends a built request and returns what the server received.
  HttpExchange Send(LoopbackServer& server, Web* web) {
    // Success and failure both count as finished, since the tests look at the request the server
    // saw and not at the answer. Each callback closes its own request.
    bool done = false;
    // One server takes many calls within a test, so the count is compared with the one before:
    // exactly one more means the call arrived and was not repeated.
    const std::size_t before = server.requests().size();
    web->SetOnSuccessDelegate([&](Web& w, const Response&) {
         done = true;
         w.Close();
       })
        .SetOnFailureDelegate([&](Web& w, const Response&) {
          done = true;
          w.Close();
        })
        .Connect(false);
    EXPECT_TRUE(Until([&] { return done; }));
    EXPECT_EQ(server.requests().size(), before + 1);
    return server.requests().back();
  }
  Configuration* config = nullptr;
};

TEST_F(CallsTest, EveryCallSendsItsFieldsInCatalogueOrderWithTheSessionHeaderWhereItNeedsOne) {
  LoopbackServer server([](const HttpExchange&) { return Reply::Text(R"({"status":"1"})"); });
  PointAt(server);
  const Fields deviceFields = {{"device_id", device->deviceId}, {"device_type", "A"}, {"device_token", "1234"}};
  auto with = [](Fields head, const Fields& middle, const Fields& tail = {}) {
    head.insert(head.end(), middle.begin(), middle.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  api::FacebookProfile profile{"Ann", "Lee", "fb1", "https://graph.example/fb1/picture?type=large", "f1,f2,f3", "1700000000.ab12"};
  api::FacebookProfile loner{"Bo", "Kim", "fb2", "https://graph.example/fb2/picture?type=large", std::nullopt, ""};
  struct Case {
    const char* name;
    std::function<Web*()> build;
    const char* method;
    ApiKey key;
    Fields fields;
  } cases[] = {
      {"email sign-up", [] { return api::SignUpEmail("Ann", "ann@x.io", "pw 1"); }, "POST", ApiKey::SIGN_UP,
       with({{"email", "ann@x.io"}, {"password", "pw 1"}, {"name", "Ann"}, {"role", "user"}}, deviceFields,
            {{"first_name", "Ann"}, {"last_name", ""}, {"country_id", "1"}, {"state_id", "1"}, {"active_status", "A"}})},
      {"facebook sign-up", [&] { return api::SignUpFacebook(profile); }, "POST", ApiKey::SIGN_UP,
       with({{"name", "AnnLee"}, {"role", "user"}, {"user_image", profile.pictureUrl}}, deviceFields,
            {{"first_name", "Ann"}, {"last_name", "Lee"}, {"country_id", "1"}, {"state_id", "1"}, {"active_status", "A"},
             {"social_id", "fb1"}, {"social_type", "F"}, {"friend_ids", "f1,f2,f3"}, {"social_proof", "1700000000.ab12"}})},
      {"facebook sign-up without friends", [&] { return api::SignUpFacebook(loner); }, "POST", ApiKey::SIGN_UP,
       with({{"name", "BoKim"}, {"role", "user"}, {"user_image", loner.pictureUrl}}, deviceFields,
            {{"first_name", "Bo"}, {"last_name", "Kim"}, {"country_id", "1"}, {"state_id", "1"}, {"active_status", "A"},
             {"social_id", "fb2"}, {"social_type", "F"}})},
      {"email login", [] { return api::LoginEmail("ann@x.io", "pw"); }, "POST", ApiKey::LOGIN,
       with({{"email", "ann@x.io"}, {"password", "pw"}}, deviceFields)},
      {"facebook login", [&] { return api::LoginFacebook(profile); }, "POST", ApiKey::LOGIN,
       with({{"name", "AnnLee"}, {"user_image", profile.pictureUrl}}, deviceFields,
            {{"first_name", "Ann"}, {"last_name", "Lee"}, {"country_id", "1"}, {"state_id", "1"}, {"social_id", "fb1"},
             {"social_type", "F"}, {"friend_ids", "f1,f2,f3"}, {"social_proof", "1700000000.ab12"}})},
      {"google login", [] { return api::LoginGoogle("g-77"); }, "POST", ApiKey::LOGIN,
       with(deviceFields, {{"social_id", "g-77"}, {"social_type", "G"}})},
      {"guest login", [] { return api::GuestLogin(); }, "POST", ApiKey::GUEST_LOGIN, deviceFields},
      {"spin prize", [] { return api::UpdateBonus(150); }, "POST", ApiKey::UPDATE_BONUS, {{"coins", "150"}}},
      {"statistics", [] { return api::GetUserStats(); }, "GET", ApiKey::GET_USER_STATS, {}},
      {"won against the computer", [] { return api::SaveAiGame(true); }, "POST", ApiKey::SAVE_AI_GAME,
       {{"game_status", "W"}, {"bet_coins", "100"}}},
      {"lost against the computer", [] { return api::SaveAiGame(false); }, "POST", ApiKey::SAVE_AI_GAME,
       {{"game_status", "L"}, {"bet_coins", "0"}}},
      {"connect facebook", [] { return api::ConnectFb("fb1", std::string("f1,f2")); }, "POST", ApiKey::CONNECT_FB,
       {{"social_id", "fb1"}, {"social_type", "F"}, {"friend_ids", "f1,f2"}}},
      {"buddy request", [] { return api::RequestBuddy("42"); }, "POST", ApiKey::REQUEST_BUDDY, {{"friend_id", "42"}}},
      {"buddy accept", [] { return api::AcceptBuddy("42", "77"); }, "POST", ApiKey::ACCEPT_BUDDY,
       {{"from_user_id", "42"}, {"to_user_id", "77"}}},
      {"buddies", [] { return api::GetBuddy(); }, "GET", ApiKey::GET_BUDDY, {}},
      {"facebook friends", [] { return api::GetFbFriends(); }, "GET", ApiKey::GET_FB_FRIENDS, {}},
      {"emoji purchase", [] { return api::UpdateUserCoins(-20); }, "POST", ApiKey::UPDATE_USER_COINS,
       {{"user_id", "77"}, {"txn_type", "C"}, {"coins", "-20"}}},
      {"coin pack", [] { return api::UpdateUserCoins(5000, api::CreditProof{api::kReceiptField, "r.1"}); }, "POST",
       ApiKey::UPDATE_USER_COINS, {{"user_id", "77"}, {"txn_type", "C"}, {"coins", "5000"}, {"receipt", "r.1"}}},
      {"password reset", [] { return api::ForgotPassword("ann@x.io"); }, "POST", ApiKey::FORGOT_PASSWORD,
       {{"email", "ann@x.io"}}},
      {"phone", [] { return api::UpdatePhone("5551234567"); }, "POST", ApiKey::UPDATE_PHONE,
       {{"user_id", "77"}, {"mobile_no", "5551234567"}}},
      {"leaderboard", [] { return api::Leaderboard(); }, "GET", ApiKey::LEADERBOARD, {}},
      {"logout", [] { return api::Logout(); }, "POST", ApiKey::LOGOUT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpExchange got = Send(server, c.build());
    EXPECT_EQ(got.method, c.method);
    EXPECT_EQ(got.target, std::string("/api/call/") + Configuration::Name(c.key));
    EXPECT_EQ(got.FormFields(), c.fields);
    EXPECT_EQ(got.Header("Authorization"), api::NeedsSession(c.key) ? "Bearer tok-123" : "");
  }
}

TEST_F(CallsTest, TheAudioUploadIsAMultipartFormWithTheSessionAndTheRecording) {
  LoopbackServer server([](const HttpExchange&) { return Reply::Text(R"({"status":"1","filename":"http://x/a.wav"})"); });
  PointAt(server);
  // Six bytes are enough here, because the checks concern how the parts of the form are named and
  // ordered and not the sound.
  const HttpExchange got = Send(server, api::SendAudio({'R', 'I', 'F', 'F', 1, 2}));
  EXPECT_EQ(got.target, "/api/call/SEND_AUDIO");
  EXPECT_EQ(got.Header("Authorization"), "Bearer tok-123");
  // In a multipart form a blank line separates the headers of a part from its value, hence the two
  // line ends before "sess-9".
  const std::size_t session = got.body.find("name=\"session_id\"\r\n\r\nsess-9\r\n");
  const std::size_t file = got.body.find("name=\"sound_content\"; filename=\"myAudio.wav\"");
  ASSERT_NE(session, std::string::npos) << got.body;
  ASSERT_NE(file, std::string::npos);
  // The smaller position comes first in the body, so the session part precedes the recording.
  EXPECT_LT(session, file);
  // The file name stands beside "status" at the top level of the answer and not inside a "result"
  // like the other answers' data.
  EXPECT_EQ(api::ReadAudioFileName(Answer::Parse(R"({"status":"1","filename":"http://x/a.wav"})")), "http://x/a.wav");
}

// Makes four calls with different ends: one is answered, one gets a 503, and two are refused for
// an unknown name or method.
TEST_F(CallsTest, TheMatchsRequesterSendsFieldsThenHeadersAndAnswersEachCallOnce) {
  // Answers by target, since the two requests that get here need different outcomes.
  LoopbackServer server([](const HttpExchange& e) {
    return e.target == "/api/call/SAVE_AI_GAME" ? Reply::Text(R"({"status":"1"})") : Reply::Text("down", 503, "Unavailable");
  });
  PointAt(server);
  WebBackendRequester requester;
  EXPECT_EQ(requester.BearerToken(), "tok-123");
  EXPECT_EQ(requester.UserID(), "77");
  std::vector<std::string> successes, failures;
  auto succeed = [&](const std::string& text) { successes.push_back(text); };
  auto fail = [&](const std::string& text) { failures.push_back(text); };
  const BackendRequester::Fields auth = {{"Authorization", "Bearer " + requester.BearerToken()}};
  requester.Send("SAVE_AI_GAME", "POST", {{"game_status", "W"}, {"bet_coins", "100"}}, auth, succeed, fail);
  requester.Send("LEADERBOARD", "GET", {}, auth, succeed, fail);
  requester.Send("NO_SUCH_CALL", "POST", {}, {}, succeed, fail);
  requester.Send("LOGIN", "PUT", {}, {}, succeed, fail);
  // No frame has been stepped since the calls, so the refusals were reported from within Send,
  // while the two real requests have not been answered yet.
  EXPECT_EQ(failures, (std::vector<std::string>{"no such backend call: NO_SUCH_CALL", "no such request method: PUT"}));
  // Four in total: one success and three failures, two of which are already there.
  ASSERT_TRUE(Until([&] { return successes.size() + failures.size() == 4; }));
  // More frames after the last expected answer, so that a callback running twice would show in the
  // lists checked next.
  Settle();
  EXPECT_EQ(successes, (std::vector<std::string>{R"({"status":"1"})"}));
  // The failure callback gets the body of the 503 answer as its text, not the status line.
  EXPECT_EQ(failures.back(), "down");
  const std::vector<HttpExchange> sent = server.requests();
  // The refused calls never reached the server.
  ASSERT_EQ(sent.size(), 2u);
  // Both requests were under way together, so either may have arrived first; the target picks out
  // the right one.
  const HttpExchange& save = sent[0].target == "/api/call/SAVE_AI_GAME" ? sent[0] : sent[1];
  EXPECT_EQ(save.method, "POST");
  EXPECT_EQ(save.FormFields(), (Fields{{"game_status", "W"}, {"bet_coins", "100"}}));
  EXPECT_EQ(save.Header("Authorization"), "Bearer tok-123");
  for (GameObject* root : t->RootObjects()) EXPECT_NE(root->name().rfind("Web_", 0), 0u) << "closed after its callback";
}

TEST_F(CallsTest, TheStandardFailureHidesTheOverlayLogsTheAnswerAndTellsThePlayer) {
  // The alert depends on the text alone: the connectivity text asks the player to check the
  // connection, and the other two give "Server not found!", even where the answer carries a
  // message of its own.
  struct Case {
    const char* text;
    const char* alert;
  } cases[] = {{"check the connectivity", "Please check your internet connection!"},
               {R"({"status":"0","message":"No such call"})", "Server not found!"},
               {"", "Server not found!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Shown again in each case, so that there is an overlay for ReportFailure to hide.
    Loading::Instance->ShowLoading();
    api::ReportFailure(Response(c.text, "some error"));
    EXPECT_FALSE(Loading::Instance->isShown());
    EXPECT_EQ(PopupManager::reference->shownText(), c.alert);
    EXPECT_TRUE(t.log().Contains(std::string("Failure................") + c.text));
  }
}

// An account record as the backend sends it, with `profile` members merged into "user_profile".
std::string Record(const nlohmann::json& profile = nlohmann::json::object()) {
  // Numbers are given as text, and neither a phone number nor a null is among the defaults; a test
  // that needs one passes it in `profile`.
  nlohmann::json userProfile = {{"user_image", "http://x/a.png"}, {"coins", "2000"}, {"xp_level", "3"},
                                {"xp_value", "0.25"},            {"pending_time", "0"}};
  // update() adds new members and overwrites those already there, so {"coins": "5"} would replace
  // the "2000" and leave the rest.
  userProfile.update(profile);
  // The second mission's value "x" is deliberately no number, for the check on how such a value is
  // read.
  nlohmann::json record = {{"id", "41"},
                           {"email", "ann@x.io"},
                           {"name", "Ann"},
                           {"user_profile", userProfile},
                           {"user_session", {{"session_id", "sess-1"}}},
                           {"ai_game_result", {{"win", "4"}, {"lost", "2"}}},
                           {"online_game_result", {{"win", "7"}, {"lost", "1"}}},
                           {"mission_details", {{{"title", "Wins:"}, {"value", "3"}}, {{"title", "Online:"}, {"value", "x"}}}}};
  // The braces around the single record make an array of one, so the account is found at
  // result[0].
  return nlohmann::json{{"status", "1"}, {"token", "tok-new"}, {"result", {record}}}.dump();
}

class AnswersTest : public BackendFixture {
 protected:
  Database& db() { return Database::Ensure(); }
};

TEST_F(AnswersTest, TheAccountRecordIsStoredPerVariant) {
  using api::RecordVariant;
  struct Case {
    RecordVariant variant;
    bool online;
    bool phone;
  } cases[] = {{RecordVariant::EmailOrGuest, true, false}, {RecordVariant::SignUp, false, false},
               {RecordVariant::Facebook, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.variant));
    for (Key k : {Key::MULTIPLAYER_WIN, Key::MULTIPLAYER_LOSS, Key::MOBILE_NUMBER}) db().PutString(k, "kept");
    t.log().Clear();
    const auto missions = api::StoreAccountRecord(Answer::Parse(Record({{"mobile_no", "5551234567"}})), c.variant);
    const std::pair<Key, const char*> stored[] = {
        {Key::USER_EMAIL, "ann@x.io"}, {Key::USER_NAME, "Ann"},         {Key::USER_ID, "41"},
        {Key::USER_TOKEN, "tok-new"},  {Key::USER_IMAGE, "http://x/a.png"}, {Key::COIN, "2000"},
        {Key::XP_LEVEL, "3"},          {Key::XP_VALUE, "0.25"},         {Key::USER_SESSION_ID, "sess-1"},
        {Key::PENDING_TIME, "0"},      {Key::MOBILE_WIN, "4"},          {Key::MOBILE_LOSS, "2"}};
    for (const auto& [key, value] : stored) EXPECT_EQ(db().GetString(key), value) << Database::Name(key);
    EXPECT_EQ(db().GetString(Key::MULTIPLAYER_WIN), c.online ? "7" : "kept");
    EXPECT_EQ(db().GetString(Key::MULTIPLAYER_LOSS), c.online ? "1" : "kept");
    EXPECT_EQ(db().GetString(Key::MOBILE_NUMBER), c.phone ? "5551234567" : "kept");
    const bool logs = c.variant == RecordVariant::EmailOrGuest;
    EXPECT_EQ(t.log().Contains("The User Email................[redacted]"), logs);
    EXPECT_FALSE(t.log().Contains("ann@x.io")) << "the address is masked as it is stored";
    EXPECT_EQ(t.log().Contains("The User Name................Ann"), logs);
    EXPECT_EQ(t.log().Contains("The User Id................41"), logs);
    if (c.phone) {
      ASSERT_EQ(missions.size(), 2u);
      EXPECT_EQ(missions[0].title, "Wins:");
      EXPECT_EQ(missions[0].value, 3);
      EXPECT_EQ(missions[1].value, 0) << "a value that is no number counts as 0";
    } else {
      EXPECT_TRUE(missions.empty());
    }
  }
}

// Covers the ways a number can be missing: no member, empty text, the word "null", ten zeros and a
// JSON null. All of them store the same placeholder, while a real number is stored as it is.
TEST_F(AnswersTest, AFacebookRecordWithoutARealNumberStoresNumberNotRegistered) {
  struct Case {
    nlohmann::json number;  // null json: member absent
    const char* stored;
  } cases[] = {{nlohmann::json(), "Number not registered"}, {"", "Number not registered"},
               {"null", "Number not registered"},         {"0000000000", "Number not registered"},
               {"5551234567", "5551234567"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number.dump());
    nlohmann::json profile = nlohmann::json::object();
    // A null in the table means that the member is left out, so a member that is present but null
    // needs its own check after the loop.
    if (!c.number.is_null()) profile["mobile_no"] = c.number;
    api::StoreAccountRecord(Answer::Parse(Record(profile)), api::RecordVariant::Facebook);
    EXPECT_EQ(db().GetString(Key::MOBILE_NUMBER), c.stored);
  }
  // The record is parsed and edited to hold a real JSON null. The table's last row left
  // "5551234567" in the store, so finding the placeholder afterwards proves that it was written
  // anew.
  nlohmann::json jsonNull = nlohmann::json::parse(Record());
  jsonNull["result"][0]["user_profile"]["mobile_no"] = nullptr;
  api::StoreAccountRecord(Answer(jsonNull), api::RecordVariant::Facebook);
  EXPECT_EQ(db().GetString(Key::MOBILE_NUMBER), "Number not registered");
}

TEST_F(AnswersTest, AnswerValuesReadAsText) {
  // One member for each kind of value. Text gives numbers and booleans as they would be written in
  // JSON and null as the word "null", but an object, like a missing member, as empty text.
  const Answer answer = Answer::Parse(
      R"({"s":"x","i":500,"n":-20,"f":0.25,"t":true,"z":null,"o":{"a":"1"},"l":[["deep"]]})");
  const std::pair<const char*, const char*> cases[] = {{"s", "x"},       {"i", "500"},  {"n", "-20"}, {"f", "0.25"},
                                                       {"t", "true"},    {"z", "null"}, {"o", ""},    {"missing", ""}};
  for (const auto& [key, text] : cases) EXPECT_EQ(answer.Text({key}), text) << key;
  // A path mixes member names and array indexes: "l", then 0, then 0 leads through both arrays to
  // "deep".
  EXPECT_EQ(answer.Text({"l", 0, 0}), "deep");
  // A step that cannot be taken ends in empty text and not in an error: an index past the end
  // here, then an index into an object and a name looked up in a string.
  EXPECT_EQ(answer.Text({"l", 5, 0}), "");
  EXPECT_EQ(answer.Text({"o", 0}), "");
  EXPECT_EQ(answer.Text({"s", "deeper"}), "");
  // Covers text that does not parse as well as valid JSON that is not an object. The status is
  // empty for both, so a comparison with "1" fails without a separate check for bad input.
  for (const char* text : {"", "not json", "{\"status\":", "[1,2]", "\"1\""}) {
    EXPECT_EQ(Answer::Parse(text).status(), "") << text;
  }
}

TEST_F(AnswersTest, StatisticsAreStoredOnlyFromASuccessAndNullProgressIsZero) {
  // Builds a statistics answer in which only the progress and the status vary; progress is passed
  // as JSON so that it can be text, a number or null.
  auto stats = [](const nlohmann::json& progress, const char* status = "1") {
    nlohmann::json record = {{"coins", "900"},
                             {"xp_level", "5"},
                             {"xp_progress", progress},
                             {"pending_time", "120"},
                             {"ai_game_result", {{"win", "1"}, {"lost", "2"}}},
                             {"online_game_result", {{"win", "3"}, {"lost", "4"}}}};
    return Answer(nlohmann::json{{"status", status}, {"result", {record}}});
  };
  // The word "null" and a JSON null both become "0", and the number 0.75 becomes the text "0.75".
  // Text() alone would give "null" for the first two, so the store has to treat them specially.
  const std::pair<nlohmann::json, const char*> progress[] = {{"0.5", "0.5"}, {"null", "0"}, {nullptr, "0"}, {0.75, "0.75"}};
  for (const auto& [value, stored] : progress) {
    ASSERT_TRUE(api::StoreUserStats(stats(value)));
    EXPECT_EQ(db().GetString(Key::XP_VALUE), stored) << value.dump();
  }
  EXPECT_EQ(db().GetString(Key::COIN), "900");
  EXPECT_EQ(db().GetString(Key::MULTIPLAYER_LOSS), "4");
  // Returns the text it stored, which the caller can use directly; on a failed answer the result
  // tests as false.
  EXPECT_EQ(api::StorePendingTime(stats("0.5")), "120");
  EXPECT_EQ(db().GetString(Key::PENDING_TIME), "120");

  db().PutString(Key::COIN, "900");
  // The status decides, not the content: these answers carry a complete record, yet "15" and "0"
  // are both refused.
  EXPECT_FALSE(api::StoreUserStats(stats("0.5", "15")));
  EXPECT_FALSE(api::StorePendingTime(stats("0.5", "0")));
  EXPECT_EQ(db().GetString(Key::COIN), "900");
}

TEST_F(AnswersTest, TheCoinBonusAndPhoneAnswersReplaceTheStoredValuesOnlyOnSuccess) {
  // Here "result" is an object whose "user" is an array of one, unlike the bonus answer further
  // down, where "result" is itself the array.
  auto user = [](const char* status, nlohmann::json profile) {
    return Answer(nlohmann::json{{"status", status}, {"result", {{"user", {{{"user_profile", profile}}}}}}});
  };
  db().PutString(Key::COIN, "100");
  EXPECT_TRUE(api::StoreCoinChange(user("1", {{"coins", "80"}})));
  EXPECT_EQ(db().GetString(Key::COIN), "80");
  // Two reasons to refuse: a status other than "1", and a success that has no coins in it. The
  // second must not blank the balance, so "80" has to survive both.
  EXPECT_FALSE(api::StoreCoinChange(user("0", {{"coins", "0"}})));
  EXPECT_FALSE(api::StoreCoinChange(user("1", nlohmann::json::object())));
  EXPECT_EQ(db().GetString(Key::COIN), "80");

  EXPECT_TRUE(api::StorePhone(user("1", {{"mobile_no", "+4412345"}})));
  // The number is stored as received, plus sign included.
  EXPECT_EQ(db().GetString(Key::MOBILE_NUMBER), "+4412345");

  // The bonus answer carries the new balance as well as the waiting time, and one call stores
  // both: 14400 and 1150.
  const Answer bonus(nlohmann::json{{"status", "1"}, {"result", {{{"pending_time", "14400"}, {"coins", "1150"}}}}});
  EXPECT_TRUE(api::StoreBonus(bonus));
  EXPECT_EQ(db().GetString(Key::PENDING_TIME), "14400");
  EXPECT_EQ(db().GetString(Key::COIN), "1150");
}

TEST_F(AnswersTest, ListsForTheSocialAndLeaderboardScreens) {
  // The buddies are not the entries of "result" themselves but those of the "friends" array inside
  // its first entry.
  const Answer buddies = Answer::Parse(R"({"status":"1","result":[{"friends":[
      {"first_name":"Cy","xp_level":"2","friend_id":"9","user_image":"http://x/9.png"}]}]})");
  ASSERT_EQ(api::ReadBuddies(buddies).size(), 1u);
  EXPECT_EQ(api::ReadBuddies(buddies)[0].friendId, "9");
  // The name stands on the friend, while id, level and picture come from the first entry of the
  // nested "friend_profile".
  const Answer friends = Answer::Parse(R"({"status":"1","result":[{"friends":[
      {"name":"Di","friend_profile":[{"user_id":"12","xp_level":"4","user_image":"http://x/12.png"}]}]}]})");
  ASSERT_EQ(api::ReadFacebookFriends(friends).size(), 1u);
  EXPECT_EQ(api::ReadFacebookFriends(friends)[0].userId, "12");
  EXPECT_EQ(api::ReadFacebookFriends(friends)[0].xpLevel, "4");
  // The second row has a numeric user_id and no picture; they read as "6" and as empty text, so an
  // incomplete row is kept. The days left stand at the top level as the text "3" and are read as
  // the number 3.
  const Answer board = Answer::Parse(R"({"status":"1","rem_week_days":"3","result":[
      {"user_id":"5","user_full_name":"Eve","user_image":"http://x/5.png"},{"user_id":6,"user_full_name":"Fay"}]})");
  const auto read = api::ReadLeaderboard(board);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->remWeekDays, 3);
  ASSERT_EQ(read->rows.size(), 2u);
  EXPECT_EQ(read->rows[1].userId, "6");
  EXPECT_EQ(read->rows[1].userImage, "");
  // A failed leaderboard yields no value at all, which a caller can tell from a board without
  // rows; unreadable buddies just give an empty list.
  EXPECT_FALSE(api::ReadLeaderboard(Answer::Parse(R"({"status":"0"})")));
  EXPECT_TRUE(api::ReadBuddies(Answer::Parse("garbage")).empty());
}

}  // namespace
}  // namespace qp::test
