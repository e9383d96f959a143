#pragma once
// The game's own settings (resources/settings.json: its ad units, signing keys and games-service
// identifiers), for the economy tests, which change what a case needs before the engine boots.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "shell/Settings.h"

namespace qp::test {

inline std::shared_ptr<Settings> GameSettings() {
  std::string error;
  auto loaded = Settings::Load(std::filesystem::path(QUILLOP_RESOURCE_DIR) / "settings.json", &error);
  EXPECT_TRUE(loaded) << error;
  return std::make_shared<Settings>(loaded ? std::move(*loaded) : Settings());
}

}  // namespace qp::test
