#include "backend/StoredCoins.h"

#include "backend/Database.h"

namespace qp::api {

std::optional<long long> WholeCoins(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool StoredCoinsCover(long long fee) {
  const auto balance = WholeCoins(Database::Ensure().GetString(Database::Key::COIN));
  return balance && *balance >= fee;
}

}  // namespace qp::api
