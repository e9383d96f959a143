// The public Socket.IO client over a scripted Engine.IO connection and a manual clock: what it sends,
// what its handlers receive and when, and how it times out and reconnects, without waiting for any of it.

#include "platform/socketio/Client.h"

#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/ScriptedEngine.h"

namespace qp::socketio {
namespace {

using namespace std::chrono_literals;
using test::ScriptedEngine;

class ClientTest : public ::testing::Test {
 protected:
  void Make(std::function<void(ClientOptions&)> adjust = {}) {
    ClientOptions options;
    options.url = "http://127.0.0.1:4321";
    if (adjust) adjust(options);
    client_ = std::make_unique<Client>(options, server_.Factory(), clock_.Function());
    client_->SetLogger([this](const std::string& line) { log_.push_back(line); });
    client_->OnConnect([this] { calls_.push_back("connect"); });
    client_->OnReconnect([this](int attempt) { calls_.push_back("reconnect " + std::to_string(attempt)); });
    client_->OnDisconnect([this](const std::string& reason) { calls_.push_back("disconnect " + reason); });
  }

  void Listen(const std::string& event) {
    client_->On(event, [this, event](const std::string& text) { calls_.push_back(event + " " + text); });
  }

  ScriptedEngine& Engine() { return server_.last(); }
  std::size_t Attempts() const { return server_.engines.size(); }

  void ConnectAndAccept() {
    client_->Connect();
    ASSERT_EQ(Attempts(), 1u);
    Engine().Accept();
    client_->Poll();
    ASSERT_TRUE(client_->IsConnected());
  }

  // Moves the clock and polls once, as the next frame would.
  void After(std::chrono::milliseconds span) {
    clock_.Advance(span);
    client_->Poll();
  }

