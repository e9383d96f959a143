#pragma once
// The social login: the player logs in with a social account and the game learns who they are and
// who their friends are. The backend accepts a social id only with a proof that the social layer
// vouches for it ("social_proof"). The real client comes with the social work; until then the local
// stand-in (LocalSocialLogin) plays a player who answers the login dialog.

#include <functional>
#include <string>
#include <vector>

namespace qp {

class SocialLogin {
 public:
  struct Profile {
    std::string id;  // the social user id
    std::string firstName, lastName, email;
    std::vector<std::string> friendIds;  // in the service's order
  };
  struct LoginResult {
    bool loggedIn = false;
    std::string rawResult;  // the service's answer as text, for the log
    Profile profile;        // when logged in
    std::string proof;      // when logged in: the backend's "social_proof" for the profile's id
  };

  virtual ~SocialLogin() = default;
  // Asks the player to log in with the read permissions; `done` gets the answer.
  virtual void LogIn(const std::vector<std::string>& permissions, std::function<void(const LoginResult&)> done) = 0;
  virtual void LogOut() = 0;
  virtual bool IsLoggedIn() const = 0;
};

}  // namespace qp
