#pragma once
// What the lobby's screens share: the click sound, the loading overlay and the alert (each a no-op
// while its shell object is missing), the remembered login type, the experience bar's fill, and the
// picture loading of the menu screens (PictureDownload.h).

#include <string>

#include "backend/LoginDataManager.h"
#include "backend/PictureDownload.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "shell/ShellCalls.h"

namespace qp::lobby {

using shell::Alert;
using shell::ClickSound;
using shell::HideLoading;
using shell::ShowLoading;
using api::LoadPicture;

// NO_LOGIN when nothing is remembered.
LoginDataManager::LoginType RememberedLoginType();

// The stored experience progress ("0.00" to "0.99") as a bar fill from 0 to 1; 0 for a text that is
// not a number.
float ExperienceFill(const std::string& progress);


}  // namespace qp::lobby
