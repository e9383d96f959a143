#pragma once
// The protected storage of credentials (the bearer token, the session id, the saved password): texts by
// name, kept encrypted at rest. The values live in "<folder>/credentials.sealed", sealed with libsodium's
// secretbox (XSalsa20-Poly1305, a fresh random nonce on every write) under a random key of its own in
// "<folder>/credentials.key", which only the owner may read (mode 0600).
//
// Writes are saved at once and atomically (temporary file, flush, rename); the key too is written whole
// before it takes its name, so a stop at any moment leaves either no key or a whole one. A sealed file
// that does not open with the key (torn, tampered with, or from another key) is reported once through
// `warning` and the store starts empty: the player logs in again, nothing crashes. A key file that is
// empty or of the wrong size is replaced by a new key, with a warning, and the values are discarded,
// so credentials can be stored again. Values are wiped from memory when the store goes.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

class SecureStore {
 public:
  static constexpr const char* kKeyFile = "credentials.key";
  static constexpr const char* kSealedFile = "credentials.sealed";

  // Opens the store of `folder`, making its key on first use. Null, with the reason in `error`, when the
  // key can be neither read nor made. A problem that leaves a usable store (values that could not be
  // read, a key file others could read) is described in `warning`.
  static std::unique_ptr<SecureStore> Open(const std::filesystem::path& folder, std::string* error,
                                           std::string* warning = nullptr);
  // A store that keeps its values in memory only, for a run whose data folder cannot hold the files.
  static std::unique_ptr<SecureStore> InMemory();
  ~SecureStore();
  SecureStore(const SecureStore&) = delete;
  SecureStore& operator=(const SecureStore&) = delete;

  std::optional<std::string> Get(std::string_view name) const;
  bool Has(std::string_view name) const { return Get(name).has_value(); }
  bool persistent() const { return !folder_.empty(); }
  // Stores and saves. False when the file could not be written; the value is kept in memory.
  bool Set(const std::string& name, const std::string& value);
  bool Remove(std::string_view name);
  std::vector<std::string> Names() const;

 private:
  SecureStore(std::filesystem::path folder, std::vector<unsigned char> key);
  bool Save();
  bool Load(std::string* warning);

  std::filesystem::path folder_;
  std::vector<unsigned char> key_;
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace qp
