// One Engine.IO session over scripted channels, on a manual clock: its sequencing from the handshake
// through polling, the upgrade and the WebSocket to the goodbye, failed at every step in turn; and its
// heartbeat, probe and goodbye deadlines stepped on the clock.

#include "platform/socketio/internal/EngineSession.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include "platform/socketio/internal/Timers.h"
#include "support/ManualSocketClock.h"

namespace qp::socketio::internal {
namespace {

using namespace std::chrono_literals;
using boost::system::error_code;

const error_code kBroken = boost::asio::error::connection_reset;

// The channels' calls back come later, from the I/O context, as the real ones' do.
struct ScriptedHttp final : HttpChannel {
  explicit ScriptedHttp(boost::asio::io_context& context) : io(context) {}
  void Send(HttpRequest request, std::chrono::milliseconds, Done done) override {
    requests.push_back(request);
    pending.push_back(std::move(done));
  }
  void Close() override {
    closed = true;
    while (!pending.empty()) Complete(boost::asio::error::operation_aborted, {});
  }
  void Complete(error_code ec, HttpResponse response) {
    boost::asio::post(io, [done = std::move(pending.front()), ec, response = std::move(response)]() mutable {
      done(ec, std::move(response));
    });
    pending.pop_front();
  }

  boost::asio::io_context& io;
  std::vector<HttpRequest> requests;
  std::deque<Done> pending;
  bool closed = false;
};

struct ScriptedWebSocket final : WebSocketChannel {
  explicit ScriptedWebSocket(boost::asio::io_context& context) : io(context) {}
  void Open(std::string, HeaderList, std::chrono::milliseconds, Opened done) override { opened = std::move(done); }
  void StartReading(Received r, Ended e) override {
    received = std::move(r);
    ended = std::move(e);
  }
  void Send(std::string text) override { sent.push_back(std::move(text)); }
  void Close() override {
    closed = true;
    End(boost::asio::error::eof);  // the close handshake done
  }
  void Abort() override {
    aborted = true;
    opened = nullptr;
    received = nullptr;
    ended = nullptr;
  }
  void End(error_code ec) {
    if (!ended) return;
    boost::asio::post(io, [done = std::move(ended), ec] { done(ec); });
    ended = nullptr;
    received = nullptr;
  }

  boost::asio::io_context& io;
  Opened opened;
  Received received;
  Ended ended;
  std::vector<std::string> sent;
  bool closed = false;
  bool aborted = false;
};

struct Recorder final : EngineListener {
  void OnEngineOpen(const EngineHandshake&) override { calls.push_back("open"); }
  void OnEngineMessage(std::string_view text) override { calls.push_back("message " + std::string(text)); }
  void OnEngineBinary(std::string_view) override { calls.push_back("binary"); }
  void OnEngineUpgrade() override { calls.push_back("upgrade"); }
  void OnEngineClose(std::string_view reason) override { calls.push_back("close " + std::string(reason)); }
  void OnEngineLog(std::string_view line) override { log.push_back(std::string(line)); }

  std::size_t Closes() const {
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("close", 0) == 0; }));
  }
  bool Logged(const std::string& fragment) const {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
  }

  std::vector<std::string> calls;
  std::vector<std::string> log;
};

const char* kHandshake =
    R"(0{"sid":"abc","upgrades":["websocket"],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})";

// A session, its scripted channels and its clock.
struct ScriptedSession {
  ScriptedSession() {
    settings_.url = *ParseServerUrl("http://127.0.0.1:4321").value;
    settings_.path = "/socket.io/";
    settings_.transports = {"polling", "websocket"};
    settings_.connectTimeout = 20000ms;
    settings_.maxIncomingBytes = 1 << 20;
    settings_.cookies = std::make_shared<CookieJar>();
  }

  void Open() {
    ChannelFactory channels{[this] {
                              auto http = std::make_shared<ScriptedHttp>(io_);
                              https_.push_back(http);
                              return http;
                            },
                            [this] {
                              auto ws = std::make_shared<ScriptedWebSocket>(io_);
                              sockets_.push_back(ws);
                              return ws;
                            }};
    session_ = MakeEngineSession(timers_, settings_, std::move(channels), listener_);
    watched_ = session_;
    session_->Open();
  }

  // Runs what the channels answered, then the deadlines due, then what those started.
  void Settle() {
    io_.restart();
    io_.poll();
    timers_.RunDue();
    io_.restart();
    io_.poll();
  }
  void After(std::chrono::milliseconds span) {
    clock_.Advance(span);
    Settle();
  }

