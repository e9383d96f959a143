// The desktop's social login, a small identity provider of the game's own, driven through its dialog:
// the first login asks (and may be cancelled or refused without a name), the identity and the session
// are kept on this device, a log-out asks again for the same identity, the graph answers with the
// profile and the friends the player added, and the proof is the one the backend checks.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/ui/InputField.h"
#include "platform/social/LocalSocialLogin.h"
#include "support/TestEngine.h"

namespace qp::test {
namespace {

class LocalSocialLoginTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return t.dataDir() / "social-login.json"; }
  std::unique_ptr<LocalSocialLogin> Layer() { return std::make_unique<LocalSocialLogin>(File()); }

  // Asks for a login; the answer, once it came.
  std::optional<SocialLogin::LoginResult> LogIn(LocalSocialLogin& social) {
    answer.reset();
    social.LogIn({"public_profile", "email", "user_friends"}, [this](const SocialLogin::LoginResult& r) { answer = r; });
    t.Frame();
    return answer;
  }
  bool Asking() { return t->Find("SocialCanvas/Login") != nullptr; }
  void Fill(const std::string& name, const std::string& friends) {
    t->Find("SocialCanvas/Login/Card/Name")->GetComponent<InputField>()->set_text(name);
    t->Find("SocialCanvas/Login/Card/Friends")->GetComponent<InputField>()->set_text(friends);
  }
  void Press(const std::string& path) {
    std::string why;
    ASSERT_TRUE(t->eventSystem().Press(path, &why)) << path << ": " << why;
    t.Frame();
  }
  nlohmann::json Profile(LocalSocialLogin& social) {
    SocialLogin::GraphResult graph;
    social.GraphGet("/me?fields=first_name,last_name,friends.fields(name,id)",
                    [&](const SocialLogin::GraphResult& r) { graph = r; });
    t.Frame();
    EXPECT_EQ(graph.error, "");
    return nlohmann::json::parse(graph.text, nullptr, false);
  }

  TestEngine t;
  std::optional<SocialLogin::LoginResult> answer;
};

TEST_F(LocalSocialLoginTest, TheFirstLoginAsksAndCanBeCancelledOrRefusedWithoutAName) {
  auto social = Layer();
  EXPECT_FALSE(LogIn(*social)) << "nothing answers before the player did";
  ASSERT_TRUE(Asking());
  EXPECT_EQ(social->askedPermissions, (std::vector<std::string>{"public_profile", "email", "user_friends"}));
  Press("SocialCanvas/Login/Card/CancelButton");
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->cancelled);
  EXPECT_FALSE(answer->loggedIn);
  EXPECT_FALSE(Asking());
  EXPECT_FALSE(social->IsLoggedIn());

  // No name, no login: the dialog says why and stays.
  LogIn(*social);
  Fill("   ", "");
  Press("SocialCanvas/Login/Card/ContinueButton");
  EXPECT_FALSE(answer);
  EXPECT_TRUE(Asking());
  EXPECT_TRUE(t->Find("SocialCanvas/Login/Card/Error"));
}

TEST_F(LocalSocialLoginTest, TheIdentityAndTheSessionAreKeptOnThisDeviceAndALogOutAsksAgain) {
  std::string id;
  {
    auto social = Layer();
    LogIn(*social);
    id = t->Find("SocialCanvas/Login/Card/IdentityBox/Identity")->GetComponent<Text>()->text;
    EXPECT_EQ(id.rfind("ls-", 0), 0u) << id;
    Fill("  Ann Lee Example ", "ls-friend-1, ls-friend-2");
    Press("SocialCanvas/Login/Card/ContinueButton");
    ASSERT_TRUE(answer && answer->loggedIn);
    EXPECT_EQ(answer->userId, id);
    // The proof the backend checks: the shared key over the type, the id and the time.
    const std::string seconds = answer->proof.substr(0, answer->proof.find('.'));
    EXPECT_EQ(answer->proof,
              LocalSocialLogin::Sign(LocalSocialLogin::kDevelopmentKey, "F", id, std::stoll(seconds)));

    const nlohmann::json me = Profile(*social);
    EXPECT_EQ(me["id"], id);
    EXPECT_EQ(me["first_name"], "Ann");
    EXPECT_EQ(me["last_name"], "Lee Example");
    ASSERT_EQ(me["friends"]["data"].size(), 2u);
    EXPECT_EQ(me["friends"]["data"][1]["id"], "ls-friend-2");
  }
  // A later run: the session is kept, so the login answers without asking.
  auto social = Layer();
  EXPECT_TRUE(social->IsLoggedIn());
  ASSERT_TRUE(LogIn(*social));
  EXPECT_EQ(answer->userId, id);
  EXPECT_FALSE(Asking());

  social->LogOut();
  EXPECT_FALSE(LogIn(*social));
  ASSERT_TRUE(Asking()) << "logged out, the provider asks again";
  EXPECT_EQ(t->Find("SocialCanvas/Login/Card/Name")->GetComponent<InputField>()->text(), "Ann Lee Example");
  Press("SocialCanvas/Login/Card/ContinueButton");
  ASSERT_TRUE(answer && answer->loggedIn);
  EXPECT_EQ(answer->userId, id) << "the same identity";

  SocialLogin::GraphResult graph;
  social->GraphGet("/someone-else", [&](const SocialLogin::GraphResult& r) { graph = r; });
  t.Frame();
  EXPECT_NE(graph.error, "");
}

TEST_F(LocalSocialLoginTest, SharingShowsTheLinkAndAnswersWithAPostOrACancel) {
  auto social = Layer();
  LogIn(*social);
  Fill("Ann", "");
  Press("SocialCanvas/Login/Card/ContinueButton");
  for (const char* button : {"PostButton", "CancelButton"}) {
    SCOPED_TRACE(button);
    std::optional<SocialLogin::ShareResult> shared;
    social->ShareLink("http://127.0.0.1:4321/store", "Quillop", "Download & Play Quillop today !",
                      [&](const SocialLogin::ShareResult& r) { shared = r; });
    t.Frame();
    EXPECT_EQ(t->Find("SocialCanvas/Share/Card/Post/Link")->GetComponent<Text>()->text, "http://127.0.0.1:4321/store");
    Press(std::string("SocialCanvas/Share/Card/") + button);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->cancelled, std::string(button) == "CancelButton");
    EXPECT_EQ(shared->postId.empty(), shared->cancelled);
  }
}

}  // namespace
}  // namespace qp::test
