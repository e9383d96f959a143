/*
 * Fetches a picture and puts it on the Image component beside it. SetURL shows the default sprite
 * and hands over to LoadImage, whose request answers later through delegates; either outcome
 * closes the request.
 */
#include "backend/WebImage.h"

#include "backend/Web.h"
#include "engine/GameObject.h"
#include "shell/GLog.h"

namespace qp::GWebUtility {

void WebImage::SetURL(const std::string& value) {
  image = GetComponent<Image>();
  if (image) image->sprite = defaultImage;
  url = value;
  LoadImage(url);
}

void WebImage::LoadImage(const std::string& value) {
  url = value;
  if (!image) image = GetComponent<Image>();
  // The answer may come after this component is destroyed. The reference then tests false and the
  // delegate just closes the request.
  Ref<WebImage> self(this);
  Web::Create()
      ->SetUrl(url, Web::RequestType::GET, Web::ResponseType::IMAGE)
      .SetOnSuccessDelegate([self](Web& web, const Response& response) {
        if (self && self->image && response.GetImage()) {
          // The whole texture, pivot at its centre (a sprite's default).
          self->image->sprite = Sprite::Create(response.GetImage());
          GLog::Log("Map downloaded ");
        }
        web.Close();
      })
      .SetOnFailureDelegate([](Web& web, const Response&) { web.Close(); })
      .Connect(false);
}

std::vector<std::uint8_t> WebImage::GetImageData() const {
  // Nothing can be encoded until an image, its sprite and the sprite's texture all exist.
  if (!image || !image->sprite || !image->sprite->texture) return {};
  return image->sprite->texture->EncodeToPNG();
}

void WebImage::Clear() {
  if (image) image->sprite = defaultImage;
}

}  // namespace qp::GWebUtility
