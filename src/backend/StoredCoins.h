#pragma once
// The balance checks the screens make before they ask for something that costs coins (a room's entry
// fee, a challenge): the stored COIN balance read as a whole number of coins.

#include <optional>
#include <string_view>

namespace qp::api {

// Decimal digits only (at most 18 of them); nothing for any other text.
std::optional<long long> WholeCoins(std::string_view text);
// The stored balance is a whole number at least `fee`.
bool StoredCoinsCover(long long fee);

}  // namespace qp::api
