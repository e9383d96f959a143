#include "economy/TimeLeft.h"

#include <cmath>
#include <cstdio>

namespace qp::economy {

std::string FormatTimeLeft(double seconds) {
  const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld : %02lld : %02lld", whole / 3600, whole % 3600 / 60, whole % 60);
  return text;
}

}  // namespace qp::economy
