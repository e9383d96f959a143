#pragma once
// The social login on a desktop, where there is no social service: the login dialog is answered as
// `answer` says, with `profile`, and the proof is signed with the key the backend shares with the game
// (setting "socialKey"; the development key when it is empty, which the backend accepts only on a
// loopback address):
//
//   social_proof = "<unix seconds>.<hex HMAC-SHA256(key, "<type>:<id>:<unix seconds>")>"

#include <ctime>
#include <functional>
#include <string>

#include "platform/social/SocialLogin.h"

namespace qp {

class LocalSocialLogin : public SocialLogin {
 public:
  static constexpr const char* kDevelopmentKey = "quillop-local-development-social-key";
  enum class Answer { LogIn, Cancel };

  explicit LocalSocialLogin(std::string key = "", Profile profile = {});

  void LogIn(const std::vector<std::string>& permissions, std::function<void(const LoginResult&)> done) override;
  void LogOut() override { loggedIn_ = false; }
  bool IsLoggedIn() const override { return loggedIn_; }

  // The proof for a social type ("F" or "G") and id at a time; empty when the signing fails.
  static std::string Sign(const std::string& key, const std::string& socialType, const std::string& socialId,
                          long long unixSeconds);

  Answer answer = Answer::LogIn;
  Profile profile;
  std::vector<std::string> askedPermissions;  // of the last login
  std::function<long long()> now = [] { return static_cast<long long>(std::time(nullptr)); };

 private:
  std::string key_;
  bool loggedIn_ = false;
};

}  // namespace qp
