#pragma once
// The one coin change request that all earning and spending goes through (UPDATE_USER_COINS): the
// loading overlay while it runs, and on the answer the new balance in the stored COIN, which every
// coin display follows. A credit that the backend pays only against a proof carries it: the app
// store's receipt of a coin pack, the ads service's reward token of a video watched to the end. A
// failure (the backend refused, or no answer) is only logged, and the stored balance stays.

#include <functional>
#include <optional>
#include <string>

#include "backend/ApiRequests.h"

namespace qp::economy {

// `coinAmount` is the signed change in decimal ("200", "-20"); `done` learns whether the backend
// credited it.
void UpdateUserCoins(const std::string& coinAmount, const std::optional<api::CreditProof>& proof = std::nullopt,
                     std::function<void(bool credited)> done = {});

}  // namespace qp::economy
