/*
 * Helpers that turn stored profile text and a picture URL into what the menu widgets show, with a
 * fallback when a value or manager is absent.
 */
#include "lobby/MenuActions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "backend/ApiRequests.h"
#include "backend/Web.h"
#include "shell/GLog.h"
#include "shell/Loading.h"
#include "shell/PopupManager.h"
#include "shell/SoundManager.h"

namespace qp::lobby {

using GWebUtility::Response;
using GWebUtility::Web;

LoginDataManager::LoginType RememberedLoginType() {
  return LoginDataManager::reference ? LoginDataManager::reference->GetLoginType() : LoginDataManager::LoginType::NO_LOGIN;
}

// The whole text must parse: "0.42" gives 0.42 and "1.5" is clamped to 1, while "", "0.5x" and
// "nan" give 0.
float ExperienceFill(const std::string& progress) {
  float value = 0;
  const auto [end, error] = std::from_chars(progress.data(), progress.data() + progress.size(), value);
  if (error != std::errc() || end != progress.data() + progress.size() || !std::isfinite(value)) return 0;
  return std::clamp(value, 0.0f, 1.0f);
}

void LoadPicture(Ref<Image> target, const std::string& url) {
  ShowLoading();
  if (url.empty()) {
    HideLoading();
    return;
  }
  Web::Create()
      ->SetUrl(url, Web::RequestType::GET, Web::ResponseType::IMAGE)
      .SetReferenceImage(std::make_shared<Texture2D>(1, 1))
      .SetOnSuccessDelegate([target](Web& web, const Response& response) {
        // The target is tested when the answer arrives, not when the download starts. Without a
        // target or an image the widget stays as it was, but the overlay is still hidden.
        if (target && response.GetImage()) {
          target->sprite = Sprite::Create(response.GetImage());
          target->color = Color::white();
        }
        web.Close();
        HideLoading();
      })
      .SetOnFailureDelegate([](Web& web, const Response& response) {
        api::ReportFailure(response);
        web.Close();
      })
      .Connect(false);
}

}  // namespace qp::lobby
