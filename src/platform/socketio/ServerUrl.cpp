/*
 * Takes a server address apart and builds the request strings that depend on it. ParseServerUrl
 * cuts at "://", then at the first "/", "?" or "#", and returns the reason for the first rule the
 * address breaks. A parsed address carries an explicit port even when the text had none, and
 * HostHeader compares that port with the scheme's default to decide whether to print it. The
 * functions share no state, so they can be called in any order.
 */
#include "platform/socketio/ServerUrl.h"

#include <algorithm>
#include <cctype>

namespace qp::socketio {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool IsHostNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_';
}

// The dot admits forms with an embedded IPv4 part, such as ::ffff:10.0.0.1. Only the characters
// are checked, not how they are grouped.
bool IsIpv6Char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.'; }

}  // namespace

Decoded<ServerUrl> ParseServerUrl(std::string_view url) {
  using Result = Decoded<ServerUrl>;
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return Result::Fail("address has no scheme");
  const std::string scheme = Lower(url.substr(0, schemeEnd));

  ServerUrl parsed;
  if (scheme == "http" || scheme == "ws") {
    parsed.secure = false;
  } else if (scheme == "https" || scheme == "wss") {
    parsed.secure = true;
  } else {
    return Result::Fail("scheme is not http, https, ws or wss");
  }

  std::string_view rest = url.substr(schemeEnd + 3);
  const std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  const std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
  // Must come before the split at the colon: "user:pw@host" would otherwise be read as host "user"
  // with port "pw@host".
  if (authority.find('@') != std::string_view::npos) return Result::Fail("address holds a user name");
  if (!tail.empty() && tail != "/") {
    return Result::Fail(tail.front() == '/' ? "only the main namespace is supported (address has a path)"
                                            : "address holds a query or fragment; use the query option");
  }

  std::string_view port;
  // An IPv6 address has colons of its own, so its port is looked for only after the bracket:
  // "[::1]:3000" gives host "::1" and port "3000".
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return Result::Fail("IPv6 address is not closed by ]");
    const std::string_view host = authority.substr(1, close - 1);
    if (host.empty() || !std::all_of(host.begin(), host.end(), IsIpv6Char)) return Result::Fail("bad IPv6 address");
    parsed.host = std::string(host);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return Result::Fail("junk after the IPv6 address");
      port = after.substr(1);
      if (port.empty()) return Result::Fail("empty port");
    }
  } else {
    // An IPv6 address without brackets fails here or at the port: "::1" has an empty host,
    // "fe80::1" the port ":1".
    const std::size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostNameChar)) return Result::Fail("bad host name");
    parsed.host = std::string(host);
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      if (port.empty()) return Result::Fail("empty port");
    }
  }

  // Empty now means there was no colon at all; a colon with nothing after it has already been
  // refused.
  if (port.empty()) {
    parsed.port = parsed.secure ? "443" : "80";
  } else {
    // Five digits at most keeps std::stoi within range: the largest value it can meet is 99999.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return Result::Fail("port is not a number");
    }
    const int number = std::stoi(std::string(port));
    if (number < 1 || number > 65535) return Result::Fail("port is out of range");
    // Writing the number back drops leading zeros, so "0080" becomes "80" and HostHeader
    // recognises the default.
    parsed.port = std::to_string(number);
  }
  return Result::Ok(std::move(parsed));
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so that both halves of a byte index kHex within 0 to 15: byte 0xC3 becomes "%C3".
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    }
  }
  return out;
}

std::string EngineTarget(std::string_view path, std::string_view transport, std::string_view sid,
                         const QueryParameters& query) {
  // The path is copied without encoding and the "?" is added here, so it must not bring its own;
  // BuildSettings in ClientCore.cpp refuses one that does.
  std::string target(path);
  target += "?EIO=4&transport=";
  target += PercentEncode(transport);
  if (!sid.empty()) {
    target += "&sid=";
    target += PercentEncode(sid);
  }
  for (const auto& [key, value] : query) {
    target += '&';
    target += PercentEncode(key);
    target += '=';
    target += PercentEncode(value);
  }
  return target;
}

std::string HostHeader(const ServerUrl& url) {
  // Only an IPv6 host can hold a colon, since IsHostNameChar excludes it; the brackets
  // ParseServerUrl removed go back on.
  std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
  if (url.port != (url.secure ? "443" : "80")) host += ":" + url.port;
  return host;
}

}  // namespace qp::socketio
