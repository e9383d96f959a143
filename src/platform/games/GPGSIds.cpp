#include "platform/games/GPGSIds.h"

#include "shell/Settings.h"

namespace qp {

std::string GPGSIds::Get(const Settings* settings, std::string_view name) {
  return settings ? settings->Get(name, name) : std::string(name);
}

}  // namespace qp
