/*
 * Keeps name and value pairs from Set-Cookie lines and joins them into one Cookie header. Store
 * splits off the first pair, checks its characters, and only then looks at the attributes to
 * decide between removing, replacing and adding. Because nothing unchecked enters the list, Header
 * can join the entries without escaping.
 */
#include "platform/socketio/CookieJar.h"

#include <algorithm>
#include <cctype>

namespace qp::socketio {
namespace {

// Strips only spaces and tabs; a line break stays in the text and is then refused by the character
// checks.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A cookie name is an HTTP token.
bool IsTokenChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u >= 0x7f) return false;
  return std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
}

// A cookie value is printable ASCII without quote, comma, semicolon or backslash, optionally quoted.
bool IsValueChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7f && c != '"' && c != ',' && c != ';' && c != '\\';
}

// Only a matching outer pair of quotes is set aside for the check, and Store keeps them in the
// value. The size test stops a lone quote from counting as both ends. An empty value passes.
bool IsValidValue(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return std::all_of(value.begin(), value.end(), IsValueChar);
}

// True when the attributes say the cookie is already gone (Max-Age of zero or less).
bool ExpiresNow(std::string_view attributes) {
  while (!attributes.empty()) {
    const std::size_t semicolon = attributes.find(';');
    const std::string_view attribute = Trim(attributes.substr(0, semicolon));
    attributes = semicolon == std::string_view::npos ? std::string_view{} : attributes.substr(semicolon + 1);
    const std::size_t equals = attribute.find('=');
    // Attributes other than Max-Age are skipped, Expires included, so they never remove a cookie.
    if (equals == std::string_view::npos || !EqualsIgnoringCase(Trim(attribute.substr(0, equals)), "max-age")) {
      continue;
    }
    const std::string_view age = Trim(attribute.substr(equals + 1));
    // The text is judged without converting it, so a long number can't overflow: "-5", "0" and
    // "000" mean gone, "3600" doesn't, and an empty age is ignored.
    if (!age.empty() && (age.front() == '-' || age.find_first_not_of('0') == std::string_view::npos)) return true;
  }
  return false;
}

}  // namespace

bool CookieJar::Store(std::string_view setCookie) {
  if (setCookie.size() > kMaxCookieBytes) return false;
  const std::size_t semicolon = setCookie.find(';');
  const std::string_view pair = Trim(setCookie.substr(0, semicolon));
  const std::string_view attributes =
      semicolon == std::string_view::npos ? std::string_view{} : setCookie.substr(semicolon + 1);

  // The first equals sign divides the pair, so "a=b=c" stores "b=c" under "a".
  const std::size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view name = Trim(pair.substr(0, equals));
  const std::string_view value = Trim(pair.substr(equals + 1));
  if (name.empty() || !std::all_of(name.begin(), name.end(), IsTokenChar) || !IsValidValue(value)) return false;

  auto existing = std::find_if(cookies_.begin(), cookies_.end(), [&](const auto& c) { return c.first == name; });
  // Expiry comes before the capacity check so a full jar can still drop cookies. Expiring a name
  // that isn't held also counts as accepted.
  if (ExpiresNow(attributes)) {
    if (existing != cookies_.end()) cookies_.erase(existing);
    return true;
  }
  // Replacing in place keeps the cookie's position in the header and works when the jar is full;
  // only a new name can hit the limit.
  if (existing != cookies_.end()) {
    existing->second = std::string(value);
    return true;
  }
  if (cookies_.size() >= kMaxCookies) return false;
  cookies_.emplace_back(std::string(name), std::string(value));
  return true;
}

std::string CookieJar::Header() const {
  std::string header;
  for (const auto& [name, value] : cookies_) {
    if (!header.empty()) header += "; ";
    header += name;
    header += '=';
    header += value;
  }
  return header;
}

}  // namespace qp::socketio
