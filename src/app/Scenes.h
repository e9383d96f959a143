#pragma once
// The game's scenes by build index and name, registered with the engine.

#include <string>

#include "shell/SceneManagement.h"

namespace qp {

class Engine;

// False, with the reason, when a scene's resources cannot be read.
bool RegisterScenes(Engine& engine, std::string* error);

}  // namespace qp
