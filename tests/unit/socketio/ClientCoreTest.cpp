// The Socket.IO layer with a scripted Engine.IO connection in place of the network: what it sends, what
// its handlers receive and when, and how it reconnects.

#include "platform/socketio/internal/ClientCore.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace qp::socketio::internal {
namespace {

using namespace std::chrono_literals;

struct ScriptedEngine : EngineConnection {
  explicit ScriptedEngine(EngineListener& l) : listener(l) {}
  void Open() override { opened = true; }
  void Send(std::string message) override { sent.push_back(std::move(message)); }
  void Close() override { closed = true; }
  void Abort() override { aborted = true; }
  std::string TransportName() const override { return "polling"; }
  std::size_t MaxPayload() const override { return maxPayload; }

  // The server's side of a successful handshake.
  void Accept() {
    listener.OnEngineOpen(EngineHandshake{"sid", {}, 25000, 20000, maxPayload});
    listener.OnEngineMessage(R"(0{"sid":"socket-1"})");
  }

  EngineListener& listener;
  std::vector<std::string> sent;
  std::size_t maxPayload = 0;
  bool opened = false;
  bool closed = false;
  bool aborted = false;
};

class ClientCoreTest : public ::testing::Test {
 protected:
  void Make(std::function<void(ClientOptions&)> adjust = {}) {
    ClientOptions options;
    options.url = "http://127.0.0.1:4321";
    options.reconnectionDelayMs = 1;
    if (adjust) adjust(options);
    core_ = std::make_unique<ClientCore>(options, [this](boost::asio::io_context&, const EngineSettings&,
                                                         EngineListener& listener) {
      engines_.push_back(std::make_shared<ScriptedEngine>(listener));
      return engines_.back();
    });
    core_->SetLogger([this](const std::string& line) { log_.push_back(line); });
    core_->OnConnect([this] { calls_.push_back("connect"); });
    core_->OnReconnect([this](int attempt) { calls_.push_back("reconnect " + std::to_string(attempt)); });
    core_->OnDisconnect([this](const std::string& reason) { calls_.push_back("disconnect " + reason); });
  }

  void Listen(const std::string& event) {
    core_->On(event, [this, event](const std::string& text) { calls_.push_back(event + " " + text); });
  }

  ScriptedEngine& Engine() { return *engines_.back(); }

  void ConnectAndAccept() {
    core_->Connect();
    ASSERT_EQ(engines_.size(), 1u);
    Engine().Accept();
    core_->Poll();
    ASSERT_TRUE(core_->IsConnected());
  }

  // Polls until `done` holds; the timers involved are a few milliseconds.
  bool PollUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      core_->Poll();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  bool Logged(const std::string& fragment) const {
    for (const auto& line : log_) {
      if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

  std::unique_ptr<ClientCore> core_;
  std::vector<std::shared_ptr<ScriptedEngine>> engines_;
  std::vector<std::string> calls_;
  std::vector<std::string> log_;
};

TEST_F(ClientCoreTest, JoinsTheMainNamespaceOnceTheEngineIsOpen) {
  Make();
  core_->Connect();
  ASSERT_EQ(engines_.size(), 1u);
  EXPECT_TRUE(Engine().opened);
  Engine().listener.OnEngineOpen(EngineHandshake{"sid", {}, 25000, 20000, 0});
  EXPECT_EQ(Engine().sent, std::vector<std::string>{"0"});
  EXPECT_FALSE(core_->IsConnected());

  Engine().listener.OnEngineMessage(R"(0{"sid":"socket-1"})");
  EXPECT_TRUE(calls_.empty()) << "handlers run only inside Poll()";
  EXPECT_FALSE(core_->IsConnected()) << "connected once the handlers have been told";
  core_->Poll();
  EXPECT_EQ(calls_, std::vector<std::string>{"connect"});
  EXPECT_TRUE(core_->IsConnected());
  EXPECT_EQ(core_->TransportName(), "polling");
}

TEST_F(ClientCoreTest, EmitsTheArgumentExactlyAsGiven) {
  Make();
  ConnectAndAccept();
  const std::string argument = R"({"turn_id":"2","dice_value":"6","user_id":"12","game_id":"g-1"})";
  EXPECT_TRUE(core_->Emit("req_dice_update", argument));
  EXPECT_EQ(Engine().sent.back(), R"(2["req_dice_update",{"turn_id":"2","dice_value":"6","user_id":"12","game_id":"g-1"}])");
}

TEST_F(ClientCoreTest, EmitWhileNotConnectedIsDroppedAndNeverSentLater) {
  Make();
  EXPECT_FALSE(core_->Emit("req_enter_gamearea", R"({"user_id":"12"})"));
  core_->Connect();
  EXPECT_FALSE(core_->Emit("req_enter_gamearea", R"({"user_id":"12"})")) << "still connecting";
  Engine().Accept();
  core_->Poll();
  EXPECT_EQ(Engine().sent, std::vector<std::string>{"0"}) << "nothing queued from before the connection";
  EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                          [](const std::string& line) { return line.find("not connected, \"req_enter_gamearea\" dropped") != std::string::npos; }),
            2);
  // The log names the event, never its argument.
  for (const auto& line : log_) EXPECT_EQ(line.find("user_id"), std::string::npos) << line;
}

TEST_F(ClientCoreTest, RefusesToEmitWhatTheServerWouldChokeOn) {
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
    EXPECT_FALSE(core_->Emit(c.event, c.argument));
    EXPECT_TRUE(Logged(c.why));
  }
  EXPECT_EQ(Engine().sent.size(), sentBefore);
  // 42["a",{"m":"..."}] of exactly 40 bytes still goes.
  const std::size_t overhead = std::string(R"(42["a",{"m":""}])").size();
  EXPECT_TRUE(core_->Emit("a", R"({"m":")" + std::string(40 - overhead, 'x') + R"("})"));
  EXPECT_EQ(Engine().sent.back().size() + 1, 40u);
}

