#pragma once
// Points the game's backend configuration (already made by a login scene) at a reference server: the
// game's own resource with that server's base URL. Returns false, with the reason, when the resource
// cannot be read.

#include <string>

#include "backend/Configuration.h"
#include "support/ReferenceServer.h"

namespace qp::test {

inline bool PointBackendAt(const ReferenceServer& server, std::string* error) {
  auto config = Configuration::Read(Configuration::ResourceFile(QUILLOP_RESOURCE_DIR), error);
  if (!config || !Configuration::Instance) return false;
  (*config)["API"]["DOMAIN"] = server.apiBase();
  Configuration::Instance->SetConfiguration(*config);
  return true;
}

}  // namespace qp::test
