// The game log with its file and guard, the file utilities, settings and the small shell services.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "platform/device/Device.h"
#include "shell/GLog.h"
#include "shell/IO.h"
#include "shell/PopupManager.h"
#include "shell/PrivacyPolicy.h"
#include "shell/SShot.h"
#include "shell/Settings.h"
#include "shell/ShellScene.h"
#include "support/TestEngine.h"

namespace qp {
namespace {

// Exercises logging, file copying, settings, links and screenshots, mostly through a test engine
// with its own data folder. The log tests switch GLog's static flags to send a message to the
// console or the file, run a frame so that the file is closed, and read it back with ReadAll. A
// file that cannot be opened reads as an empty string there, so a comparison with expected text
// still fails. Other tests hand the engine a device or renderer that records its calls and check
// what reached it.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class FilesTest : public ::testing::Test {
 protected:
  // These flags are static and would carry over into the next test in the process.
  void TearDown() override {
    GLog::console = true;
    GLog::debug = true;
  }
  std::filesystem::path LogFile() { return t->application().persistentDataPath / "FernwalkGLog.log"; }
  test::TestEngine t;
};

TEST_F(FilesTest, WithTheConsoleOnNothingReachesTheFile) {
  GLog::Log("Success................{\"status\":\"1\"}");
  EXPECT_TRUE(t.log().Contains("Success................{\"status\":\"1\"}"));
  EXPECT_FALSE(std::filesystem::exists(LogFile()));
  GLog::debug = false;
  // Cleared so that the earlier line does not count: with debug off, the message must not reach
  // even the console.
  t.log().Clear();
  GLog::Log("quiet");
  EXPECT_TRUE(t.log().lines().empty());
}

TEST_F(FilesTest, FileEntriesHoldTheTimeTheMessageAndTheCallStackAndAreAppended) {
  GLog::console = false;
  GLog::Log("first entry");
  GLog::Log("second entry");
  t.Frame();  // the file utilities close at the end of the frame
  std::string text = ReadAll(LogFile());
  std::istringstream lines(text);
  std::string when, message;
  std::getline(lines, when);
  std::getline(lines, message);
  // Ten characters of date, a space and eight of time make 19.
  EXPECT_EQ(when.size(), 19u) << when;  // 2026-12-23 01:32:48
  EXPECT_EQ(message, "first entry");
  EXPECT_NE(text.find("\nsecond entry\n"), std::string::npos);
  EXPECT_NE(text.find("  at "), std::string::npos) << "the call stack follows the message";
  EXPECT_EQ(t->Find("IO_1"), nullptr);
}

TEST_F(FilesTest, NoCredentialReachesTheConsoleOrTheLogFile) {
  const std::string token = "tok_8f3a9c0d4e5b6a7f8091a2b3c4d5e6f7";
  const std::string session = "sess-51c2d3e4f5a6b7c8";
  const std::string password = "hunter2-Correct-Horse";
  for (const auto& secret : {token, session, password}) t->console().guard().AddSecret(secret);
  const std::string line = "Authorization: Bearer " + token + " session_id=" + session + " password=" + password;

  // Three routes are tried: the engine's console directly, GLog to the console, and GLog to the
  // file. The results are joined into one text, so a leak on any of them fails the search.
  t->console().Log(line);
  GLog::Log(line);
  GLog::console = false;
  GLog::Log(line);
  t.Frame();
  std::string everything = ReadAll(LogFile());
  for (const auto& l : t.log().lines()) everything += l;
  for (const auto& secret : {token, session, password}) {
    EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
  }
  // Without these two checks the test would also pass if nothing had been logged. They show that
  // the label stays and the value is replaced.
  EXPECT_NE(everything.find("Bearer [redacted]"), std::string::npos);
  EXPECT_NE(everything.find("session_id=[redacted]"), std::string::npos);
}

TEST_F(FilesTest, CopyDirCopiesOnlyTheFilesBesideItsSubfoldersAndThenReports) {
  namespace fs = std::filesystem;
  fs::path source = t.dataDir() / "src";
  fs::create_directories(source / "nested");
  // Each temporary stream closes at the end of its statement, so the contents are written out
  // before the copy starts.
  std::ofstream(source / "a.txt") << "alpha";
  std::ofstream(source / "b.bin") << "beta";
  std::ofstream(source / "nested" / "c.txt") << "gamma";
  IO* io = IO::Create();
  EXPECT_EQ(io->gameObject()->name(), "IO_" + std::to_string(io->gameObject()->GetInstanceID()));
  bool complete = false;
  // The callback holds a reference to a local variable, so it must not fire after the test body
  // has ended.
  io->OnCopyComplete = [&] { complete = true; };
  io->CopyDir(source.string(), (t.dataDir() / "dst").string());
  t.RunFor(0.2);
  EXPECT_TRUE(complete);
  EXPECT_EQ(ReadAll(t.dataDir() / "dst" / "a.txt"), "alpha");
  EXPECT_EQ(ReadAll(t.dataDir() / "dst" / "b.bin"), "beta");
  EXPECT_FALSE(fs::exists(t.dataDir() / "dst" / "nested"));
  EXPECT_FALSE(fs::exists(t.dataDir() / "dst" / "c.txt"));

  IO::debug = true;
  EXPECT_FALSE(io->Exists((t.dataDir() / "missing").string()));
  // IO::debug is static and TearDown does not reset it, so it is switched off here.
  IO::debug = false;
  EXPECT_TRUE(t.log().Contains("missing False"));
  io->Close();
}

TEST_F(FilesTest, SettingsComeFromTheFileThenTheEnvironmentThenFlags) {
  auto file = t.dataDir() / "settings.json";
  std::ofstream(file) << R"({"gameServerUrl": "http://127.0.0.1:4321", "supportEmail": "help@example.org", "retries": 3})";
  ::setenv("QUILLOP_GAME_SERVER_URL", "http://10.0.0.2:9000", 1);
  std::string error;
  auto settings = Settings::Load(file, &error, {{"supportEmail", "flag@example.org"}});
  ::unsetenv("QUILLOP_GAME_SERVER_URL");
  // The environment variable is already unset when this can end the test, so a failure does not
  // leak it into later tests.
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->Get("gameServerUrl"), "http://10.0.0.2:9000");
  EXPECT_EQ(settings->Get("supportEmail"), "flag@example.org");
  EXPECT_EQ(settings->GetInt("retries", 0), 3);
  // A value that is not a number gives the caller's fallback, here -1.
  EXPECT_EQ(settings->GetInt("supportEmail", -1), -1);