  // The channel with a GET (or a POST) waiting for its answer.
  ScriptedHttp* Waiting(bool post) {
    for (const auto& weak : https_) {
      auto http = weak.lock();
      if (http && !http->pending.empty() && http->requests.back().post == post) return http.get();
    }
    return nullptr;
  }
  // The server answers the waiting GET (or POST) with `body`; or the channel breaks under it.
  void Answer(bool post, const std::string& body, bool fail = false) {
    ScriptedHttp* http = Waiting(post);
    ASSERT_NE(http, nullptr) << (post ? "no POST" : "no GET") << " waiting";
    HttpResponse response;
    if (!fail) {
      response.status = 200;
      response.body = body;
      response.keepAlive = true;
    }
    http->Complete(fail ? kBroken : error_code{}, std::move(response));
    Settle();
  }
  // The WebSocket made i-th (the probe that becomes the session's WebSocket is the first).
  std::shared_ptr<ScriptedWebSocket> Socket(std::size_t i) {
    return i < sockets_.size() ? sockets_[i].lock() : nullptr;
  }
  // The server sends `text` on the WebSocket; or it breaks.
  void Receive(std::size_t socket, const std::string& text, bool fail = false) {
    auto ws = Socket(socket);
    ASSERT_TRUE(ws && ws->received) << "nothing reads WebSocket " << socket;
    if (fail) {
      ws->End(kBroken);
    } else {
      ws->received(text, false);
    }
    Settle();
  }
  // Opens the polling session as far as the server's first message.
  void OpenPolling() {
    Open();
    Answer(false, kHandshake);
    ASSERT_EQ(listener_.calls, std::vector<std::string>{"open"});
  }

  // Everything the session made is gone once its owner lets go and what was pending has run.
  void ExpectNothingLeft() {
    session_.reset();
    After(1h);
    EXPECT_TRUE(watched_.expired()) << "the session outlives its owner";
    for (const auto& http : https_) EXPECT_TRUE(http.expired()) << "an HTTP channel outlives the session";
    for (const auto& ws : sockets_) EXPECT_TRUE(ws.expired()) << "a WebSocket outlives the session";
  }

  boost::asio::io_context io_;
  test::ManualSocketClock clock_;
  TimerQueue timers_{clock_.Function()};
  EngineSettings settings_;
  Recorder listener_;
  std::shared_ptr<EngineConnection> session_;
  std::weak_ptr<EngineConnection> watched_;
  std::vector<std::weak_ptr<ScriptedHttp>> https_;
  std::vector<std::weak_ptr<ScriptedWebSocket>> sockets_;
};

// A session's life step by step, each run as the server answers it, or failed by its channel.
struct Step {
  const char* name;
  bool probe;  // a step of the upgrade probe: its failure leaves the session on polling, not closed
  std::function<void(ScriptedSession&, bool fail)> run;
};

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"handshake", false, [](ScriptedSession& t, bool fail) { t.Answer(false, kHandshake, fail); }},
      {"send", false,
       [](ScriptedSession& t, bool fail) {
         t.session_->Send("0");
         t.Answer(true, "ok", fail);
       }},
      {"poll", false, [](ScriptedSession& t, bool fail) { t.Answer(false, R"(40{"sid":"s"})", fail); }},
      {"probe opens", true,
       [](ScriptedSession& t, bool fail) {
         auto probe = t.Socket(0);
         ASSERT_TRUE(probe && probe->opened) << "no probe opening";
         auto opened = std::move(probe->opened);
         opened(fail ? kBroken : error_code{});
         t.Settle();
         if (!fail) {
           EXPECT_EQ(probe->sent, std::vector<std::string>{"2probe"});
         }
       }},
      {"probe answered", true, [](ScriptedSession& t, bool fail) { t.Receive(0, "3probe", fail); }},
      {"upgrade", false,
       [](ScriptedSession& t, bool fail) {
         // The GET still out is answered with a noop; then the session carries on over its WebSocket.
         t.Answer(false, "6", fail);
         if (!fail) {
           EXPECT_EQ(t.Socket(0)->sent.back(), "5");
         }
       }},
      {"ping", false,
       [](ScriptedSession& t, bool fail) {
         t.Receive(0, "2", fail);
         if (!fail) {
           EXPECT_EQ(t.Socket(0)->sent.back(), "3") << "a ping is answered on the WebSocket";
         }
       }},
      {"message", false, [](ScriptedSession& t, bool fail) { t.Receive(0, R"(42["e",1])", fail); }},
  };
  return steps;
}

