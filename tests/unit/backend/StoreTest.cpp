// The credential store, the local store's keys and the remembered login: what is kept where on disk,
// what survives a restart, and what the logs may show.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BackendFixture.h"
#include "backend/Database.h"
#include "backend/LocalStore.h"
#include "backend/LoginDataManager.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "platform/storage/SecureStore.h"
#include "support/TempDir.h"

namespace qp::test {
namespace {

namespace fs = std::filesystem;
using Key = Database::Key;
using LoginType = LoginDataManager::LoginType;

// Reads in binary so that bytes compare exactly. A file that cannot be opened reads as empty.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file under `folder` whose bytes contain `value`.
std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& value) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && ReadFile(entry.path()).find(value) != std::string::npos) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

// The mask drops the file type bits, so a regular file with mode 0100600 compares equal to 0600.
// The structure starts zeroed, so a missing file gives 0 and matches none of the expected modes.
unsigned Mode(const fs::path& file) {
  struct stat info {};
  ::stat(file.c_str(), &info);
  return info.st_mode & 0777;
}

TEST(SecureStoreTest, ValuesSurviveReopeningAndNoFileHoldsThemInTheClear) {
  TempDir dir;
  const std::string token = "tok-7f3a9c2e1b";
  // The explicit length keeps what follows the NUL. A constructor without it would stop after the
  // 10 bytes of "pa ss\nword"; here 'x' and the literal's own terminator are bytes 12 and 13.
  const std::string password("pa ss\nword\0x", 13);  // any bytes at all
  {
    // The block ends the first store's life, so the values checked below have to come from disk.
    std::string error;
    auto store = SecureStore::Open(dir.path(), &error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(store->Set("USER_TOKEN", token));
    EXPECT_TRUE(store->Set("PlayerPassword", password));
    EXPECT_TRUE(store->Set("USER_TOKEN", token));  // rewritten with a fresh nonce
  }
  EXPECT_EQ(Mode(dir.path() / SecureStore::kKeyFile), 0600u);
  EXPECT_EQ(Mode(dir.path() / SecureStore::kSealedFile), 0600u);
  EXPECT_TRUE(FilesHolding(dir.path(), token).empty());
  // The first five bytes are enough to search for, so a copy cut off at the newline or at the NUL
  // would be found as well.
  EXPECT_TRUE(FilesHolding(dir.path(), "pa ss").empty());

  std::string error, warning;
  auto reopened = SecureStore::Open(dir.path(), &error, &warning);
  ASSERT_TRUE(reopened) << error;
  EXPECT_EQ(warning, "");
  EXPECT_EQ(reopened->Get("USER_TOKEN"), token);
  EXPECT_EQ(reopened->Get("PlayerPassword"), password);
  // A key that was not set gives an empty optional-like result, which differs from a stored empty
  // string.
  EXPECT_FALSE(reopened->Get("USER_SESSION_ID"));
  EXPECT_TRUE(reopened->Remove("USER_TOKEN"));
  // A second store is opened from disk while the first still exists, so the removal must have been
  // written at once and not when the store is destroyed.
  EXPECT_FALSE(SecureStore::Open(dir.path(), &error)->Has("USER_TOKEN"));
}

TEST(SecureStoreTest, DamagedFilesAreReportedAndNeverCrash) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    bool opens;
    const char* report;
  } cases[] = {
      {"sealed file altered", [](const fs::path& d) {
         std::string bytes = ReadFile(d / SecureStore::kSealedFile);
         bytes[bytes.size() - 1] ^= 1;
         std::ofstream(d / SecureStore::kSealedFile, std::ios::binary) << bytes;
       }, true, "does not open with this key"},
      {"sealed file cut short", [](const fs::path& d) { std::ofstream(d / SecureStore::kSealedFile, std::ios::binary) << "QPS1"; },
       true, "not a credential store"},
      {"key replaced", [](const fs::path& d) {
         fs::remove(d / SecureStore::kKeyFile);
         std::string e;
         SecureStore::Open(d, &e);  // makes a new key
       }, true, "does not open with this key"},
      {"key file of the wrong size", [](const fs::path& d) { std::ofstream(d / SecureStore::kKeyFile, std::ios::binary) << "short"; },
       true, "key was damaged and has been replaced"},
      {"key file not a file", [](const fs::path& d) {
         fs::remove(d / SecureStore::kKeyFile);
         fs::create_directory(d / SecureStore::kKeyFile);
       }, false, "not a key"},
      {"key readable by others", [](const fs::path& d) { fs::permissions(d / SecureStore::kKeyFile, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add); },
       true, "could be read by other users"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string error, warning;
    SecureStore::Open(dir.path(), &error)->Set("USER_TOKEN", "value");
    c.damage(dir.path());
    auto store = SecureStore::Open(dir.path(), &error, &warning);
    ASSERT_EQ(static_cast<bool>(store), c.opens);
    EXPECT_NE((c.opens ? warning : error).find(c.report), std::string::npos) << warning << error;
    if (store) {
      EXPECT_EQ(Mode(dir.path() / SecureStore::kKeyFile), 0600u);
    }
  }
}