  bool Logged(const std::string& fragment) const {
    for (const auto& line : log_) {
      if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

  test::ScriptedServer server_;
  test::ManualSocketClock clock_;
  std::unique_ptr<Client> client_;
  std::vector<std::string> calls_;
  std::vector<std::string> log_;
};

TEST_F(ClientTest, JoinsTheMainNamespaceOnceTheEngineIsOpen) {
  Make();
  client_->Connect();
  ASSERT_EQ(Attempts(), 1u);
  EXPECT_TRUE(Engine().opened);
  Engine().listener.OnEngineOpen(EngineHandshake{"sid", {}, 25000, 20000, 0});
  EXPECT_EQ(Engine().sent, std::vector<std::string>{"0"});
  EXPECT_FALSE(client_->IsConnected());

  Engine().listener.OnEngineMessage(R"(0{"sid":"socket-1"})");
  EXPECT_TRUE(calls_.empty()) << "handlers run only inside Poll()";
  EXPECT_FALSE(client_->IsConnected()) << "connected once the handlers have been told";
  client_->Poll();
  EXPECT_EQ(calls_, std::vector<std::string>{"connect"});
  EXPECT_TRUE(client_->IsConnected());
  EXPECT_EQ(client_->TransportName(), "polling");
}

TEST_F(ClientTest, EmitsTheArgumentExactlyAsGiven) {
  Make();
  ConnectAndAccept();
  const std::string argument = R"({"turn_id":"2","dice_value":"6","user_id":"12","game_id":"g-1"})";
  EXPECT_TRUE(client_->Emit("req_dice_update", argument));
  EXPECT_EQ(Engine().sent.back(), R"(2["req_dice_update",{"turn_id":"2","dice_value":"6","user_id":"12","game_id":"g-1"}])");
}

TEST_F(ClientTest, EmitWhileNotConnectedIsDroppedAndNeverSentLater) {
  Make();
  EXPECT_FALSE(client_->Emit("req_enter_gamearea", R"({"user_id":"12"})"));
  client_->Connect();
  EXPECT_FALSE(client_->Emit("req_enter_gamearea", R"({"user_id":"12"})")) << "still connecting";
  Engine().Accept();
  client_->Poll();
  EXPECT_EQ(Engine().sent, std::vector<std::string>{"0"}) << "nothing queued from before the connection";
  EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                          [](const std::string& line) { return line.find("not connected, \"req_enter_gamearea\" dropped") != std::string::npos; }),
            2);
  // The log names the event, never its argument.
  for (const auto& line : log_) EXPECT_EQ(line.find("user_id"), std::string::npos) << line;
}

TEST_F(ClientTest, RefusesToEmitWhatTheServerWouldChokeOn) {
  Make();
  ConnectAndAccept();
  Engine().maxPayload = 40;
  const std::size_t sentBefore = Engine().sent.size();
  const struct {
    const char* event;
    std::string argument;
    const char* why;
  } cases[] = {
      {"req_chat", R"({"message":"unterminated)", "not valid JSON"},
      {"req_chat", "", "not valid JSON"},
      {"req_chat", std::string("{}\0{\"more\":1}", 13), "not valid JSON"},
      {"disconnect", "{}", "reserved name"},
      {"connect", "{}", "reserved name"},
      {"req_chat", R"({"message":")" + std::string(40, 'x') + R"("})", "more than the server accepts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(client_->Emit(c.event, c.argument));
    EXPECT_TRUE(Logged(c.why));
  }
  EXPECT_EQ(Engine().sent.size(), sentBefore);
  // 42["a",{"m":"..."}] of exactly 40 bytes still goes.
  const std::size_t overhead = std::string(R"(42["a",{"m":""}])").size();
  EXPECT_TRUE(client_->Emit("a", R"({"m":")" + std::string(40 - overhead, 'x') + R"("})"));
  EXPECT_EQ(Engine().sent.back().size() + 1, 40u);
}

TEST_F(ClientTest, HandsEventsOutInArrivalOrderOnePerName) {
  Make();
  Listen("res_dice_update");
  Listen("res_chat");
  ConnectAndAccept();
  Engine().listener.OnEngineMessage(R"(2["res_dice_update",{"status":"1","result":{"dice_value":"6"}}])");
  Engine().listener.OnEngineMessage(R"(2["res_chat","plain text"])");
  Engine().listener.OnEngineMessage(R"(2["res_chat"])");
  Engine().listener.OnEngineMessage(R"(2["res_dice_update",2,"ignored"])");
  Engine().listener.OnEngineMessage(R"(2["res_unknown",{}])");
  EXPECT_EQ(calls_.size(), 1u);
  client_->Poll();
  EXPECT_EQ(calls_, (std::vector<std::string>{"connect", R"(res_dice_update {"status":"1","result":{"dice_value":"6"}})",
                                              "res_chat plain text", "res_chat ", "res_dice_update 2"}));
  EXPECT_TRUE(Logged("no handler for \"res_unknown\""));

  // A second On() for a name replaces the first.
  client_->On("res_chat", [this](const std::string& text) { calls_.push_back("replaced " + text); });
  Engine().listener.OnEngineMessage(R"(2["res_chat","again"])");
  client_->Poll();
  EXPECT_EQ(calls_.back(), "replaced again");
}

TEST_F(ClientTest, MalformedPacketsAreDroppedOneByOne) {
  Make();
  Listen("res_end_turn");
  ConnectAndAccept();
  const char* bad[] = {"", "2", "2[", "2{}", "2[1]", "9x", R"(2["res_end_turn",{"a":1}]])", R"(2/other,["res_end_turn",{}])",
                       R"(3["res_end_turn"])"};
  for (const char* text : bad) Engine().listener.OnEngineMessage(text);
  Engine().listener.OnEngineMessage(R"(2["res_end_turn",{"ok":true}])");
  client_->Poll();
  EXPECT_EQ(calls_, (std::vector<std::string>{"connect", R"(res_end_turn {"ok":true})"}));
  EXPECT_TRUE(client_->IsConnected());
  EXPECT_GE(log_.size(), 8u);
}

TEST_F(ClientTest, BinaryEventsWaitForTheirAttachments) {
  Make();
  Listen("photo");
  Listen("after");
  ConnectAndAccept();
  Engine().listener.OnEngineMessage(R"(52-["photo",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}])");
  Engine().listener.OnEngineBinary("\x01\x02");
  client_->Poll();
  EXPECT_EQ(calls_.size(), 1u) << "one attachment still missing";
  Engine().listener.OnEngineBinary("\x03");
  Engine().listener.OnEngineMessage(R"(2["after",{}])");
  client_->Poll();
  EXPECT_EQ(calls_, (std::vector<std::string>{"connect", R"(photo {"_placeholder":true,"num":0})", "after {}"}));

  // A binary message nobody announced, or a packet cutting in before the attachments, costs only itself.
  Engine().listener.OnEngineBinary("\x04");
  Engine().listener.OnEngineMessage(R"(51-["photo",{"_placeholder":true,"num":0}])");
  Engine().listener.OnEngineMessage(R"(2["after",{"n":2}])");
  client_->Poll();
  EXPECT_EQ(calls_.back(), R"(after {"n":2})");
  EXPECT_TRUE(Logged("left without its attachments"));
}

TEST_F(ClientTest, AHandlerThatThrowsDoesNotStopTheNextOnes) {
  Make();
  client_->On("bad", [](const std::string&) { throw std::runtime_error("boom"); });
  Listen("good");
  ConnectAndAccept();
  Engine().listener.OnEngineMessage(R"(2["bad",{}])");
  Engine().listener.OnEngineMessage(R"(2["good",{}])");
  client_->Poll();
  EXPECT_EQ(calls_.back(), "good {}");
  EXPECT_TRUE(Logged("a handler for \"bad\" threw: boom"));
}

TEST_F(ClientTest, DisconnectFromAHandlerDropsWhatIsStillQueued) {
  Make();
  client_->On("leave", [this](const std::string&) {
    calls_.push_back("leave");
    client_->Disconnect();
  });
  Listen("later");
  ConnectAndAccept();
  Engine().listener.OnEngineMessage(R"(2["leave",{}])");
  Engine().listener.OnEngineMessage(R"(2["later",{}])");
  client_->Poll();
  EXPECT_EQ(calls_, (std::vector<std::string>{"connect", "leave", "disconnect io client disconnect"}));
  EXPECT_EQ(Engine().sent.back(), "1") << "the server is told before the engine closes";
  EXPECT_TRUE(Engine().closed);
  EXPECT_FALSE(client_->IsConnected());
  EXPECT_FALSE(client_->Emit("later", "{}"));
}

TEST_F(ClientTest, PollFromInsideAHandlerIsIgnored) {
  Make();
  int depth = 0;
  client_->On("nested", [&](const std::string&) {
    ++depth;
    client_->Poll();
  });
  ConnectAndAccept();
  Engine().listener.OnEngineMessage(R"(2["nested",{}])");
  Engine().listener.OnEngineMessage(R"(2["nested",{}])");
  client_->Poll();
  EXPECT_EQ(depth, 2);
  EXPECT_TRUE(Logged("called from inside a handler"));
}

TEST_F(ClientTest, ReconnectsAfterADropAndSaysWhichAttemptWorked) {
  Make();
  ConnectAndAccept();
  Engine().listener.OnEngineClose("transport close");
  EXPECT_FALSE(client_->Emit("req_dice_update", "{}"));
  After(999ms);
  EXPECT_EQ(calls_, (std::vector<std::string>{"connect", "disconnect transport close"}));
  EXPECT_EQ(Attempts(), 1u) << "the first attempt waits reconnectionDelayMs";
  EXPECT_FALSE(client_->IsConnected());
  After(1ms);
  ASSERT_EQ(Attempts(), 2u);
  EXPECT_TRUE(Engine().opened);

  Engine().listener.OnEngineClose("transport error");  // the first attempt fails too
  After(1000ms);
  ASSERT_EQ(Attempts(), 3u);
  Engine().Accept();
  client_->Poll();
  EXPECT_EQ(calls_, (std::vector<std::string>{"connect", "disconnect transport close", "reconnect 2", "connect"}));
  EXPECT_TRUE(client_->IsConnected());
  EXPECT_TRUE(Logged("connect error: transport error"));

  // The count starts again after a connection.
  Engine().listener.OnEngineClose("ping timeout");
  After(1000ms);
  Engine().Accept();
  client_->Poll();
  EXPECT_EQ(calls_.back(), "connect");
  EXPECT_EQ(calls_[calls_.size() - 2], "reconnect 1");
}

TEST_F(ClientTest, GivesUpAfterTheAttemptsRunOut) {
  Make([](ClientOptions& options) { options.reconnectionAttempts = 2; });
  client_->Connect();
  for (std::size_t made = 1; made <= 3; ++made) {
    ASSERT_EQ(Attempts(), made);
    Engine().listener.OnEngineClose("transport close");
    After(1000ms);
  }
  EXPECT_TRUE(Logged("giving up after 2 attempts"));
  After(1h);
  EXPECT_EQ(Attempts(), 3u);
  client_->Connect();
  EXPECT_EQ(Attempts(), 4u) << "Connect() starts afresh";
}

TEST_F(ClientTest, AnAttemptThatDoesNotFinishInTimeIsAbortedAndRetried) {
  Make([](ClientOptions& options) { options.reconnectionDelayMs = 0; });
  client_->Connect();
  After(19999ms);
  EXPECT_FALSE(server_.engines[0]->aborted);
  After(1ms);
  EXPECT_TRUE(server_.engines[0]->aborted);
  EXPECT_TRUE(Logged("timed out after 20000 ms"));
  EXPECT_EQ(Attempts(), 1u) << "a retry set while the deadlines run waits for the next poll";
  client_->Poll();
  ASSERT_EQ(Attempts(), 2u);
  Engine().Accept();
  client_->Poll();
  EXPECT_EQ(calls_, (std::vector<std::string>{"reconnect 1", "connect"}));

  // Once connected, the time-out is over: an hour later nothing has been aborted.
  After(1h);
  EXPECT_FALSE(Engine().aborted);
  EXPECT_TRUE(client_->IsConnected());
}

TEST_F(ClientTest, NoAutomaticRetryWhenTheServerRefusesOrEndsTheSession) {
  const struct {
    const char* name;
    bool acceptFirst;
    const char* packet;
    std::vector<std::string> calls;
    const char* logged;
  } cases[] = {
      {"refused", false, R"(4{"message":"Not authorized"})", {}, "refused the connection: Not authorized"},
      {"ended", true, "1", {"connect", "disconnect io server disconnect"}, "the server ended the session"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.engines.clear();
    calls_.clear();
    log_.clear();
    Make();
    client_->Connect();
    if (c.acceptFirst) {
      Engine().Accept();
    } else {
      Engine().listener.OnEngineOpen(EngineHandshake{"sid", {}, 25000, 20000, 0});
    }
    Engine().listener.OnEngineMessage(c.packet);
    client_->Poll();
    After(1h);
    EXPECT_EQ(Attempts(), 1u);
    EXPECT_EQ(calls_, c.calls);
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_TRUE(server_.engines[0]->aborted || server_.engines[0]->closed);
  }
}

TEST_F(ClientTest, BadOptionsAreReportedAtConnect) {
  const struct {
    const char* name;
    std::function<void(ClientOptions&)> adjust;
    const char* logged;
  } cases[] = {
      {"url", [](ClientOptions& o) { o.url = "http://host/admin"; }, "bad url"},
      {"path", [](ClientOptions& o) { o.path = "socket.io"; }, "bad path"},
      {"transport", [](ClientOptions& o) { o.transports = {"polling", "polling"}; }, "given twice"},
      {"timeout", [](ClientOptions& o) { o.connectTimeoutMs = 0; }, "connectTimeoutMs"},
      {"header", [](ClientOptions& o) { o.extraHeaders = {{"X-A", "1\r\nX-B: 2"}}; }, "extra header"},
      {"ca file", [](ClientOptions& o) {
         o.url = "https://127.0.0.1:1";
         o.caFile = "/nonexistent/ca.pem";
       }, "TLS set-up failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.engines.clear();
    log_.clear();
    Make(c.adjust);
    client_->Connect();
    EXPECT_TRUE(server_.engines.empty());
    EXPECT_TRUE(Logged(c.logged));
  }
}

}  // namespace
}  // namespace qp::socketio