TEST(EngineSession, AHandshakeUpgradeAndGoodbyeInOrder) {
  ScriptedSession t;
  t.Open();
  for (const Step& step : Steps()) {
    SCOPED_TRACE(step.name);
    step.run(t, /*fail=*/false);
  }
  EXPECT_EQ(t.listener_.calls, (std::vector<std::string>{"open", R"(message 0{"sid":"s"})", "upgrade",
                                                       R"(message 2["e",1])"}));
  EXPECT_EQ(t.session_->TransportName(), "websocket");
  EXPECT_EQ(t.Waiting(false), nullptr) << "no polling once upgraded";
  t.session_->Send(R"(2["bye"])");
  auto ws = t.Socket(0);
  EXPECT_EQ(ws->sent.back(), R"(42["bye"])");
  t.session_->Close();
  EXPECT_TRUE(ws->closed) << "the WebSocket says goodbye with a close frame";
  ws.reset();
  t.ExpectNothingLeft();
  EXPECT_EQ(t.listener_.Closes(), 0u) << "silent once its owner closed it";
}

// Every step failed in turn: the session reports one close (or, when the probe fails, stays on
// polling and says nothing), then is silent, and leaves nothing behind.
TEST(EngineSession, EveryFailurePointClosesOnceOrStaysOnPolling) {
  for (std::size_t failAt = 0; failAt < Steps().size(); ++failAt) {
    const Step& failing = Steps()[failAt];
    SCOPED_TRACE(failing.name);
    ScriptedSession t;
    t.Open();
    for (std::size_t i = 0; i < failAt; ++i) Steps()[i].run(t, /*fail=*/false);
    failing.run(t, /*fail=*/true);
    const std::vector<std::string> callsAfterFailure = t.listener_.calls;
    if (failing.probe) {
      EXPECT_EQ(t.listener_.Closes(), 0u);
      EXPECT_TRUE(t.listener_.Logged("staying on long-polling"));
      EXPECT_EQ(t.session_->TransportName(), "polling");
      // Polling carries on as if nothing had happened.
      ASSERT_NE(t.Waiting(false), nullptr) << "polling stopped";
      t.Answer(false, R"(42["still","here"])");
      EXPECT_EQ(t.listener_.calls.back(), R"(message 2["still","here"])");
      t.session_->Close();
    } else {
      ASSERT_EQ(t.listener_.Closes(), 1u);
      EXPECT_EQ(t.listener_.calls.back(), "close transport close");
      // Nothing more from it, whatever its channels still do.
      t.After(1h);
      EXPECT_EQ(t.listener_.calls, callsAfterFailure);
    }
    t.ExpectNothingLeft();
  }
}

TEST(EngineSession, NoPingForTheIntervalAndTimeOutIsAPingTimeout) {
  ScriptedSession t;
  t.OpenPolling();
  t.After(44999ms);
  EXPECT_EQ(t.listener_.Closes(), 0u);
  t.Answer(false, "2");  // a ping
  ASSERT_NE(t.Waiting(true), nullptr);
  EXPECT_EQ(t.Waiting(true)->requests.back().body, "3") << "answered with a pong";
  t.Answer(true, "ok");
  t.After(44999ms);
  EXPECT_EQ(t.listener_.Closes(), 0u) << "the ping started the wait again";
  t.After(1ms);
  EXPECT_EQ(t.listener_.calls.back(), "close ping timeout");
  EXPECT_TRUE(t.listener_.Logged("no ping from the server for 45000 ms"));
  t.ExpectNothingLeft();
}

TEST(EngineSession, AProbeWithoutAnswerIsGivenUpAfterTheConnectTimeout) {
  ScriptedSession t;
  t.OpenPolling();
  auto probe = t.Socket(0);
  ASSERT_TRUE(probe && probe->opened);
  t.After(19999ms);
  EXPECT_FALSE(probe->aborted);
  t.After(1ms);
  EXPECT_TRUE(probe->aborted);
  EXPECT_TRUE(t.listener_.Logged("websocket failed (no answer in time); staying on long-polling"));
  probe.reset();
  t.Answer(false, R"(42["after"])");
  EXPECT_EQ(t.listener_.calls.back(), R"(message 2["after"])");
  EXPECT_EQ(t.listener_.Closes(), 0u);
  t.session_->Close();
  t.ExpectNothingLeft();
}

TEST(EngineSession, AGoodbyeTheServerNeverTakesEndsAfterASecond) {
  ScriptedSession t;
  t.OpenPolling();
  t.session_->Send("1");  // the Socket.IO goodbye, in flight when the owner closes
  t.session_->Close();
  ASSERT_NE(t.Waiting(true), nullptr);
  EXPECT_EQ(t.Waiting(true)->requests.back().body, "41");
  t.Answer(true, "ok");
  ScriptedHttp* post = t.Waiting(true);
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->requests.back().body, "1") << "then the Engine.IO goodbye";
  t.After(999ms);
  EXPECT_FALSE(post->closed) << "still waiting for the POST";
  t.After(1ms);
  EXPECT_EQ(t.Waiting(true), nullptr) << "given up";
  EXPECT_EQ(t.listener_.Closes(), 0u);
  t.ExpectNothingLeft();
}

}  // namespace
}  // namespace qp::socketio::internal
