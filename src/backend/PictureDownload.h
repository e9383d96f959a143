#pragma once
// The picture loading of the menu screens: shows the loading overlay and downloads the picture at
// `url` into `target` (the whole picture, centred, untinted, so a target may wait transparent over a
// placeholder); the overlay is hidden when the answer arrives. A failed download shows the standard
// failure alert and leaves the picture as it was. An empty URL (no picture) only hides the overlay.

#include <string>

#include "engine/Object.h"
#include "engine/ui/Image.h"

namespace qp::api {

void LoadPicture(Ref<Image> target, const std::string& url);

}  // namespace qp::api
