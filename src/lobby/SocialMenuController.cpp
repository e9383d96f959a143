#include "lobby/SocialMenuController.h"

#include "backend/FacebookController.h"
#include "engine/Engine.h"
#include "lobby/MenuActions.h"
#include "platform/device/Device.h"
#include "platform/share/ShareSheet.h"
#include "shell/Settings.h"

namespace qp {

void SocialMenuController::Start() {
  if (const Settings* settings = engine().services().Get<Settings>()) {
    if (appStoreURL.empty()) appStoreURL = settings->Get("storePageUrl");
    if (fbPageURL.empty()) fbPageURL = settings->Get("socialPageUrl");
  }
  if (ratingButton) ratingButton->SetActive(true);
  if (generalShareButton) generalShareButton->SetActive(true);
  // A link to the page is for everyone; sharing through the social login only for its players.
  if (fbShareButton) {
    fbShareButton->SetActive(useAsLinkOnly || lobby::RememberedLoginType() == LoginDataManager::LoginType::FACEBOOK);
  }
}

void SocialMenuController::Open(const std::string& url, const char* what) {
  Device* device = engine().services().Get<Device>();
  if (!device || !device->OpenURL(url)) {
    engine().console().LogError(std::string("SocialMenuController -> could not open the ") + what + " (" + url + ")");
  }
}

void SocialMenuController::RatingButtonClick() {
  lobby::ClickSound();
  Open(appStoreURL, "store page");
}

void SocialMenuController::FBShareButtonClick() {
  lobby::ClickSound();
  if (useAsLinkOnly) {
    Open(fbPageURL, "social page");
  } else if (FacebookController::Instance) {
    FacebookController::Instance->ShareGameOnFacebook(appStoreURL);
  }
}

void SocialMenuController::GeneralShareButtonClick() {
  lobby::ClickSound();
  if (ShareSheet* sheet = engine().services().Get<ShareSheet>()) sheet->Share(kShareTitle, kShareText + appStoreURL);
}

}  // namespace qp
