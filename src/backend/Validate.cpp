/*
 * Checks typed texts against fixed patterns. User names and e-mails go through Check, which
 * refuses blank text before matching; URLs go straight to the matcher, and passwords to a
 * hand-written scan. Nothing here keeps state between calls except the compiled patterns, each
 * built at its first use and then shared.
 */
#include "backend/Validate.h"

#include <re2/re2.h>

namespace qp {

namespace {

RE2::Options CaseIgnored() {
  RE2::Options options;
  options.set_case_sensitive(false);
  options.set_log_errors(false);
  return options;
}

const RE2& UserNamePattern() {
  static const RE2 pattern("^[a-zA-Z]", CaseIgnored());
  return pattern;
}

const RE2& EmailPattern() {
  static const RE2 pattern(
      R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)",
      CaseIgnored());
  return pattern;
}

const RE2& UrlPattern() {
  static const RE2 pattern(R"(^(https?|ftp|file)://[-a-zA-Z0-9+&@#/%?=~_|!:,.;]*[-a-zA-Z0-9+&@#/%=~_|])", CaseIgnored());
  return pattern;
}

// Only ASCII white space counts, whatever the locale; the bytes of a non-breaking space in UTF-8
// are kept by Trim.
bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

Validate::ErrorCode Check(std::string_view text, const RE2& pattern) {
  // Trimming serves only this blank test. The pattern sees the text as given, so an e-mail with a
  // leading space is INVALID unless the caller trimmed it first.
  if (Validate::Trim(text).empty()) return Validate::ErrorCode::INVALID;
  return RE2::PartialMatch(text, pattern) ? Validate::ErrorCode::VALID : Validate::ErrorCode::INVALID;
}

// Characters of UTF-8 text (continuation bytes do not count).
std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  // Continuation bytes have the form 10xxxxxx, which the mask 0xC0 reduces to 0x80. "é" is the
  // bytes C3 A9: the first counts, the second does not, giving 1.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

std::string Validate::Trim(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsSpace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && IsSpace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

Validate::ErrorCode Validate::ValidateUserName(std::string_view text) { return Check(text, UserNamePattern()); }

Validate::ErrorCode Validate::ValidateEmail(std::string_view text) { return Check(text, EmailPattern()); }

Validate::ErrorCode Validate::ValidateUrl(std::string_view text) {
  return RE2::PartialMatch(text, UrlPattern()) ? ErrorCode::VALID : ErrorCode::INVALID;
}

Validate::ErrorCode Validate::ValidatePassword(std::string_view text) {
  if (Trim(text).empty()) return ErrorCode::INVALID;
  return PasswordMatches(text) ? ErrorCode::VALID : ErrorCode::INVALID;
}

bool Validate::PasswordMatches(std::string_view text) {
  // "." stops at a line break and "$" may sit before one final one, so the whole text is one line.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.find('\n') != std::string_view::npos) return false;
  bool digit = false, lower = false, upper = false, special = false;
  // One pass collects all four conditions. A special character in last place does not count:
  // "Ab1!cd" passes, but "Abcde1!" fails although it is longer.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    digit |= c >= '0' && c <= '9';
    lower |= c >= 'a' && c <= 'z';
    upper |= c >= 'A' && c <= 'Z';
    special |= std::string_view("!*@#$%^&+=").find(c) != std::string_view::npos && i + 1 < text.size();
  }
  return CharacterCount(text) >= 6 && digit && lower && upper && special;
}

}  // namespace qp
