#pragma once

// The game server's address and the request targets of the Engine.IO transports built from it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/socketio/Decoded.h"

namespace qp::socketio {

struct ServerUrl {
  bool secure = false;  // https/wss: TLS with the server's certificate verified
  std::string host;     // a name or an address; an IPv6 address without its brackets
  std::string port;

  friend bool operator==(const ServerUrl&, const ServerUrl&) = default;
};

// "http://host:port", "https://host", "ws://…", "wss://…", with an optional "/" after the authority.
// A path names a namespace, and the client speaks only the main one, so any other path is refused;
// so are user names and passwords in the address and query strings (they belong in the options).
Decoded<ServerUrl> ParseServerUrl(std::string_view url);

using QueryParameters = std::vector<std::pair<std::string, std::string>>;

// Percent-encodes everything outside the unreserved characters of RFC 3986.
std::string PercentEncode(std::string_view text);

// The target of an Engine.IO request: `path` (e.g. "/socket.io/"), then EIO=4, the transport, the
// session id once there is one, and the caller's own parameters.
std::string EngineTarget(std::string_view path, std::string_view transport, std::string_view sid,
                         const QueryParameters& query);

// The Host header for the address: the port left out when it is the scheme's default.
std::string HostHeader(const ServerUrl& url);

}  // namespace qp::socketio
