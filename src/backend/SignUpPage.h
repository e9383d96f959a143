#pragma once
// The sign-up screen: a user name, an e-mail and a password typed twice make an e-mail account. A
// success remembers the login, stores the account record and loads the main-menu scene; an e-mail that
// is already registered shows "emailExist".

#include "backend/Web.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "engine/ui/InputField.h"

namespace qp {

class SignUpPage : public MonoBehaviour {
 public:
  static InstanceField<SignUpPage> reference;

  Ref<InputField> userName;
  Ref<InputField> email;
  Ref<InputField> password;
  Ref<InputField> confirmPassword;

  void SignUpValidation();
  void CheckResponse(const GWebUtility::Response& response);
  void NullifyAllText();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace qp
