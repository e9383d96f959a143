#pragma once
// The game's side of the social login. A login asks the social layer (SocialLogin) with the read
// permissions, reads the player's profile and friends from its graph, and turns them into a backend
// account: a social sign-up first, and a social login when the backend answers that the account is
// registered already ("E0112"); then the main menu. A player logged in by e-mail who logs in from the
// settings has the social account attached to theirs instead (CONNECT_FB), and stays in the menu. The
// friends' ids go to the backend, which lists the friends who play (GET_FB_FRIENDS). It also shares the
// game's store page through the layer's share dialog, and logs out.
//
// The friend list comes from outside the game, so it is checked before it reaches the backend: at most
// kMaxFriends ids are kept, in the graph's order, each a social id of 1 to 128 letters, digits, '_',
// '.' or '-'; anything else (and repeats, and the player's own id) is left out with one log line.
//
// One instance for the whole run (FacebookController::Instance); a later one removes itself.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Answer.h"
#include "backend/ApiAnswers.h"
#include "backend/ApiRequests.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "platform/social/SocialLogin.h"

namespace qp {

class Engine;

class FacebookController : public MonoBehaviour {
 public:
  static constexpr std::size_t kMaxFriends = 1000;
  static constexpr const char* kProfilePath =
      "/me?fields=first_name,last_name,email,gender,picture,location,birthday,friends.fields(name,picture,id)";

  static InstanceField<FacebookController> Instance;

  nlohmann::json fbDataNode;
  std::string userFirstName, userLastName;
  std::string userSocialID;
  std::string userEmailID, userAddress, userGender;
  std::vector<std::string> userFriendsName, userFriendsID;
  std::optional<std::string> userFriendIDsCSV;
  bool isFbConnect = false;
  // The missions of the last account record stored, for whoever keeps the missions (the menu's).
  std::vector<api::Mission> missions;
  std::function<void(std::vector<api::Mission>&)> onMissions;

  // The social layer (a local one where the engine has none) and the controller, once per run.
  static void Ensure(Engine& engine);

  void FBLogin();
  void OnLogIn(const SocialLogin::LoginResult& result);
  void GetUserData();
  void SetData(const SocialLogin::GraphResult& result);
  void FacebookSignUpAPICall();
  void LoginApiCall();
  void FacebookConnect();
  void SaveDatabase(const Answer& node);
  void FBLogout();
  void ShareGameOnFacebook(const std::string& appLink);
  void ShareCallback(const SocialLogin::ShareResult& result);

  // The friends' ids as the backend may take them (the rules above), in order.
  static std::vector<std::string> AcceptedFriendIds(const std::vector<std::string>& ids, const std::string& ownId,
                                                    std::size_t* dropped);
  static bool IsSocialId(const std::string& id);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  SocialLogin* Social();
  api::FacebookProfile Profile() const;
  // The login failed for good: nothing is remembered of it, and the login page stays.
  void Forget();

  std::string proof_;
  bool connecting_ = false;
};

}  // namespace qp