TEST_F(ClientCoreTest, HandsEventsOutInArrivalOrderOnePerName) {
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
  core_->Poll();
  EXPECT_EQ(calls_, (std::vector<std::string>{"connect", R"(res_dice_update {"status":"1","result":{"dice_value":"6"}})",
                                              "res_chat plain text", "res_chat ", "res_dice_update 2"}));
  EXPECT_TRUE(Logged("no handler for \"res_unknown\""));

  // A second On() for a name replaces the first.
  core_->On("res_chat", [this](const std::string& text) { calls_.push_back("replaced " + text); });
  Engine().listener.OnEngineMessage(R"(2["res_chat","again"])");
  core_->Poll();
  EXPECT_EQ(calls_.back(), "replaced again");
}

TEST_F(ClientCoreTest, MalformedPacketsAreDroppedOneByOne) {
  Make();
  Listen("res_end_turn");
  ConnectAndAccept();
  const char* bad[] = {"", "2", "2[", "2{}", "2[1]", "9x", R"(2["res_end_turn",{"a":1}]])", R"(2/other,["res_end_turn",{}])",
                       R"(3["res_end_turn"])"};
  for (const char* text : bad) Engine().listener.OnEngineMessage(text);
  Engine().listener.OnEngineMessage(R"(2["res_end_turn",{"ok":true}])");
  core_->Poll();
  EXPECT_EQ(calls_, (std::vector<std::string>{"connect", R"(res_end_turn {"ok":true})"}));
  EXPECT_TRUE(core_->IsConnected());
  EXPECT_GE(log_.size(), 8u);
}

TEST_F(ClientCoreTest, BinaryEventsWaitForTheirAttachments) {
  Make();
  Listen("photo");
  Listen("after");
  ConnectAndAccept();
  Engine().listener.OnEngineMessage(R"(52-["photo",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}])");
  Engine().listener.OnEngineBinary("\x01\x02");
  core_->Poll();
  EXPECT_EQ(calls_.size(), 1u) << "one attachment still missing";
  Engine().listener.OnEngineBinary("\x03");
  Engine().listener.OnEngineMessage(R"(2["after",{}])");
  core_->Poll();
  EXPECT_EQ(calls_, (std::vector<std::string>{"connect", R"(photo {"_placeholder":true,"num":0})", "after {}"}));

  // A binary message nobody announced, or a packet cutting in before the attachments, costs only itself.
  Engine().listener.OnEngineBinary("\x04");
  Engine().listener.OnEngineMessage(R"(51-["photo",{"_placeholder":true,"num":0}])");
  Engine().listener.OnEngineMessage(R"(2["after",{"n":2}])");
  core_->Poll();
  EXPECT_EQ(calls_.back(), R"(after {"n":2})");
  EXPECT_TRUE(Logged("left without its attachments"));
}

TEST_F(ClientCoreTest, AHandlerThatThrowsDoesNotStopTheNextOnes) {
  Make();
  core_->On("bad", [](const std::string&) { throw std::runtime_error("boom"); });
  Listen("good");
  ConnectAndAccept();
  Engine().listener.OnEngineMessage(R"(2["bad",{}])");
  Engine().listener.OnEngineMessage(R"(2["good",{}])");
  core_->Poll();
  EXPECT_EQ(calls_.back(), "good {}");
  EXPECT_TRUE(Logged("a handler for \"bad\" threw: boom"));
}

