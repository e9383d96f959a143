#pragma once
// Where an address points, for addresses the game is handed by others (a voice message announced by
// the game server, say) and only fetches from its own backend.

#include <string>
#include <string_view>

namespace qp {

// Whether `url` lies on the server of `base` (the backend's "DOMAIN"): http or https with the same
// scheme, host (letter case aside) and port (the scheme's own when none is written), and nothing that
// could make it mean another place: no user name, no spaces, control characters or backslashes.
bool IsSameServer(std::string_view url, std::string_view base);

// The file name of an address (what follows its last "/", up to a "?" or "#") when it is long enough to
// be what keeps the file from others (16 characters or more, as a voice message's random name); else
// empty. Such a name is masked in the log, since whoever holds it can fetch the file.
std::string UnguessableFileName(std::string_view url);

}  // namespace qp
