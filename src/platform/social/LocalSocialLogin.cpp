#include "platform/social/LocalSocialLogin.h"

#include <sodium.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/FileReplace.h"
#include "platform/social/SocialLoginScreens.h"

namespace qp {

namespace {

// A fresh social id: "ls-" and 24 random hex digits.
std::string NewSocialId() {
  unsigned char bytes[12];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return std::string("ls-") + hex;
}

// The friends' ids the player typed: separated by commas or white space.
std::vector<std::string> SplitIds(const std::string& typed) {
  std::vector<std::string> ids;
  std::string current;
  for (char c : typed + ",") {
    if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!current.empty()) ids.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return ids;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "Ann Lee Example" -> first "Ann", last "Lee Example".
std::pair<std::string, std::string> SplitName(const std::string& name) {
  const std::size_t space = name.find(' ');
  if (space == std::string::npos) return {name, ""};
  return {name.substr(0, space), Trimmed(name.substr(space + 1))};
}

}  // namespace

LocalSocialLogin::LocalSocialLogin(std::filesystem::path file, std::string key)
    : file_(std::move(file)), key_(key.empty() ? std::string(kDevelopmentKey) : std::move(key)) {
  if (sodium_init() < 0) Debug::LogError("LocalSocialLogin -> LocalSocialLogin -> libsodium could not start");
  Load();
  if (identity_.id.empty()) {
    identity_.id = NewSocialId();
    Save();
  }
}

LocalSocialLogin::~LocalSocialLogin() {
  if (screens_) screens_->social = nullptr;
}

SocialLoginScreens* LocalSocialLogin::Screens() {
  if (!screens_) screens_ = SocialLoginScreens::Build(*this);
  return screens_.get();
}

SocialLogin::LoginResult LocalSocialLogin::LoggedIn() {
  LoginResult result;
  result.loggedIn = true;
  result.userId = identity_.id;
  // The backend takes each proof once, and a proof is its id and its second: two logins within one
  // second get seconds of their own.
  lastProofSecond_ = std::max(now(), lastProofSecond_ + 1);
  result.proof = Sign(key_, "F", identity_.id, lastProofSecond_);
  result.rawResult = "{\"user_id\":\"" + identity_.id + "\",\"granted_permissions\":" +
                     std::to_string(askedPermissions.size()) + "}";
  return result;
}

void LocalSocialLogin::LogIn(const std::vector<std::string>& permissions, std::function<void(const LoginResult&)> done) {
  askedPermissions = permissions;
  SocialLoginScreens* screens = Screens();
  if (!screens) {
    if (done) done({false, false, "no screen to ask on", "{\"error\":\"no screen\"}", "", ""});
    return;
  }
  if (identity_.session) {
    // A kept session: the service answers without asking, a moment later.
    screens->Later([this, done] {
      if (done) done(LoggedIn());
    });
    return;
  }
  waiting_.push_back(std::move(done));
  if (waiting_.size() == 1) screens->AskLogIn(identity_);
}

void LocalSocialLogin::Agree(const std::string& name, const std::string& friends) {
  identity_.name = Trimmed(name).substr(0, kNameLimit);
  identity_.friends = SplitIds(friends);
  identity_.session = true;
  Save();
  const LoginResult result = LoggedIn();
  for (auto& done : std::exchange(waiting_, {})) {
    if (done) done(result);
  }
}

void LocalSocialLogin::Decline() {
  LoginResult result;
  result.cancelled = true;
  result.rawResult = "{\"cancelled\":true}";
  for (auto& done : std::exchange(waiting_, {})) {
    if (done) done(result);
  }
}

void LocalSocialLogin::GraphGet(const std::string& path, std::function<void(const GraphResult&)> done) {
  SocialLoginScreens* screens = Screens();
  GraphResult result;
  if (!identity_.session) {
    result.error = "The player is not logged in";
  } else if (path.rfind("/me", 0) != 0) {
    result.error = "Unknown graph path: " + path.substr(0, 80);
  } else {
    const auto [first, last] = SplitName(identity_.name);
    nlohmann::json me = {{"id", identity_.id},   {"first_name", first}, {"last_name", last},
                         {"email", ""},         {"gender", ""},        {"location", ""},
                         {"picture", {{"data", {{"url", ""}}}}}};
    nlohmann::json friends = nlohmann::json::array();
    // The provider knows its members by id only, so a friend's name is their id.
    for (const std::string& id : identity_.friends) friends.push_back({{"name", id}, {"id", id}});
    me["friends"] = {{"data", friends}};
    result.text = me.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  if (!screens) {
    if (done) done(result);
    return;
  }
  screens->Later([done, result] {
    if (done) done(result);
  });
}

void LocalSocialLogin::ShareLink(const std::string& link, const std::string& title, const std::string& description,
                                 std::function<void(const ShareResult&)> done) {
  SocialLoginScreens* screens = Screens();
  if (!identity_.session || !screens || sharing_) {
    ShareResult result;
    result.error = !identity_.session ? "The player is not logged in" : "The share dialog is not available";
    if (done) done(result);
    return;
  }
  sharing_ = std::move(done);
  screens->AskShare(identity_.name, link, title, description);
}

void LocalSocialLogin::Shared(bool posted) {
  ShareResult result;
  result.cancelled = !posted;
  if (posted) {
    unsigned char bytes[8];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    result.postId = identity_.id + "_" + hex;
  }
  if (auto done = std::exchange(sharing_, nullptr)) done(result);
}

void LocalSocialLogin::LogOut() {
  if (!identity_.session) return;
  identity_.session = false;
  Save();
}

std::string LocalSocialLogin::Sign(const std::string& key, const std::string& socialType, const std::string& socialId,
                                   long long unixSeconds) {
  // A repeated sodium_init returns 1, so only a negative value counts as failure.
  if (sodium_init() < 0) return {};
  const std::string seconds = std::to_string(unixSeconds);
  // For "F", id "42" and second 1000 the signed text is "F:42:1000"; the result starts with the
  // same "1000", so a verifier can rebuild it.
  const std::string message = socialType + ":" + socialId + ":" + seconds;
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()), message.size());
  crypto_auth_hmacsha256_final(&state, mac);
  char hex[sizeof mac * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
  return seconds + "." + hex;
}

void LocalSocialLogin::Load() {
  if (file_.empty()) return;
  const std::optional<std::string> text = ReadWholeFile(file_);
  if (!text) return;
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object() || !doc.contains("id") || !doc["id"].is_string()) {
    Debug::LogWarning("LocalSocialLogin -> Load -> Not an identity of the social login, making a new one (" +
                      file_.string() + ")");
    return;
  }
  identity_.id = doc["id"].get<std::string>();
  if (doc.contains("name") && doc["name"].is_string()) identity_.name = doc["name"].get<std::string>();
  if (doc.contains("friends") && doc["friends"].is_array()) {
    for (const auto& id : doc["friends"]) {
      if (id.is_string()) identity_.friends.push_back(id.get<std::string>());
    }
  }
  identity_.session = doc.value("session", false);
}

void LocalSocialLogin::Save() const {
  if (file_.empty()) return;
  const nlohmann::json doc = {
      {"id", identity_.id}, {"name", identity_.name}, {"friends", identity_.friends}, {"session", identity_.session}};
  std::string error;
  if (!ReplaceFile(file_, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), &error)) {
    Debug::LogWarning("LocalSocialLogin -> Save -> " + error);
  }
}

}  // namespace qp
