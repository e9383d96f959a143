#pragma once
// Where an address points, for addresses the game is handed by others (a voice message announced by
// the game server, say) and only fetches from its own backend.

#include <string_view>

namespace qp {

// Whether `url` lies on the server of `base` (the backend's "DOMAIN"): http or https with the same
// scheme, host (letter case aside) and port (the scheme's own when none is written), and nothing that
// could make it mean another place: no user name, no spaces, control characters or backslashes.
bool IsSameServer(std::string_view url, std::string_view base);

}  // namespace qp
