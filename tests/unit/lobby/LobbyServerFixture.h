#pragma once
// The lobby against the real reference server (a fresh database on a free loopback port per test): the
// lobby fixture with the server, the HTTP client and the login scene pointed at it, a guest or e-mail
// login through that scene, the game-server client connected to it, other players on connections of
// their own (ServerPeer), and backend calls made as a screen makes them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "LobbyFixture.h"
#include "ServerPeer.h"
#include "backend/Answer.h"
#include "backend/ApiRequests.h"
#include "backend/BackendServices.h"
#include "backend/LoginScene.h"
#include "engine/ui/InputField.h"
#include "online/SocketManager.h"
#include "shell/Loading.h"
#include "shell/Settings.h"
#include "support/BackendAtServer.h"
#include "support/ReferenceServer.h"

namespace qp::test {

inline constexpr const char* kLogin = "LoginCanvas/LoginPanel/";

class LobbyServerFixture : public LobbyFixture {
 protected:
  using Response = GWebUtility::Response;
  using Web = GWebUtility::Web;

  void SetUp() override {
    device->networkReachable = true;
    std::string error;
    ReferenceServerOptions options;
    options.environment = {{"QUILLOP_AUTH_RATE_LIMIT", "100000"},
                           {"QUILLOP_SCRYPT_COST", "1024"},
                           {"QUILLOP_FREE_CREDITS", "1"},
                           {"QUILLOP_AI_REWARD_INTERVAL_SECONDS", "0"}};
    for (const auto& [name, value] : serverSettings) options.environment[name] = value;
    server = ReferenceServer::Start(options, &error);
    ASSERT_TRUE(server) << error;
    LobbyFixture::SetUp();
    http::ClientOptions http;
    http.connectTimeoutMs = 3000;
    http.stallTimeoutMs = 5000;
    backend::InstallHttpClient(t.engine(), http);
    t->sceneManager().Register({kLoginScene, "Login", BuildLoginScene, {}});
  }

  bool Until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return StepFramesUntil(t.engine(), done, timeout);
  }
  void Settle(double seconds) {
    const double end = t->time().time + seconds;
    StepFramesUntil(t.engine(), [&] { return t->time().time >= end; }, std::chrono::seconds(20));
  }

  // The login scene pointed at this server.
  void OpenLogin() {
    t->sceneManager().LoadScene(kLoginScene);
    t.Frame();
    std::string error;
    ASSERT_TRUE(PointBackendAt(*server, &error)) << error;
    t.Frame();
  }
  // Logs in through the login scene and waits for the strip's refresh.
  void LogInAsGuest() {
    OpenLogin();
    Press(std::string(kLogin) + "GuestButton");
    ASSERT_TRUE(Until([&] { return Scene() == kMainMenuScene; })) << Alert() << server->Output();
    WaitForTheStrip();
  }
  void LogInByEmail(const std::string& email) {
    bool created = false;
    OpenLogin();
    api::SignUpEmail("Ann", email, "Secret1!")
        ->SetOnSuccessDelegate([&](Web& web, const Response&) {
          created = true;
          web.Close();
        })
        .SetOnFailureDelegate([](Web& web, const Response&) { web.Close(); })
        .Connect(false);
    ASSERT_TRUE(Until([&] { return created; }));
    GameObject::Find(std::string(kLogin) + "Email")->GetComponent<InputField>()->set_text(email);
    GameObject::Find(std::string(kLogin) + "Password")->GetComponent<InputField>()->set_text("Secret1!");
    Press(std::string(kLogin) + "LoginButton");
    ASSERT_TRUE(Until([&] { return Scene() == kMainMenuScene; })) << Alert() << server->Output();
    WaitForTheStrip();
  }
  // The menu's own calls (the picture, the statistics that refresh the strip) have all answered, so a
  // test that edits the stored balance afterwards is not overwritten by a late answer.
  void WaitForTheStrip() {
    Settle(2.2);
    ASSERT_TRUE(Until([&] { return !Loading::Instance->isShown(); })) << "the picture's download ends the wait";
    WaitForCalls();
  }
  // Every backend call made so far has answered and its callbacks have run.
  void WaitForCalls() {
    ASSERT_TRUE(Until([&] { return backend::HttpClientOf(t.engine()).pending() == 0; })) << "the calls answered";
  }
  // Sends a call as a screen does and waits for its answer.
  Answer Call(Web* web) {
    Answer answer;
    bool done = false;
    web->SetOnSuccessDelegate([&](Web& w, const Response& r) {
         answer = Answer::Parse(r.GetText());
         done = true;
         w.Close();
       })
        .SetOnFailureDelegate([&](Web& w, const Response& r) {
          answer = Answer::Parse(r.GetText());
          done = true;
          w.Close();
        })
        .Connect(false);
    EXPECT_TRUE(Until([&] { return done; }));
    return answer;
  }
  // The balance the server holds.
  std::string ServerCoins() { return Call(api::GetUserStats()).Text({"result", 0, "coins"}); }
  // The game-server client of the game, connected to this server (before the player logs in).
  void ConnectGameServer() {
    auto settings = std::make_shared<Settings>();
    settings->Set("gameServerUrl", server->url());
    t->services().Provide<Settings>(settings);
    GameObject::Create("SocketManager")->AddComponent<SocketManager>();
    ASSERT_TRUE(Until([] { return SocketManager::Instance->IsSocketConnected(); })) << server->Output();
  }

  // Another player, a guest of its own entered into the game area on its own connection.
  std::unique_ptr<ServerPeer> Peer() {
    const Answer guest = Call(api::GuestLogin());
    auto peer = std::make_unique<ServerPeer>(t.engine(), server->url(), guest);
    EXPECT_TRUE(Until([&] { return peer->connected(); }));
    peer->Emit("req_enter_gamearea", {});
    EXPECT_TRUE(Until([&] { return peer->Count("res_enter_gamearea") == 1; }));
    return peer;
  }

  // More settings of the server (or others than the fixture's), set before SetUp.
  std::map<std::string, std::string> serverSettings;
  std::unique_ptr<ReferenceServer> server;
};

}  // namespace qp::test
