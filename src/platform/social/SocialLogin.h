#pragma once
// The social login: the player logs in with a social account, and the game reads who they are and who
// their friends are through the service's graph, and may share a link on it. The backend accepts a
// social id only with a proof that the social layer vouches for it ("social_proof"), made afresh for
// each login. Every answer comes later, through its callback, in a frame of the game.

#include <functional>
#include <string>
#include <vector>

namespace qp {

class SocialLogin {
 public:
  struct LoginResult {
    bool loggedIn = false;
    bool cancelled = false;  // the player closed the service's dialog
    std::string error;       // why the login failed, when it did
    std::string rawResult;   // the service's answer as text, for the log
    std::string userId;      // when logged in: the social user id
    std::string proof;       // when logged in: the backend's "social_proof" for that id
  };
  struct GraphResult {
    std::string error;  // empty on success
    std::string text;   // the answer's JSON text
  };
  struct ShareResult {
    bool cancelled = false;
    std::string error;
    std::string postId;  // empty when the service names no post
  };

  virtual ~SocialLogin() = default;
  // Asks the player to log in with the read permissions.
  virtual void LogIn(const std::vector<std::string>& permissions, std::function<void(const LoginResult&)> done) = 0;
  // A GET of the service's graph, such as "/me?fields=first_name,last_name,friends.fields(name,id)".
  virtual void GraphGet(const std::string& path, std::function<void(const GraphResult&)> done) = 0;
  // The service's dialog that shares a link with the player's friends.
  virtual void ShareLink(const std::string& link, const std::string& title, const std::string& description,
                         std::function<void(const ShareResult&)> done) = 0;
  virtual void LogOut() = 0;
  virtual bool IsLoggedIn() const = 0;
};

}  // namespace qp
