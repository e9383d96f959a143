#pragma once
// The privacy page in the system browser and the support address in an alert; both addresses are
// settings.

#include "engine/MonoBehaviour.h"

namespace qp {

class PrivacyPolicy : public MonoBehaviour {
 public:
  void PrivacyPolicyUrl();
  void ShowSupportMail();
};

}  // namespace qp
