#pragma once
// A whole number as the screens show it: its digits in groups of three ("15,000", "-1,234,567").

#include <string>

namespace qp::shell {

inline std::string GroupedDigits(long long value) {
  std::string digits = std::to_string(value);
  const int first = value < 0 ? 1 : 0;
  for (int at = static_cast<int>(digits.size()) - 3; at > first; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

}  // namespace qp::shell
