#pragma once
// The local social login's own dialogs, on a canvas of their own above the game, kept across scene
// changes: the login card (the name the player goes by, the ids of friends to add, the identity this
// device keeps, and cancel or continue) and the share card (the link to post, and cancel or post). It
// also hands the layer's later answers to their callbacks, one frame on.
//
// Object paths (under SocialCanvas/): Login/Card/Name, Login/Card/Friends, Login/Card/IdentityBox/Identity,
// Login/Card/Error, Login/Card/CancelButton, Login/Card/ContinueButton; Share/Card/Post/Link,
// Share/Card/Post/Description, Share/Card/CancelButton, Share/Card/PostButton.

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/social/LocalSocialLogin.h"

namespace qp {

class SocialLoginScreens : public MonoBehaviour {
 public:
  static constexpr const char* kNameMissing = "Enter the name your friends know you by.";

  LocalSocialLogin* social = nullptr;

  void AskLogIn(const LocalSocialLogin::Identity& identity);
  void AskShare(const std::string& playerName, const std::string& link, const std::string& title,
                const std::string& description);
  // Runs `answer` in a later frame.
  void Later(std::function<void()> answer);

  static SocialLoginScreens* Build(LocalSocialLogin& social);

 protected:
  void Update() override;

 private:
  void BuildLogin(Transform* root);
  void BuildShare(Transform* root);
  void Continue();
  void Cancel();
  void Post(bool posted);

  Ref<GameObject> login_, share_;
  Ref<InputField> name_, friends_;
  Ref<Text> identity_, error_, shareLink_, shareDescription_, shareAs_;
  std::vector<std::function<void()>> later_;
};

}  // namespace qp
