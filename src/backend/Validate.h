#pragma once
// The input checks of the login and sign-up pages, on the same scene object as each page. The e-mail,
// user-name and URL patterns run on RE2, whose matching takes time linear in the input whatever is
// typed (the e-mail pattern's nested repetitions would backtrack exponentially on a backtracking
// engine). The password pattern needs look-aheads, which RE2 does not have; PasswordMatches checks
// exactly what it says instead, also in one pass. \w means an ASCII letter, digit or underscore.

#include <string>
#include <string_view>

#include "engine/MonoBehaviour.h"

namespace qp {

class Validate : public MonoBehaviour {
 public:
  enum class ErrorCode { VALID = 0, INVALID = 1 };

  // INVALID for a text that is empty after trimming white space, or that the pattern does not match.
  static ErrorCode ValidateUserName(std::string_view text);  // starts with a letter
  static ErrorCode ValidateEmail(std::string_view text);
  static ErrorCode ValidatePassword(std::string_view text);
  // INVALID only when the pattern finds no match (an empty text does not match).
  static ErrorCode ValidateUrl(std::string_view text);

  // At least 6 characters with a digit, a lower-case and an upper-case letter, and one of !*@#$%^&+=
  // followed by at least one more character, all on one line (one final line break is allowed).
  static bool PasswordMatches(std::string_view text);
  // The text without white space at either end.
  static std::string Trim(std::string_view text);
};

}  // namespace qp
