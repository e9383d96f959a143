#include "backend/FacebookController.h"

#include <set>

#include "backend/ApiRequests.h"
#include "backend/Configuration.h"
#include "backend/Database.h"
#include "backend/ErrorCode.h"
#include "backend/LoginDataManager.h"
#include "backend/ServerLogout.h"
#include "engine/Engine.h"
#include "platform/social/LocalSocialLogin.h"
#include "shell/GLog.h"
#include "shell/PopupManager.h"
#include "shell/SceneManagement.h"
#include "shell/Settings.h"
#include "shell/ShellCalls.h"

namespace qp {

using GWebUtility::Response;
using GWebUtility::Web;
using Key = Database::Key;

InstanceField<FacebookController> FacebookController::Instance;

namespace {

constexpr std::size_t kMaxProfileBytes = 1 << 20;
constexpr std::size_t kMaxNameBytes = 64;

void Store(Key key, const char* value) { Database::Ensure().PutString(key, value); }

std::string FriendIdsLine(const std::optional<std::string>& csv, const char* step) {
  return std::string(step) + (csv ? "->Friend IDs CSV is NOT NULL" : "->Friend IDs CSV is NULL");
}

// A name from the graph: text, cut to a sane length.
std::string NameOf(const nlohmann::json& profile, const char* key) {
  const auto it = profile.find(key);
  if (it == profile.end() || !it->is_string()) return {};
  std::string name = it->get<std::string>();
  if (name.size() > kMaxNameBytes) name.resize(kMaxNameBytes);
  return name;
}

void LoadMainMenu(Engine& engine) {
  if (SceneManagement::Instance) {
    SceneManagement::Instance->TransitToMenuScene();
  } else {
    engine.sceneManager().LoadScene(kMainMenuScene);
  }
}

}  // namespace

void FacebookController::Ensure(Engine& engine) {
  if (!engine.services().Get<SocialLogin>()) {
    const Settings* settings = engine.services().Get<Settings>();
    engine.services().Provide<SocialLogin>(std::make_shared<LocalSocialLogin>(
        engine.application().persistentDataPath / "social-login.json", settings ? settings->Get("socialKey") : ""));
  }
  if (!Instance) GameObject::Create("FacebookController")->AddComponent<FacebookController>();
}

void FacebookController::Awake() {
  if (!ClaimSingleInstance(Instance, this)) return;
  engine().DontDestroyOnLoad(gameObject());
}

void FacebookController::OnDestroy() { ReleaseSingleInstance(Instance, this); }

SocialLogin* FacebookController::Social() {
  SocialLogin* social = engine().services().Get<SocialLogin>();
  if (!social) Debug::LogError("FacebookController -> Social -> No social login service");
  return social;
}

void FacebookController::FBLogin() {
  shell::ClickSound();
  SocialLogin* social = Social();
  if (!social) return;
  // An e-mail player in the menu attaches the social account to theirs; anyone else logs in with it.
  connecting_ = engine().sceneManager().GetActiveScene().buildIndex == kMainMenuScene && LoginDataManager::reference &&
                LoginDataManager::reference->GetLoginType() == LoginDataManager::LoginType::EMAIL;
  Ref<FacebookController> self(this);
  social->LogIn({"public_profile", "email", "user_friends"}, [self](const SocialLogin::LoginResult& result) {
    if (self) self->OnLogIn(result);
  });
}

void FacebookController::OnLogIn(const SocialLogin::LoginResult& result) {
  engine().console().Log("The Result.........." + result.rawResult);
  if (!result.loggedIn) {
    Store(Key::IS_ALREADY_FACEBOOK_LOGIN, "0");
    if (!connecting_) Store(Key::IS_ALREADY_LOGIN, "0");
    return;
  }
  proof_ = result.proof;
  engine().console().guard().AddSecret(proof_);
  GetUserData();
  if (connecting_) return;
  Store(Key::IS_ALREADY_LOGIN, "1");
  Store(Key::IS_ALREADY_FACEBOOK_LOGIN, "1");
  Store(Key::IS_MANUAL_LOGIN, "0");
  if (LoginDataManager::reference) LoginDataManager::reference->SetLoginDataFacebook();
}

void FacebookController::GetUserData() {
  SocialLogin* social = Social();
  if (!social) return;
  Ref<FacebookController> self(this);
  social->GraphGet(kProfilePath, [self](const SocialLogin::GraphResult& result) {
    if (self) self->SetData(result);
  });
}

bool FacebookController::IsSocialId(const std::string& id) {
  if (id.empty() || id.size() > 128) return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
                    c == '-';
    if (!ok) return false;
  }
  return true;
}

std::vector<std::string> FacebookController::AcceptedFriendIds(const std::vector<std::string>& ids,
                                                                const std::string& ownId, std::size_t* dropped) {
  std::vector<std::string> accepted;
  std::set<std::string> seen;
  std::size_t left = 0;
  for (const std::string& id : ids) {
    if (accepted.size() >= kMaxFriends || !IsSocialId(id) || id == ownId || !seen.insert(id).second) {
      ++left;
      continue;
    }
    accepted.push_back(id);
  }
  if (dropped) *dropped = left;
  return accepted;
}

