// The input checks of the login and sign-up pages.

#include <gtest/gtest.h>

#include "backend/Validate.h"

namespace qp {
namespace {

using Code = Validate::ErrorCode;
constexpr Code V = Code::VALID;
constexpr Code I = Code::INVALID;

struct Case {
  const char* text;
  Code expected;
};

// The rows mark the limits: a final label of two to four letters ("info" passes, "c" and "museum"
// fail), four address parts up to 255, and a first character that is a letter. Surrounding white
// space is refused and not trimmed.
TEST(ValidateTest, Email) {
  const Case cases[] = {
      {"ann@example.com", V},        {"ANN@EXAMPLE.COM", V},          {"a@example.info", V},
      {"ann.lee-2@mail.example.org", V}, {"a_b@x-y.example.co", V},   {"ann@192.168.1.20", V},
      {"ann@255.255.255.255", V},    {"x1@ab.de", V},
      {"ann@example", I},            {"ann@example.c", I},            {"ann@example.museum", I},
      {"ann@.com", I},               {"@example.com", I},             {"ann.@example.com", I},
      {"1@example.com", I},          {"ann@256.1.1.1", I},            {"ann@1.2.3", I},
      {"ann example@x.com", I},      {" ann@example.com ", I},        {"ann@example.com\n", I},
      {"", I},                       {"   ", I},                       {"ann@@example.com", I},
  };
  for (const Case& c : cases) EXPECT_EQ(Validate::ValidateEmail(c.text), c.expected) << '"' << c.text << '"';
}

// Besides the character classes, a special character needs something after it: "Abcde1!" fails,
// "Abcde1!x" passes, and "Abcd1234^!" passes through its '^'. A newline at the end is accepted but
// not counted, so "Ab1!x\n" is still too short.
TEST(ValidateTest, Password) {
  const Case cases[] = {
      {"Abcde1!x", V},  {"Ab1!xy", V},     {"xY9=zz", V},       {"Abcd1234^!", V},   {"Abc1!xyz\n", V},
      {"Abcde1!", I},   {"Ab1!x", I},      {"abcdef1!x", I},    {"ABCDEF1!X", I},    {"Abcdefg!x", I},
      {"Abcdef12x", I}, {"Abc1!\nxyz", I}, {"Ab1!x\n", I},      {"Abcdef1-x", I},    {"", I},
      {"      ", I},
  };
  for (const Case& c : cases) EXPECT_EQ(Validate::ValidatePassword(c.text), c.expected) << '"' << c.text << '"';
  // Six characters, not six bytes.
  EXPECT_EQ(Validate::ValidatePassword("ÄB1!x"), I);
  // This has six characters in eight bytes, while the one above has six bytes but five characters.
  EXPECT_EQ(Validate::ValidatePassword("ÄB1!xé"), V);
}

TEST(ValidateTest, UserNameAndUrl) {
  // A name must begin with a letter; digits and spaces may follow.
  const Case names[] = {{"Ann", V}, {"a1", V}, {"zed smith", V}, {"1ann", I}, {"_ann", I}, {"", I}, {"  ", I}};
  for (const Case& c : names) EXPECT_EQ(Validate::ValidateUserName(c.text), c.expected) << '"' << c.text << '"';
  const Case urls[] = {{"http://example.com", V}, {"HTTPS://x.y/path?q=1", V}, {"ftp://files.example/a", V},
                       {"file:///tmp/a.png", V},   {"https://x.y/a.", V},         {"mailto:a@b.co", I},
                       {"https://", I},            {"www.example.com", I},        {"", I}};
  for (const Case& c : urls) EXPECT_EQ(Validate::ValidateUrl(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ValidateTest, TrimRemovesWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(Validate::Trim("  ann@example.com \t\r\n"), "ann@example.com");
  EXPECT_EQ(Validate::Trim("a b"), "a b");
  EXPECT_EQ(Validate::Trim(" \n "), "");
}

}  // namespace
}  // namespace qp
