#pragma once
// The social login on a desktop, where there is no social service: a small identity provider of our
// own. Its identity is kept on this device (a file of the data folder): a random social id made once,
// the name the player gave and the ids of the friends they added. The first login, and the first after
// a log-out, asks on the provider's own dialog (SocialLoginScreens), which the player may cancel; after
// that the session is kept, so a remembered login needs no dialog until the player logs out. The graph
// answers "/me" with the identity's profile and friends; sharing shows the provider's share dialog.
//
// The proof is signed with the key the backend shares with the game (setting "socialKey"; the
// development key when it is empty, which the backend accepts only on a loopback address):
//
//   social_proof = "<unix seconds>.<hex HMAC-SHA256(key, "<type>:<id>:<unix seconds>")>"
//
// Each login gets a proof of its own (the backend takes a proof once): a second login within the same
// second is stamped a second later.

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "platform/social/SocialLogin.h"

namespace qp {

class SocialLoginScreens;

class LocalSocialLogin : public SocialLogin {
 public:
  static constexpr const char* kDevelopmentKey = "quillop-local-development-social-key";
  static constexpr std::size_t kNameLimit = 40;

  struct Identity {
    std::string id;
    std::string name;
    std::vector<std::string> friends;  // as the player typed them, in order
    bool session = false;              // logged in, and not logged out since
  };

  // `file` empty: nothing is kept past the layer's life.
  explicit LocalSocialLogin(std::filesystem::path file = {}, std::string key = "");
  ~LocalSocialLogin() override;

  void LogIn(const std::vector<std::string>& permissions, std::function<void(const LoginResult&)> done) override;
  void GraphGet(const std::string& path, std::function<void(const GraphResult&)> done) override;
  void ShareLink(const std::string& link, const std::string& title, const std::string& description,
                 std::function<void(const ShareResult&)> done) override;
  void LogOut() override;
  bool IsLoggedIn() const override { return identity_.session; }

  const Identity& identity() const { return identity_; }
  // The proof for a social type ("F" or "G") and id at a time; empty when the signing fails.
  static std::string Sign(const std::string& key, const std::string& socialType, const std::string& socialId,
                          long long unixSeconds);

  std::vector<std::string> askedPermissions;  // of the last login
  std::function<long long()> now = [] { return static_cast<long long>(std::time(nullptr)); };

 private:
  friend class SocialLoginScreens;
  SocialLoginScreens* Screens();
  // The dialog's answers.
  void Agree(const std::string& name, const std::string& friends);
  void Decline();
  void Shared(bool posted);
  LoginResult LoggedIn();
  void Load();
  void Save() const;

  std::filesystem::path file_;
  std::string key_;
  Identity identity_;
  std::vector<std::function<void(const LoginResult&)>> waiting_;
  std::function<void(const ShareResult&)> sharing_;
  Ref<SocialLoginScreens> screens_;
  long long lastProofSecond_ = 0;
};

}  // namespace qp
