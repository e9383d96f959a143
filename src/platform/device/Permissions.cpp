/*
 * Logs each permission request and grants it at once under Answer::Grant.
 */
#include "platform/device/Permissions.h"

namespace qp {

void LocalPermissions::RequestUserPermission(const std::string& permission) {
  requested.push_back(permission);
  if (answer == Answer::Grant) granted.insert(permission);
}

}  // namespace qp
