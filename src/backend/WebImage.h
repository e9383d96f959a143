#pragma once
// A user-interface image that shows a picture fetched from a URL: the default sprite while it loads
// (and when the download fails), then the downloaded texture, whole, centred.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Texture.h"
#include "engine/ui/Image.h"

namespace qp::GWebUtility {

class WebImage : public MonoBehaviour {
 public:
  std::shared_ptr<Sprite> defaultImage;
  Ref<Image> image;

  // Shows the default sprite on this object's image and loads the URL.
  void SetURL(const std::string& value);
  const std::string& URL() const { return url; }
  void LoadImage(const std::string& value);
  // The shown picture as PNG bytes; empty when there is none.
  std::vector<std::uint8_t> GetImageData() const;
  void Clear();

 private:
  std::string url;
};

}  // namespace qp::GWebUtility
