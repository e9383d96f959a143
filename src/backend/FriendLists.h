#pragma once
// The two lists of people a player can challenge, as the screens load them: the buddies (GET_BUDDY)
// and the social friends who play (GET_FB_FRIENDS). Each answer goes to the game log with its count,
// then every entry to `each` in the answer's order, then `done(true)`; a failed call is logged and
// ends in `done(false)`. The loading overlay is the caller's.

#include <functional>
#include <string>

#include "backend/ApiAnswers.h"

namespace qp::api {

// `successLog` heads the answer's line in the game log.
void LoadBuddies(const std::string& successLog, std::function<void(const Buddy&)> each, std::function<void(bool)> done);
void LoadFacebookFriends(std::function<void(const FacebookFriend&)> each, std::function<void(bool)> done);

}  // namespace qp::api
