#include "platform/storage/SecureStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace qp {

namespace {

constexpr char kMagic[4] = {'Q', 'P', 'S', '1'};
// The file starts with 4 magic bytes and a 24-byte nonce; a 16-byte MAC and the ciphertext follow.
constexpr std::size_t kHeader = sizeof kMagic + crypto_secretbox_NONCEBYTES;
// Far more than a few credentials need; a bigger file is not ours.
constexpr std::size_t kMaxSealedBytes = 1u << 20;

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Wipes a buffer of secrets before it is freed.
template <class Bytes>
void Wipe(Bytes& bytes) {
  if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
}

// Reads to the end of the file. False on a read error or when the data would pass `limit`; `out`
// may then hold a part of it.
bool ReadAll(int fd, std::vector<unsigned char>& out, std::size_t limit) {
  unsigned char chunk[4096];
  while (true) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (out.size() + static_cast<std::size_t>(got) > limit) return false;
    out.insert(out.end(), chunk, chunk + got);
  }
}

// write may take only part of the data, so the loop goes on from where it stopped. Zero counts as
// failure, or the loop might never end.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// Writes `bytes` to a new temporary file of mode 0600 beside `path`, flushed to disk. Its name, or
// empty when it could not be written (nothing is left behind then). The name is the process's own, so
// two starts at the same moment never write into one file.
std::string WriteTemporary(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  const std::string temp = path.string() + "." + std::to_string(::getpid()) + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return {};
  const bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    return {};
  }
  return temp;
}

// Makes a rename or link into the folder last across a crash.
void SyncFolder(const std::filesystem::path& file) {
  const int fd = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes `bytes` to `path` through a temporary file of mode 0600, flushed and renamed into place.
bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  const std::string temp = WriteTemporary(path, bytes);
  if (temp.empty()) return false;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(path);
  return true;
}

// Four bytes, lowest first: 300 becomes 2C 01 00 00.
void PutLength(std::vector<unsigned char>& out, std::size_t n) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>((n >> (8 * i)) & 0xFF));
}

// Needs at <= in.size(), or the subtraction wraps. On true, `at` is past the length and n more
// bytes are really there, so the caller can slice them without another check.
bool TakeLength(const std::vector<unsigned char>& in, std::size_t& at, std::size_t& n) {
  if (in.size() - at < 4) return false;
  n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<std::size_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
  at += 4;
  return n <= in.size() - at;
}

enum class KeyRead { Read, Missing, Damaged, Failed };

// Reads the key file: a private regular file of exactly one key.
KeyRead ReadKey(const std::filesystem::path& file, std::vector<unsigned char>& key, std::string* error,
                std::string* warning) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT) return KeyRead::Missing;
  if (fd < 0) {
    if (error) *error = Errno("cannot read the credential key");
    return KeyRead::Failed;
  }
  struct stat info {};
  std::vector<unsigned char> read;
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool whole = regular && ReadAll(fd, read, key.size() + 1) && read.size() == key.size();
  if (whole && (info.st_mode & 077) != 0) {
    ::fchmod(fd, 0600);
    if (warning) *warning = "the credential key could be read by other users; it is now private to its owner";
  }
  ::close(fd);
  if (!regular) {
    if (error) *error = "the credential key file is not a key (" + file.string() + ")";
    return KeyRead::Failed;
  }
  if (whole) std::copy(read.begin(), read.end(), key.begin());
  Wipe(read);
  return whole ? KeyRead::Read : KeyRead::Damaged;
}

// The key. A new one is written whole to a temporary file and only then linked into place, which
// fails if the key appeared meanwhile, so two starts at the same moment agree on one key and a stop
// half-way leaves no key file at all. A key file that is empty or of the wrong size (a store from
// before this was so, or a damaged disk) is replaced by a new key, and `replaced` says so: the
// values sealed under the old one are lost, but credentials can be stored again.
std::vector<unsigned char> ReadOrMakeKey(const std::filesystem::path& file, bool& replaced, std::string* error,
                                         std::string* warning) {
  std::vector<unsigned char> key(crypto_secretbox_KEYBYTES);
  replaced = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const KeyRead found = ReadKey(file, key, error, warning);
    if (found == KeyRead::Read) return key;
    if (found == KeyRead::Failed) return {};
    randombytes_buf(key.data(), key.size());
    const std::string temp = WriteTemporary(file, key);
    if (temp.empty()) {
      if (error) *error = Errno("cannot write the credential key");
      return {};
    }
    const bool placed = found == KeyRead::Missing ? ::link(temp.c_str(), file.c_str()) == 0
                                                  : ::rename(temp.c_str(), file.c_str()) == 0;
    const int placeError = errno;
    ::unlink(temp.c_str());
    if (placed) {
      SyncFolder(file);
      replaced = found == KeyRead::Damaged;
      return key;
    }
    if (placeError != EEXIST) {
      errno = placeError;
      if (error) *error = Errno("cannot make the credential key");
      return {};
    }
    // Another start made the key in the meantime: read theirs.
  }
  if (error) *error = "the credential key could not be made (" + file.string() + ")";
  return {};
}

}  // namespace

