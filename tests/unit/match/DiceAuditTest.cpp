// The check of an online match's dice against rolls derived independently (HMAC-SHA256 of a known seed,
// computed apart from this code) and the plain words the result panel shows.

#include "match/DiceAudit.h"

#include <gtest/gtest.h>

namespace qp::dice_audit {
namespace {

const std::string kSeedHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const std::string kCommit = "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd";
// Given out of turn order: the message lists them by ascending turn ID.
std::vector<Contribution> Contributions() {
  std::string ab, zf;
  for (int i = 0; i < 16; ++i) {
    ab += "ab";
    zf += "0f";
  }
  return {{2, ab}, {1, zf}};
}

std::string Seed() {
  std::string seed;
  for (int i = 0; i < 32; ++i) seed.push_back(static_cast<char>(i));
  return seed;
}

TEST(DiceAudit, RollsFollowTheSeedTheContributionsAndTheirNumber) {
  const std::vector<int> expected = {1, 6, 1, 6, 2, 3, 6, 3, 5, 2, 6, 1};
  for (int n = 1; n <= static_cast<int>(expected.size()); ++n) {
    EXPECT_EQ(Derive(Seed(), Contributions(), n), expected[static_cast<std::size_t>(n - 1)]) << "roll " << n;
  }
  // No contributions: the message is ":" and the number.
  const std::vector<int> alone = {5, 6, 3, 2, 4};
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Derive(Seed(), {}, n), alone[static_cast<std::size_t>(n - 1)]) << n;
}

TEST(DiceAudit, TheVerdictNamesTheFirstRollThatDoesNotMatch) {
  std::map<int, int> played = {{1, 1}, {2, 6}, {3, 1}, {4, 6}, {5, 2}};
  struct Case {
    const char* what;
    std::string commit, seed;
    std::map<int, int> rolls;
    bool ok;
    std::string text;
  } cases[] = {
      {"fair", kCommit, kSeedHex, played, true, "All 5 rolls match the seed the server committed to."},
      {"commitment in capitals", "630DCD2966C4336691125448BBB25B4FF412A49C732DB2C8ABC1B8581BD710DD", kSeedHex, played,
       true, "All 5 rolls match the seed the server committed to."},
      {"an altered roll", kCommit, kSeedHex, {{1, 1}, {2, 6}, {3, 4}, {4, 6}}, false,
       "Roll 3 does not match: the seed gives 1, the match had 4."},
      {"another seed", kCommit, std::string(64, '1'), played, false,
       "The seed revealed now is not the one the server committed to at the start: the dice are not fair."},
      {"no seed", kCommit, "", played, false,
       "This match's dice cannot be checked: the server did not commit to and reveal a seed."},
      {"a broken seed", kCommit, "zz", played, false,
       "The seed the server revealed is not readable, so the dice cannot be checked."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Verdict verdict = Verify(c.commit, c.seed, Contributions(), c.rolls);
    EXPECT_EQ(verdict.ok, c.ok);
    EXPECT_EQ(verdict.text, c.text);
  }
}

TEST(DiceAudit, RandomHexIsFreshLowercaseHex) {
  const std::string a = RandomHex(16), b = RandomHex(16);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace qp::dice_audit
