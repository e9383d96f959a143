#pragma once

// The cookies one server has set, sent back on every later request of the client — the polling
// requests and the WebSocket upgrade — so a load balancer that pins a session by cookie keeps sending
// us to the same node. One server only, so domain and path are not tracked; a cookie is removed when
// the server expires it with Max-Age. Names and values that could break a header are refused, and the
// jar is bounded.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qp::socketio {

class CookieJar {
 public:
  static constexpr std::size_t kMaxCookies = 32;
  static constexpr std::size_t kMaxCookieBytes = 4096;

  // One Set-Cookie header value, "name=value; Attribute; ...". Returns false when it was refused.
  bool Store(std::string_view setCookie);
  // The Cookie header to send: "a=1; b=2", or empty.
  std::string Header() const;
  bool Empty() const { return cookies_.empty(); }

 private:
  std::vector<std::pair<std::string, std::string>> cookies_;
};

}  // namespace qp::socketio