std::unique_ptr<SecureStore> SecureStore::Open(const std::filesystem::path& folder, std::string* error,
                                               std::string* warning) {
  if (sodium_init() < 0) {
    if (error) *error = "the cryptography library could not start";
    return nullptr;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  bool replaced = false;
  std::vector<unsigned char> key = ReadOrMakeKey(folder / kKeyFile, replaced, error, warning);
  if (key.empty()) return nullptr;
  std::unique_ptr<SecureStore> store(new SecureStore(folder, std::move(key)));
  if (replaced) {
    // What was sealed under the damaged key cannot be opened any more.
    ::unlink((folder / kSealedFile).c_str());
    if (warning) *warning = "the credential key was damaged and has been replaced; the stored credentials were discarded";
  } else {
    store->Load(warning);
  }
  return store;
}

std::unique_ptr<SecureStore> SecureStore::InMemory() {
  // The empty folder makes persistent() false, so Save returns before it would use the empty key.
  return std::unique_ptr<SecureStore>(new SecureStore({}, {}));
}

SecureStore::SecureStore(std::filesystem::path folder, std::vector<unsigned char> key)
    : folder_(std::move(folder)), key_(std::move(key)) {}

SecureStore::~SecureStore() {
  Wipe(key_);
  for (auto& [name, value] : values_) Wipe(value);
}

std::optional<std::string> SecureStore::Get(std::string_view name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool SecureStore::Set(const std::string& name, const std::string& value) {
  auto it = values_.find(name);
  if (it != values_.end()) {
    // Wiped first, because the assignment may free the old buffer with the old secret still in it.
    Wipe(it->second);
    it->second = value;
  } else {
    values_.emplace(name, value);
  }
  return Save();
}

bool SecureStore::Remove(std::string_view name) {
  auto it = values_.find(name);
  // Nothing to remove counts as done, and the file is not rewritten.
  if (it == values_.end()) return true;
  Wipe(it->second);
  values_.erase(it);
  return Save();
}

std::vector<std::string> SecureStore::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, value] : values_) names.push_back(name);
  return names;
}

bool SecureStore::Save() {
  if (!persistent()) return false;
  std::vector<unsigned char> plain;
  // One entry "id" = "abc" takes 4 + (4 + 2) + (4 + 3) = 17 bytes; an empty map takes 4.
  PutLength(plain, values_.size());
  for (const auto& [name, value] : values_) {
    PutLength(plain, name.size());
    plain.insert(plain.end(), name.begin(), name.end());
    PutLength(plain, value.size());
    plain.insert(plain.end(), value.begin(), value.end());
  }
  std::vector<unsigned char> sealed(kHeader + crypto_secretbox_MACBYTES + plain.size());
  std::memcpy(sealed.data(), kMagic, sizeof kMagic);
  unsigned char* nonce = sealed.data() + sizeof kMagic;
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + kHeader, plain.data(), plain.size(), nonce, key_.data());
  Wipe(plain);
  return WriteFileAtomically(folder_ / kSealedFile, sealed);
}

bool SecureStore::Load(std::string* warning) {
  const std::filesystem::path file = folder_ / kSealedFile;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT;
  std::vector<unsigned char> sealed;
  const bool read = ReadAll(fd, sealed, kMaxSealedBytes);
  ::close(fd);
  auto refuse = [&](const char* why) {
    if (warning) *warning = std::string("the stored credentials were discarded: ") + why;
    return false;
  };
  if (!read) return refuse("the file cannot be read");
  // Below 44 bytes, the size of `plain` would wrap around.
  if (sealed.size() < kHeader + crypto_secretbox_MACBYTES || std::memcmp(sealed.data(), kMagic, sizeof kMagic) != 0) {
    return refuse("the file is not a credential store");
  }
  std::vector<unsigned char> plain(sealed.size() - kHeader - crypto_secretbox_MACBYTES);
  // Fails for a wrong key or a changed byte, as secretbox authenticates what it encrypts.
  if (crypto_secretbox_open_easy(plain.data(), sealed.data() + kHeader, sealed.size() - kHeader,
                                 sealed.data() + sizeof kMagic, key_.data()) != 0) {
    return refuse("the file does not open with this key");
  }
  std::size_t at = 0, count = 0;
  // Filled apart from values_, so a malformed file leaves the store as it was instead of half
  // loaded.
  std::map<std::string, std::string, std::less<>> values;
  // TakeLength also demands that count is no larger than the number of bytes after it; what Save
  // writes meets that, since an entry takes at least 8.
  bool ok = TakeLength(plain, at, count);
  for (std::size_t i = 0; ok && i < count; ++i) {
    std::size_t n = 0;
    ok = TakeLength(plain, at, n);
    if (!ok) break;
    std::string name(plain.begin() + static_cast<std::ptrdiff_t>(at), plain.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    ok = TakeLength(plain, at, n);
    if (!ok) break;
    std::string value(plain.begin() + static_cast<std::ptrdiff_t>(at), plain.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    values[std::move(name)] = std::move(value);
  }
  Wipe(plain);
  if (!ok) {
    for (auto& [name, value] : values) Wipe(value);
    return refuse("the file is malformed");
  }
  values_ = std::move(values);
  return true;
}

}  // namespace qp
