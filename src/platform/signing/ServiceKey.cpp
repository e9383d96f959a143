#include "platform/signing/ServiceKey.h"

#include <sodium.h>

namespace qp {

namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

}  // namespace

std::optional<ServiceKey> ServiceKey::FromSetting(std::string_view seedHex, std::string_view developmentName) {
  if (sodium_init() < 0) return std::nullopt;
  unsigned char seed[crypto_sign_SEEDBYTES];
  if (seedHex.empty()) {
    crypto_hash_sha256(seed, reinterpret_cast<const unsigned char*>(developmentName.data()), developmentName.size());
  } else {
    std::size_t length = 0;
    const char* end = nullptr;
    if (seedHex.size() != 2 * sizeof seed ||
        sodium_hex2bin(seed, sizeof seed, seedHex.data(), seedHex.size(), nullptr, &length, &end) != 0 ||
        length != sizeof seed || end != seedHex.data() + seedHex.size()) {
      return std::nullopt;
    }
  }
  ServiceKey key;
  crypto_sign_seed_keypair(key.public_.data(), key.secret_.data(), seed);
  sodium_memzero(seed, sizeof seed);
  return key;
}

std::string ServiceKey::SignHex(std::string_view message) const {
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       secret_.data());
  return Hex(signature, sizeof signature);
}

std::string ServiceKey::PublicKeyHex() const { return Hex(public_.data(), public_.size()); }

std::string ServiceKey::RandomId() {
  unsigned char bytes[16];
  if (sodium_init() < 0) return {};
  randombytes_buf(bytes, sizeof bytes);
  return Hex(bytes, sizeof bytes);
}

}  // namespace qp
