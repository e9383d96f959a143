#pragma once
// What the lobby's screens share: the click sound, the loading overlay and the alert (each a no-op
// while its shell object is missing), the remembered login type, the experience bar's fill, and the
// picture loading of the menu screens.

#include <string>

#include "backend/LoginDataManager.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "shell/ShellCalls.h"

namespace qp::lobby {

using shell::Alert;
using shell::ClickSound;
using shell::HideLoading;
using shell::ShowLoading;

// NO_LOGIN when nothing is remembered.
LoginDataManager::LoginType RememberedLoginType();

// The stored experience progress ("0.00" to "0.99") as a bar fill from 0 to 1; 0 for a text that is
// not a number.
float ExperienceFill(const std::string& progress);

// Shows the loading overlay and downloads the picture at `url` into `target` (the whole picture,
// centred, untinted, so a target may wait transparent over a placeholder); the overlay is hidden when
// the answer arrives. A failed download shows the standard failure
// alert and leaves the picture as it was. An empty URL (no picture) only hides the overlay.
void LoadPicture(Ref<Image> target, const std::string& url);

}  // namespace qp::lobby
