/*
 * Answers a login on the spot from the public `answer` and `profile` fields instead of asking
 * anyone. LogIn settles the logged-in flag, builds the result and calls `done` before it returns,
 * so a caller must be ready for the callback inside the call. The proof comes from Sign, which
 * needs no instance.
 */
#include "platform/social/LocalSocialLogin.h"

#include <sodium.h>

#include <string>

namespace qp {

LocalSocialLogin::LocalSocialLogin(std::string key, Profile playerProfile)
    : profile(std::move(playerProfile)), key_(key.empty() ? std::string(kDevelopmentKey) : std::move(key)) {}

void LocalSocialLogin::LogIn(const std::vector<std::string>& permissions, std::function<void(const LoginResult&)> done) {
  askedPermissions = permissions;
  LoginResult result;
  if (answer == Answer::LogIn) {
    loggedIn_ = true;
    result.loggedIn = true;
    result.profile = profile;
    result.proof = Sign(key_, "F", profile.id, now());
    result.rawResult = "{\"user_id\":\"" + profile.id + "\",\"granted_permissions\":" +
                       std::to_string(permissions.size()) + "}";
  } else {
    loggedIn_ = false;
    result.rawResult = "{\"cancelled\":true}";
  }
  if (done) done(result);
}

std::string LocalSocialLogin::Sign(const std::string& key, const std::string& socialType, const std::string& socialId,
                                   long long unixSeconds) {
  // A repeated sodium_init returns 1, so only a negative value counts as failure.
  if (sodium_init() < 0) return {};
  const std::string seconds = std::to_string(unixSeconds);
  // For "F", id "42" and second 1000 the signed text is "F:42:1000"; the result starts with the
  // same "1000", so a verifier can rebuild it.
  const std::string message = socialType + ":" + socialId + ":" + seconds;
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()), message.size());
  crypto_auth_hmacsha256_final(&state, mac);
  char hex[sizeof mac * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
  return seconds + "." + hex;
}

}  // namespace qp
