#pragma once
// The signing key of an outside service that vouches for what it hands the game (the app store's
// receipts, the ads service's reward tokens). The backend holds the matching Ed25519 public key and
// checks the signature before it credits anything.
//
// The key is a setting: a 32-byte seed in 64 hex digits. An empty setting means the development key,
// whose seed is the SHA-256 digest of `developmentName` and which the backend accepts only while it
// listens on a loopback address.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qp {

class ServiceKey {
 public:
  // Null for a setting that is not 64 hex digits.
  static std::optional<ServiceKey> FromSetting(std::string_view seedHex, std::string_view developmentName);

  // The Ed25519 signature of `message` in 128 lower-case hex digits.
  std::string SignHex(std::string_view message) const;
  std::string PublicKeyHex() const;
  // 16 random bytes in 32 lower-case hex digits: the id of a receipt or a token.
  static std::string RandomId();

 private:
  std::array<unsigned char, 64> secret_{};
  std::array<unsigned char, 32> public_{};
};

}  // namespace qp