  std::ofstream(file, std::ios::trunc) << R"({"nested": {"a": 1}})";
  EXPECT_FALSE(Settings::Load(file, &error));
  EXPECT_NE(error.find("settings.json: the value of \"nested\""), std::string::npos) << error;
  EXPECT_FALSE(Settings::Load(t.dataDir() / "none.json", &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST_F(FilesTest, PrivacyPageOpensThroughTheDeviceAndSupportMailShowsTheAddress) {
  auto device = std::make_shared<LocalDevice>();
  t->services().Provide<Device>(device);
  auto settings = std::make_shared<Settings>();
  settings->Set("privacyPolicyUrl", "https://quillop.example/privacy");
  settings->Set("supportEmail", "support@quillop.example");
  t->services().Provide<Settings>(settings);
  // PopupManager::reference is used below without a null check, so the shell objects have to be
  // built first.
  BuildShellObjects(t.engine());
  auto* privacy = GameObject::Create("Privacy")->AddComponent<PrivacyPolicy>();
  privacy->PrivacyPolicyUrl();
  EXPECT_EQ(device->openedUrls, (std::vector<std::string>{"https://quillop.example/privacy"}));
  privacy->ShowSupportMail();
  EXPECT_EQ(PopupManager::reference->shownText(), "Mail us at support@quillop.example");
  DevMsgUtility::ShowDevMsg();
  EXPECT_EQ(PopupManager::reference->shownText(), "This feature is under development");
}

TEST(DesktopDeviceTest, OnlyWebAndMailLinksAreHandedOnAndTheIdIsStable) {
  // Refused in turn are two foreign schemes, text that a program could take for an option, https
  // with no host, a line break inside the link and an empty string.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "--help", "https://", "https://a\nb", ""}) {
    EXPECT_FALSE(IsOpenableUrl(bad)) << bad;
  }
  EXPECT_TRUE(IsOpenableUrl("https://quillop.example/privacy"));
  EXPECT_TRUE(IsOpenableUrl("mailto:support@quillop.example"));
  DesktopDevice device;
  device.opener = "true";  // a program that accepts the link and does nothing
  EXPECT_TRUE(device.OpenURL("https://quillop.example/"));
  EXPECT_FALSE(device.OpenURL("file:///etc/passwd"));
  std::string id = device.DeviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id, device.DeviceUniqueIdentifier());
}

// Records each screenshot request as file name and scale, such as Screenshot.png@2, and writes no
// file. The folder is dropped so that the expected text does not depend on it.
class FakeRenderer : public Renderer {
 public:
  void Render(Engine&) override {}
  bool Screenshot(const std::filesystem::path& file, int scale) override {
    shots.push_back(file.filename().string() + "@" + std::to_string(scale));
    return true;
  }
  std::vector<std::string> shots;
};

TEST_F(FilesTest, ScreenshotToolSavesOnEveryPress) {
  FakeRenderer renderer;
  t->SetRenderer(&renderer);
  GameObject::Create("SShot")->AddComponent<SShot>();
  t.Frame();
  t->input().QueuePointer({PointerEvent::Kind::Down, 0, {10, 10}});
  // Press and release go through separate frames; the one entry at the end shows that the release
  // takes no second picture.
  t.Frame();
  t->input().QueuePointer({PointerEvent::Kind::Up, 0, {10, 10}});
  t.Frame();
  EXPECT_EQ(renderer.shots, (std::vector<std::string>{"Screenshot.png@2"}));
  EXPECT_TRUE(t.log().Contains("Screen shot!"));
  // The renderer lives on this function's stack and the engine outlives it, so it is detached
  // before the body returns.
  t->SetRenderer(nullptr);
}

}  // namespace
}  // namespace qp