void FacebookController::SetData(const SocialLogin::GraphResult& result) {
  nlohmann::json profile;
  std::string error = result.error;
  if (error.empty()) {
    profile = result.text.size() <= kMaxProfileBytes ? nlohmann::json::parse(result.text, nullptr, false)
                                                      : nlohmann::json();
    if (!profile.is_object()) {
      error = "the profile is not a JSON object";
    } else if (!profile.contains("id") || !profile["id"].is_string() || !IsSocialId(profile["id"].get<std::string>())) {
      error = "the profile has no usable id";
    }
  }
  if (!error.empty()) {
    engine().console().Log("Facebook Data Error : " + error);
    // Without a profile there is nobody to sign up or connect.
    shell::HideLoading();
    shell::Alert("Facebook Login Failure");
    if (!connecting_) Forget();
    return;
  }
  fbDataNode = profile;
  engine().console().Log(result.text.substr(0, 2000));
  userFirstName = NameOf(profile, "first_name");
  userLastName = NameOf(profile, "last_name");
  userSocialID = profile["id"].get<std::string>();
  userEmailID = NameOf(profile, "email");
  userAddress = NameOf(profile, "location");
  userGender = NameOf(profile, "gender");
  engine().console().Log("Email : " + userEmailID + " | Address : " + userAddress + " | Gender : " + userGender);

  userFriendsName.clear();
  userFriendsID.clear();
  std::vector<std::string> offered;
  std::vector<std::string> names;
  const nlohmann::json* data = nullptr;
  if (auto friends = profile.find("friends"); friends != profile.end() && friends->is_object()) {
    if (auto list = friends->find("data"); list != friends->end() && list->is_array()) data = &*list;
  }
  if (data) {
    for (const nlohmann::json& f : *data) {
      const bool hasId = f.is_object() && f.contains("id") && f["id"].is_string();
      offered.push_back(hasId ? f["id"].get<std::string>() : std::string());
      names.push_back(f.is_object() ? NameOf(f, "name") : std::string());
      // Reading a huge list through only costs time: stop well past what is kept.
      if (offered.size() > 4 * kMaxFriends) break;
    }
  }
  std::size_t dropped = 0;
  const std::vector<std::string> accepted = AcceptedFriendIds(offered, userSocialID, &dropped);
  if (dropped > 0) {
    engine().console().Log("FacebookController -> SetData -> " + std::to_string(dropped) +
                           " friend ids left out (malformed, repeated, the player's own or past " +
                           std::to_string(kMaxFriends) + ")");
  }
  for (const std::string& id : accepted) {
    userFriendsID.push_back(id);
    for (std::size_t i = 0; i < offered.size(); ++i) {
      if (offered[i] == id) {
        userFriendsName.push_back(names[i]);
        break;
      }
    }
  }
  userFriendIDsCSV.reset();
  if (!userFriendsID.empty()) {
    std::string csv;
    for (const std::string& id : userFriendsID) csv += (csv.empty() ? "" : ",") + id;
    userFriendIDsCSV = csv;
  }
  engine().console().Log("Friend IDs CSV = " + userFriendIDsCSV.value_or(""));
  if (connecting_) {
    FacebookConnect();
  } else {
    FacebookSignUpAPICall();
  }
}

api::FacebookProfile FacebookController::Profile() const {
  api::FacebookProfile profile;
  profile.firstName = userFirstName;
  profile.lastName = userLastName;
  profile.socialId = userSocialID;
  const Settings* settings = engine().services().Get<Settings>();
  profile.pictureUrl = (settings ? settings->Get("socialGraphUrl") : std::string()) + "/" + userSocialID +
                       "/picture?type=large";
  profile.friendIds = userFriendIDsCSV;
  profile.socialProof = proof_;
  return profile;
}

