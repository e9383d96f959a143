#include "match/DiceAudit.h"

#include <algorithm>
#include <array>

#include <sodium.h>

namespace qp::dice_audit {

namespace {

using Digest = std::array<unsigned char, crypto_auth_hmacsha256_BYTES>;

Digest Hmac(const std::string& key, const unsigned char* message, std::size_t length) {
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
  crypto_auth_hmacsha256_update(&state, message, length);
  Digest out{};
  crypto_auth_hmacsha256_final(&state, out.data());
  return out;
}

std::optional<std::string> FromHex(const std::string& hex) {
  std::string bytes(hex.size() / 2, '\0');
  std::size_t written = 0;
  const char* end = nullptr;
  if (hex.size() % 2 != 0 ||
      sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), hex.data(), hex.size(), nullptr,
                     &written, &end) != 0 ||
      written != bytes.size()) {
    return std::nullopt;
  }
  return bytes;
}

std::string ToHex(const unsigned char* bytes, std::size_t length) {
  std::string hex(length * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, length);
  hex.pop_back();
  return hex;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

int Derive(const std::string& seed, std::vector<Contribution> contributions, int index) {
  std::sort(contributions.begin(), contributions.end(),
            [](const Contribution& a, const Contribution& b) { return a.turnId < b.turnId; });
  std::string message;
  for (const Contribution& c : contributions) {
    message += (message.empty() ? "" : ",") + std::to_string(c.turnId) + "=" + c.entropy;
  }
  message += ":" + std::to_string(index);
  Digest h = Hmac(seed, reinterpret_cast<const unsigned char*>(message.data()), message.size());
  // Bytes of 252 and above would favour the low faces; the chance of a whole digest of them is 2^-256
  // per round, so the loop ends.
  while (true) {
    for (unsigned char b : h) {
      if (b < 252) return 1 + b % 6;
    }
    h = Hmac(seed, h.data(), h.size());
  }
}

Verdict Verify(const std::string& commitHex, const std::string& seedHex, const std::vector<Contribution>& contributions,
               const std::map<int, int>& rolls) {
  if (seedHex.empty() || commitHex.empty()) {
    return {false, "This match's dice cannot be checked: the server did not commit to and reveal a seed."};
  }
  const auto seed = FromHex(seedHex);
  if (!seed) return {false, "The seed the server revealed is not readable, so the dice cannot be checked."};
  std::array<unsigned char, crypto_hash_sha256_BYTES> hash{};
  crypto_hash_sha256(hash.data(), reinterpret_cast<const unsigned char*>(seed->data()), seed->size());
  if (ToHex(hash.data(), hash.size()) != Lower(commitHex)) {
    return {false, "The seed revealed now is not the one the server committed to at the start: the dice are not fair."};
  }
  if (rolls.empty()) return {true, "The seed matches its commitment; this device saw no rolls to check."};
  for (const auto& [index, played] : rolls) {
    const int expected = Derive(*seed, contributions, index);
    if (expected != played) {
      return {false, "Roll " + std::to_string(index) + " does not match: the seed gives " + std::to_string(expected) +
                         ", the match had " + std::to_string(played) + "."};
    }
  }
  return {true, "All " + std::to_string(rolls.size()) + " rolls match the seed the server committed to."};
}

std::string RandomHex(std::size_t bytes) {
  if (sodium_init() < 0) return {};
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  return ToHex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

}  // namespace qp::dice_audit
