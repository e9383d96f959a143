#include "lobby/MenuActions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qp::lobby {

LoginDataManager::LoginType RememberedLoginType() {
  return LoginDataManager::reference ? LoginDataManager::reference->GetLoginType() : LoginDataManager::LoginType::NO_LOGIN;
}

// The whole text must parse: "0.42" gives 0.42 and "1.5" is clamped to 1, while "", "0.5x" and
// "nan" give 0.
float ExperienceFill(const std::string& progress) {
  float value = 0;
  const auto [end, error] = std::from_chars(progress.data(), progress.data() + progress.size(), value);
  if (error != std::errc() || end != progress.data() + progress.size() || !std::isfinite(value)) return 0;
  return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace qp::lobby