void FacebookController::FacebookSignUpAPICall() {
  const api::FacebookProfile profile = Profile();
  Debug::Log("The First User Name" + userFirstName);
  Debug::Log("The Last User Name" + userLastName);
  Debug::Log("The Email......." + userEmailID);
  Debug::Log("The Image....." + profile.pictureUrl);
  Debug::Log("The Gender......." + userGender);
  Debug::Log("The Address........" + userAddress);
  Debug::Log("The Facebook Id........." + userSocialID);
  shell::ShowLoading();
  if (Configuration::Instance) {
    GLog::Log("the Name of the Api..............." + Configuration::Instance->GetApi(Configuration::ApiKey::SIGN_UP));
  }
  Debug::Log(FriendIdsLine(userFriendIDsCSV, "FacebookSignUpAPICall"));
  Ref<FacebookController> self(this);
  api::SignUpFacebook(profile)
      ->SetOnSuccessDelegate([self](Web& web, const Response& response) {
        GLog::Log("Success................");
        const Answer answer = Answer::Parse(response.GetText());
        if (answer.status() == ErrorCode::SUCCESS_CODE) {
          if (self) {
            LoadMainMenu(self->engine());
            self->SaveDatabase(answer);
          }
        } else if (answer.Text({"status_code"}) == ErrorCode::FACEBOOK_ERROR_CODE) {
          if (self) self->LoginApiCall();
        } else if (PopupManager::reference) {
          PopupManager::reference->ShowPopup("Registration Failure");
        }
        web.Close();
      })
      .SetOnFailureDelegate([self](Web& web, const Response& response) {
        shell::HideLoading();
        if (response.GetText().find("check the connectivity") != std::string::npos) {
          shell::Alert("Please check your internet connection!");
        } else if (Answer::Parse(response.GetText()).Text({"status_code"}) == ErrorCode::FACEBOOK_ERROR_CODE) {
          if (self) self->LoginApiCall();
        } else {
          shell::Alert("Server not found!");
        }
        GLog::Log(response.GetText());
        web.Close();
      })
      .Connect(false);
}

void FacebookController::LoginApiCall() {
  shell::ShowLoading();
  Debug::Log(FriendIdsLine(userFriendIDsCSV, "LoginApiCall"));
  Ref<FacebookController> self(this);
  api::LoginFacebook(Profile())
      ->SetOnSuccessDelegate([self](Web& web, const Response& response) {
        GLog::Log("Success................");
        shell::HideLoading();
        const Answer answer = Answer::Parse(response.GetText());
        // A login without a session in it opens nothing: the old record stays, and so does the page.
        if (answer.status() != ErrorCode::SUCCESS_CODE) {
          shell::Alert("Login Failure");
        } else if (self) {
          LoadMainMenu(self->engine());
          self->SaveDatabase(answer);
        }
        web.Close();
      })
      .SetOnFailureDelegate([](Web& web, const Response& response) {
        shell::HideLoading();
        GLog::Log("Failure................" + response.GetText());
        shell::Alert("Login Failure");
        web.Close();
      })
      .Connect(false);
}

void FacebookController::FacebookConnect() {
  shell::ShowLoading();
  Debug::Log(FriendIdsLine(userFriendIDsCSV, "FacebookConnect"));
  auto fail = [](Web& web, const Response& response) {
    shell::HideLoading();
    GLog::Log("Failure................" + response.GetText());
    shell::Alert("Facebook Login Failure");
    web.Close();
  };
  Ref<FacebookController> self(this);
  api::ConnectFb(userSocialID, userFriendIDsCSV, proof_)
      ->SetOnSuccessDelegate([self, fail](Web& web, const Response& response) {
        GLog::Log("Success................");
        const Answer answer = Answer::Parse(response.GetText());
        // The answer carries the new session: an answer without one must not overwrite the old.
        if (answer.status() != ErrorCode::SUCCESS_CODE) {
          fail(web, response);
          return;
        }
        shell::HideLoading();
        if (self) self->SaveDatabase(answer);
        Store(Key::IS_ALREADY_FACEBOOK_LOGIN, "1");
        shell::Alert("Facebook account connected");
        web.Close();
      })
      .SetOnFailureDelegate(fail)
      .Connect(false);
}

void FacebookController::SaveDatabase(const Answer& node) {
  const Settings* settings = engine().services().Get<Settings>();
  missions = api::StoreAccountRecord(node, api::RecordVariant::Facebook,
                                     settings ? settings->Get("unregisteredPhoneNumber", "0000000000") : "0000000000");
  if (onMissions) onMissions(missions);
}

void FacebookController::Forget() {
  Store(Key::IS_ALREADY_LOGIN, "0");
  Store(Key::IS_ALREADY_FACEBOOK_LOGIN, "0");
  if (LoginDataManager::reference) LoginDataManager::reference->SetLogout();
}

void FacebookController::FBLogout() {
  shell::ClickSound();
  if (SocialLogin* social = Social()) social->LogOut();
  Store(Key::IS_ALREADY_FACEBOOK_LOGIN, "0");
  Store(Key::IS_ALREADY_LOGIN, "0");
  backend::LogOutOfServer(engine());
  if (LoginDataManager::reference) LoginDataManager::reference->SetLogout();
}

void FacebookController::ShareGameOnFacebook(const std::string& appLink) {
  SocialLogin* social = Social();
  if (!social) return;
  Ref<FacebookController> self(this);
  social->ShareLink(appLink, "Quillop", "Download & Play Quillop today !", [self](const SocialLogin::ShareResult& result) {
    if (self) self->ShareCallback(result);
  });
}

void FacebookController::ShareCallback(const SocialLogin::ShareResult& result) {
  if (result.cancelled || !result.error.empty()) {
    engine().console().Log("ShareLink Error: " + (result.cancelled ? std::string("cancelled") : result.error));
  } else if (result.postId.empty()) {
    engine().console().Log("ShareLink success!");
  } else {
    engine().console().Log(result.postId);
  }
}

}  // namespace qp
