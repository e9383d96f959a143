/*
 * Looks up the settings when a button asks for an address, then hands it to the device's browser
 * or to the shared alert.
 */
#include "shell/PrivacyPolicy.h"

#include "engine/Engine.h"
#include "platform/device/Device.h"
#include "shell/PopupManager.h"
#include "shell/Settings.h"

namespace qp {

void PrivacyPolicy::PrivacyPolicyUrl() {
  auto* settings = engine().services().Get<Settings>();
  auto* device = engine().services().Get<Device>();
  std::string url = settings ? settings->Get("privacyPolicyUrl") : std::string();
  // A missing device and a refused address end in the same error line, which includes the address
  // for diagnosis.
  if (!device || !device->OpenURL(url)) {
    engine().console().LogError("PrivacyPolicy -> PrivacyPolicyUrl -> could not open the privacy page (" + url + ")");
  }
}

void PrivacyPolicy::ShowSupportMail() {
  auto* settings = engine().services().Get<Settings>();
  std::string address = settings ? settings->Get("supportEmail") : std::string();
  if (PopupManager::reference) PopupManager::reference->ShowAlert("Mail us at " + address);
}

}  // namespace qp
