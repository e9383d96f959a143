#include "backend/PictureDownload.h"

#include <memory>

#include "backend/ApiRequests.h"
#include "backend/Web.h"
#include "shell/ShellCalls.h"

namespace qp::api {

void LoadPicture(Ref<Image> target, const std::string& url) {
  shell::ShowLoading();
  if (url.empty()) {
    shell::HideLoading();
    return;
  }
  Web::Create()
      ->SetUrl(url, Web::RequestType::GET, Web::ResponseType::IMAGE)
      .SetReferenceImage(std::make_shared<Texture2D>(1, 1))
      .SetOnSuccessDelegate([target](Web& web, const Response& response) {
        if (target && response.GetImage()) {
          target->sprite = Sprite::Create(response.GetImage());
          target->color = Color::white();
        }
        web.Close();
        shell::HideLoading();
      })
      .SetOnFailureDelegate([](Web& web, const Response& response) {
        ReportFailure(response);
        web.Close();
      })
      .Connect(false);
}

}  // namespace qp::api
