#pragma once
// The main menu's icons, drawn by our own code in white (each image tints its own): one picture per
// button of the tiles and the dock, looked up by the button's name. Drawn once per engine.

#include <map>
#include <memory>
#include <string>

#include "engine/Texture.h"

namespace qp {

class Engine;

struct MenuIcons {
  std::map<std::string, std::shared_ptr<Sprite>> byButton;

  // The icon of a button ("PvMButton", "BuddiesButton", ...); null for a button without one.
  std::shared_ptr<Sprite> For(const std::string& button) const;

  static const MenuIcons& Of(Engine& engine);
  static MenuIcons Draw();
};

}  // namespace qp