TEST_F(ClientCoreTest, DisconnectFromAHandlerDropsWhatIsStillQueued) {
  Make();
  core_->On("leave", [this](const std::string&) {
    calls_.push_back("leave");
    core_->Disconnect();
  });
  Listen("later");
  ConnectAndAccept();
  Engine().listener.OnEngineMessage(R"(2["leave",{}])");
  Engine().listener.OnEngineMessage(R"(2["later",{}])");
  core_->Poll();
  EXPECT_EQ(calls_, (std::vector<std::string>{"connect", "leave", "disconnect io client disconnect"}));
  EXPECT_EQ(Engine().sent.back(), "1") << "the server is told before the engine closes";
  EXPECT_TRUE(Engine().closed);
  EXPECT_FALSE(core_->IsConnected());
  EXPECT_FALSE(core_->Emit("later", "{}"));
}

TEST_F(ClientCoreTest, PollFromInsideAHandlerIsIgnored) {
  Make();
  int depth = 0;
  core_->On("nested", [&](const std::string&) {
    ++depth;
    core_->Poll();
  });
  ConnectAndAccept();
  Engine().listener.OnEngineMessage(R"(2["nested",{}])");
  Engine().listener.OnEngineMessage(R"(2["nested",{}])");
  core_->Poll();
  EXPECT_EQ(depth, 2);
  EXPECT_TRUE(Logged("called from inside a handler"));
}

TEST_F(ClientCoreTest, ReconnectsAfterADropAndSaysWhichAttemptWorked) {
  Make();
  ConnectAndAccept();
  Engine().listener.OnEngineClose("transport close");
  EXPECT_FALSE(core_->Emit("req_dice_update", "{}"));
  ASSERT_TRUE(PollUntil([&] { return engines_.size() == 2; }));
  EXPECT_EQ(calls_, (std::vector<std::string>{"connect", "disconnect transport close"}));
  EXPECT_FALSE(core_->IsConnected());

  Engine().listener.OnEngineClose("transport error");  // the first attempt fails too
  ASSERT_TRUE(PollUntil([&] { return engines_.size() == 3; }));
  Engine().Accept();
  core_->Poll();
  EXPECT_EQ(calls_, (std::vector<std::string>{"connect", "disconnect transport close", "reconnect 2", "connect"}));
  EXPECT_TRUE(core_->IsConnected());
  EXPECT_TRUE(Logged("connect error: transport error"));
}

TEST_F(ClientCoreTest, GivesUpAfterTheAttemptsRunOut) {
  Make([](ClientOptions& options) { options.reconnectionAttempts = 2; });
  core_->Connect();
  for (std::size_t made = 1; made <= 3; ++made) {
    ASSERT_TRUE(PollUntil([&] { return engines_.size() == made; }));
    Engine().listener.OnEngineClose("transport close");
  }
  ASSERT_TRUE(PollUntil([&] { return Logged("giving up after 2 attempts"); }));
  EXPECT_EQ(engines_.size(), 3u);
  core_->Connect();
  EXPECT_EQ(engines_.size(), 4u) << "Connect() starts afresh";
}

TEST_F(ClientCoreTest, AnAttemptThatDoesNotFinishInTimeIsAbortedAndRetried) {
  Make([](ClientOptions& options) { options.connectTimeoutMs = 20; });
  core_->Connect();
  ASSERT_TRUE(PollUntil([&] { return engines_.size() == 2; }));
  EXPECT_TRUE(engines_[0]->aborted);
  EXPECT_TRUE(Logged("timed out after 20 ms"));
  Engine().Accept();
  core_->Poll();
  EXPECT_EQ(calls_, (std::vector<std::string>{"reconnect 1", "connect"}));
}

TEST_F(ClientCoreTest, NoAutomaticRetryWhenTheServerRefusesOrEndsTheSession) {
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
    engines_.clear();
    calls_.clear();
    log_.clear();
    Make();
    core_->Connect();
    if (c.acceptFirst) {
      Engine().Accept();
    } else {
      Engine().listener.OnEngineOpen(EngineHandshake{"sid", {}, 25000, 20000, 0});
    }
    Engine().listener.OnEngineMessage(c.packet);
    core_->Poll();
    std::this_thread::sleep_for(10ms);
    core_->Poll();
    EXPECT_EQ(engines_.size(), 1u);
    EXPECT_EQ(calls_, c.calls);
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_TRUE(engines_[0]->aborted || engines_[0]->closed);
  }
}

TEST_F(ClientCoreTest, BadOptionsAreReportedAtConnect) {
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
    engines_.clear();
    log_.clear();
    Make(c.adjust);
    core_->Connect();
    EXPECT_TRUE(engines_.empty());
    EXPECT_TRUE(Logged(c.logged));
  }
}

}  // namespace
}  // namespace qp::socketio::internal
