#include "backend/BackendAddress.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace qp {

namespace {

constexpr std::size_t kLongestAddress = 2048;

struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin&) const = default;
};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<Origin> OriginOf(std::string_view url) {
  if (url.size() > kLongestAddress) return std::nullopt;
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F || c == '\\') return std::nullopt;
  }
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  Origin origin{Lower(url.substr(0, colon)), {}, {}};
  if (origin.scheme != "http" && origin.scheme != "https") return std::nullopt;
  std::string_view rest = url.substr(colon + 3);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view host = authority, port;
  if (authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') return std::nullopt;
    if (!after.empty()) port = after.substr(1);
  } else if (const std::size_t p = authority.rfind(':'); p != std::string_view::npos) {
    host = authority.substr(0, p);
    port = authority.substr(p + 1);
  }
  if (host.empty() || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
    return std::nullopt;
  }
  origin.host = Lower(host);
  if (port.empty()) {
    origin.port = origin.scheme == "https" ? "443" : "80";
    return origin;
  }
  // The number, so that "0080" is port 80.
  while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
  if (port.size() > 5 || std::stoul(std::string(port)) > 65535) return std::nullopt;
  origin.port = std::string(port);
  return origin;
}

}  // namespace

bool IsSameServer(std::string_view url, std::string_view base) {
  const auto mine = OriginOf(base);
  const auto theirs = OriginOf(url);
  return mine && theirs && *mine == *theirs;
}

std::string UnguessableFileName(std::string_view url) {
  constexpr std::size_t kShortestUnguessable = 16;
  std::string_view name = url.substr(0, url.find_first_of("?#"));
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return {};
  name.remove_prefix(slash + 1);
  return name.size() >= kShortestUnguessable ? std::string(name) : std::string();
}

}  // namespace qp