TEST(SecureStoreTest, AKeyLeftEmptyOrDamagedIsReplacedAndCredentialsAreStoredAgain) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
  } cases[] = {
      // A stop between making the key file and writing it, as an older store could leave it.
      {"empty key file", [](const fs::path& d) { std::ofstream(d / SecureStore::kKeyFile, std::ios::binary); }},
      {"key one byte short", [](const fs::path& d) { fs::resize_file(d / SecureStore::kKeyFile, 31); }},
      {"key with a byte too many", [](const fs::path& d) { std::ofstream(d / SecureStore::kKeyFile, std::ios::app) << 'x'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string error, warning;
    ASSERT_TRUE(SecureStore::Open(dir.path(), &error)->Set("USER_TOKEN", "lost"));
    c.damage(dir.path());
    auto store = SecureStore::Open(dir.path(), &error, &warning);
    ASSERT_TRUE(store) << error;
    EXPECT_NE(warning.find("discarded"), std::string::npos) << warning;
    EXPECT_FALSE(store->Has("USER_TOKEN"));
    ASSERT_TRUE(store->Set("USER_TOKEN", "kept")) << "credentials are stored again";
    store.reset();
    warning.clear();
    auto reopened = SecureStore::Open(dir.path(), &error, &warning);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(warning, "");
    EXPECT_EQ(reopened->Get("USER_TOKEN"), "kept");
    EXPECT_EQ(fs::file_size(dir.path() / SecureStore::kKeyFile), 32u);
    EXPECT_EQ(Mode(dir.path() / SecureStore::kKeyFile), 0600u);
  }
}

class DatabaseTest : public BackendFixture {};

TEST_F(DatabaseTest, EveryKeyIsStoredUnderItsNameAndReadsBackAfterARestart) {
  // The order must follow the enum, since the index is cast to a Key below. A new key needs its
  // name at the same position here.
  const char* names[] = {"USER_SESSION_ID", "USER_TOKEN",       "USER_ID",      "USER_IMAGE",     "USER_NAME",
                         "USER_EMAIL",      "DEVICE_TOKEN",     "XP_VALUE",     "XP_LEVEL",       "COIN",
                         "IS_ALREADY_LOGIN", "IS_ALREADY_FACEBOOK_LOGIN", "PENDING_TIME", "MOBILE_WIN", "MOBILE_LOSS",
                         "MULTIPLAYER_WIN", "MULTIPLAYER_LOSS", "IS_MANUAL_LOGIN", "GAME_ID",      "GAME_CODE",
                         "ROOM_NAME",       "MOBILE_NUMBER"};
  // Stops the test before the loops could index past the end of the list.
  ASSERT_EQ(std::size(names), static_cast<std::size_t>(Database::kKeyCount));
  for (int i = 0; i < Database::kKeyCount; ++i) {
    const Key key = static_cast<Key>(i);
    EXPECT_EQ(std::string(Database::Name(key)), names[i]);
    // Checked before this key is written, so two keys sharing one stored name would show up at the
    // second of them.
    EXPECT_FALSE(Database::Ensure().HasKey(key)) << names[i];
    EXPECT_EQ(Database::Ensure().GetString(key), "");
    Database::Ensure().PutString(key, std::string("value of ") + names[i]);
  }
  // The restart has to be followed by Install before the backend is used again.
  t.Restart();
  Install();
  for (int i = 0; i < Database::kKeyCount; ++i) {
    const Key key = static_cast<Key>(i);
    SCOPED_TRACE(names[i]);
    EXPECT_TRUE(Database::Ensure().HasKey(key));
    // The device token is the exception: its key is still present after a restart, but its value
    // reads back empty.
    EXPECT_EQ(Database::Ensure().GetString(key), key == Key::DEVICE_TOKEN ? "" : std::string("value of ") + names[i]);
  }
  // Plain keys are ordinary preferences, readable by any screen.
  EXPECT_EQ(t->prefs().GetString("COIN"), "value of COIN");
}

TEST_F(DatabaseTest, CredentialsAreKeptEncryptedAndMaskedInEveryLog) {
  const std::string token = "bearer-91ac77d0e4", session = "sess-5d2e88", password = "Hunter2!xyz",
                    email = "ann.h@example.com";
  Database::Ensure().PutString(Key::USER_TOKEN, token);
  Database::Ensure().PutString(Key::USER_SESSION_ID, session);
  Database::Ensure().PutString(Key::USER_EMAIL, email);
  LocalStore::SetString(t.engine(), "PlayerPassword", password);
  Debug::Log("token " + token + " session " + session + " password " + password + " e-mail " + email);
  EXPECT_FALSE(t.log().Contains(token));
  EXPECT_FALSE(t.log().Contains(session));
  EXPECT_FALSE(t.log().Contains(password));
  EXPECT_TRUE(t.log().Contains("token [redacted] session [redacted] password [redacted] e-mail [redacted]"));

  // After a restart the values are read from the encrypted store and masked again from the start.
  t.Restart();
  Install();
  EXPECT_EQ(Database::Ensure().GetString(Key::USER_TOKEN), token);
  Debug::Log("again " + token + " " + session + " " + password + " " + email);
  EXPECT_TRUE(t.log().Contains("again [redacted] [redacted] [redacted] [redacted]"));
  EXPECT_FALSE(t->prefs().HasKey("USER_TOKEN"));
  t.Shutdown();
  for (const std::string& secret : {token, session, password, email}) {
    EXPECT_EQ(FilesHolding(t.dataDir(), secret), std::vector<std::string>{}) << secret;
  }
}

class LoginDataManagerTest : public BackendFixture {
 protected:
  // Makes the manager when the static reference is empty. Ask for it again after RestartGame,
  // because a reference taken earlier belongs to the game that has ended.
  LoginDataManager& Manager() {
    if (!LoginDataManager::reference) {
      GameObject::Create("LoginDataManager")->AddComponent<LoginDataManager>();
      t.Frame();  // Start loads the remembered login
    }
    return *LoginDataManager::reference;
  }
  void RestartGame() {
    t.Restart();
    Install();
  }
};

TEST_F(LoginDataManagerTest, TypeCodesMapBothWays) {
  struct Case {
    LoginType type;
    const char* code;
  } cases[] = {{LoginType::EMAIL, "E"}, {LoginType::FACEBOOK, "F"}, {LoginType::GUEST, "G"}, {LoginType::NO_LOGIN, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(LoginDataManager::TypeCode(c.type), c.code);
    EXPECT_EQ(LoginDataManager::TypeFromCode(c.code), c.type);
  }
  // Codes match exactly, so an unknown letter or a lower-case one counts as no login.
  EXPECT_EQ(LoginDataManager::TypeFromCode("X"), LoginType::NO_LOGIN);
  EXPECT_EQ(LoginDataManager::TypeFromCode("e"), LoginType::NO_LOGIN);
}

// The cases share one data folder and run in order, each replacing the login before it. Facebook
// follows the guest and must leave none of the guest's email or password readable, and the logout
// then has a remembered Facebook login to clear.
TEST_F(LoginDataManagerTest, EachKindOfLoginIsRememberedAcrossARestart) {
  struct Case {
    const char* name;
    std::function<void(LoginDataManager&)> remember;
    bool loggedIn;
    LoginType type;
    std::string email, password;
  } cases[] = {
      {"email", [](LoginDataManager& m) { m.SetLoginDataEmail("ann@example.com", "Secret1!a"); }, true, LoginType::EMAIL,
       "ann@example.com", "Secret1!a"},
      {"guest", [](LoginDataManager& m) { m.SetLoginDataGuest("guest.9f8e@guests.quillop.invalid", "Guest123456"); }, true,
       LoginType::GUEST, "guest.9f8e@guests.quillop.invalid", "Guest123456"},
      {"facebook", [](LoginDataManager& m) { m.SetLoginDataFacebook(); }, true, LoginType::FACEBOOK, "", ""},
      {"logout", [](LoginDataManager& m) { m.SetLogout(); }, false, LoginType::NO_LOGIN, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.remember(Manager());
    RestartGame();
    LoginDataManager& m = Manager();
    EXPECT_TRUE(t.log().Contains("Loading Login Data"));
    EXPECT_EQ(m.LoginStatus(), c.loggedIn);
    EXPECT_EQ(m.GetLoginType(), c.type);
    std::string email, password;
    m.GetLoginData(email, password);
    EXPECT_EQ(email, c.loggedIn ? c.email : "");
    EXPECT_EQ(password, c.loggedIn ? c.password : "");
    // The login type and the logged-in flag are plain preferences, unlike the password, so they
    // are read here without the manager.
    EXPECT_EQ(t->prefs().GetString(LoginDataManager::loginTypeKey), LoginDataManager::TypeCode(c.type));
    EXPECT_EQ(t->prefs().GetInt(LoginDataManager::isLoggedInKey), c.loggedIn ? 1 : 0);
  }
}

TEST_F(LoginDataManagerTest, TheSavedPasswordAndTheEmailNeverReachALogOrAPlainFile) {
  const std::string guestEmail = "guest.0c1d2e3f@guests.quillop.invalid", guestName = "Guest424242";
  Manager().SetLoginDataGuest(guestEmail, guestName);
  Debug::Log("guest " + guestEmail + " / " + guestName);
  EXPECT_TRUE(t.log().Contains("guest [redacted] / [redacted]"));
  RestartGame();
  Manager();
  Debug::Log("again " + guestEmail);
  EXPECT_TRUE(t.log().Contains("again [redacted]"));
  EXPECT_EQ(ReadFile(t.dataDir() / "data" / "prefs.json").find(guestEmail), std::string::npos);

  // An e-mail player's address is masked as a guest's is. A logout forgets the password, which is no
  // longer looked for in the logs; the address stays masked, as the account lives on.
  Manager().SetLoginDataEmail("bob@example.com", "Unique9#pass");
  Debug::Log("player bob@example.com");
  EXPECT_TRUE(t.log().Contains("player [redacted]"));
  Manager().SetLogout();
  Debug::Log("after logout Unique9#pass bob@example.com");
  EXPECT_TRUE(t.log().Contains("after logout Unique9#pass [redacted]"));
  t.Shutdown();
  EXPECT_TRUE(FilesHolding(t.dataDir(), guestEmail).empty());
}

}  // namespace
}  // namespace qp::test
