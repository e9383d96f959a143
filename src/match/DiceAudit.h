#pragma once
// Checking an online match's dice after it: the server committed at the start to a secret seed (the
// SHA-256 of it), each device added a random value of its own before the first roll, and every roll n
// was derived from the seed, those values and n. With the seed revealed at the end, anyone can recompute
// every roll:
//
//   M       = "<turn_id>=<entropy>" for each contributing seat, in ascending turn ID, joined with ","
//   H       = HMAC-SHA256(key = seed, message = M + ":" + n)
//   roll n  = 1 + (b mod 6) for the first byte b of H below 252; if none is, H = HMAC-SHA256(seed, H)
//             and the bytes are walked again.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qp::dice_audit {

struct Contribution {
  int turnId = 0;
  std::string entropy;  // hex, as the devices sent it
};

// Roll `index` (from 1) of a match with that seed (raw bytes) and those contributions.
int Derive(const std::string& seed, std::vector<Contribution> contributions, int index);

struct Verdict {
  bool ok = false;
  std::string text;  // what the result panel says, in plain words
};

// Checks the revealed seed (hex) against the commitment (hex SHA-256) and every recorded roll
// (roll index -> the value played) against the derivation.
Verdict Verify(const std::string& commitHex, const std::string& seedHex, const std::vector<Contribution>& contributions,
               const std::map<int, int>& rolls);

// Lowercase hex of `bytes` random bytes from the system's cryptographic source.
std::string RandomHex(std::size_t bytes);

}  // namespace qp::dice_audit
