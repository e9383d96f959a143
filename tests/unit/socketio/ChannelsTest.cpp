// The two channels over real loopback sockets, against a peer that breaks off at every point in turn:
// before it listens, on accepting, after reading the request, and after each byte of its answer. Each
// time the channel reports one clean error (or, once all of it came, success), calls nothing after that,
// and is freed with everything it held. Their deadlines run on a manual clock.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/websocket/error.hpp>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "platform/socketio/EngineIoCodec.h"
#include "platform/socketio/internal/Channels.h"
#include "platform/socketio/internal/Timers.h"
#include "support/ManualSocketClock.h"

namespace qp::socketio::internal {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;
using namespace std::chrono_literals;

// How the peer treats the connections it accepts.
struct Script {
  bool closeOnAccept = false;  // closes before reading anything
  bool silent = false;         // reads the request and never answers
  // Bytes of the answer written before the peer closes; all of them when empty.
  std::optional<std::size_t> cut;
  // After a whole answer: read the next request, close as soon as anything more arrives, close once the
  // client's WebSocket close frame arrives (as a server ends the closing handshake), or hold the
  // connection open and do nothing more.
  enum class Then { ReadNext, CloseOnData, CloseOnCloseFrame, Hold } then = Then::ReadNext;
};

// A server on a loopback port, in the test's I/O context, that reads a request up to its blank line and
// answers it by its script.
class LoopbackPeer {
 public:
  explicit LoopbackPeer(asio::io_context& io) : io_(io), acceptor_(io, {asio::ip::make_address("127.0.0.1"), 0}) {
    Accept();
  }
  // A port nothing listens on.
  static std::string ClosedPort(asio::io_context& io) {
    tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
    return std::to_string(probe.local_endpoint().port());
  }

  std::string port() const { return std::to_string(acceptor_.local_endpoint().port()); }

  Script script;
  std::function<std::string(const std::string& request)> answer;
  std::vector<std::string> requests;
  int connections = 0;

 private:
  struct Connection {
    explicit Connection(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    asio::streambuf in;
    std::string out;
    std::string frames;
  };

  void Accept() {
    auto connection = std::make_shared<Connection>(io_);
    acceptor_.async_accept(connection->socket, [this, connection](error_code ec) {
      if (ec) return;
      ++connections;
      if (script.closeOnAccept) {
        connection->socket.close();
      } else {
        Read(connection);
      }
      Accept();
    });
  }

  void Read(const std::shared_ptr<Connection>& c) {
    asio::async_read_until(c->socket, c->in, "\r\n\r\n", [this, c](error_code ec, std::size_t size) {
      if (ec) return c->socket.close();
      std::string request(asio::buffers_begin(c->in.data()), asio::buffers_begin(c->in.data()) + size);
      c->in.consume(size);
      requests.push_back(request);
      if (script.silent) return held_.push_back(c);
      c->out = answer(request);
      const bool cut = script.cut && *script.cut < c->out.size();
      if (cut) c->out.resize(*script.cut);
      asio::async_write(c->socket, asio::buffer(c->out), [this, c, cut](error_code writeEc, std::size_t) {
        if (writeEc || cut) return c->socket.close();
        switch (script.then) {
          case Script::Then::ReadNext:
            return Read(c);
          case Script::Then::CloseOnData:
            return c->socket.async_read_some(asio::buffer(scratch_), [c](error_code, std::size_t) { c->socket.close(); });
          case Script::Then::CloseOnCloseFrame:
            c->in.consume(c->in.size());
            return AwaitCloseFrame(c);
          case Script::Then::Hold:
            held_.push_back(c);
            return;
        }
      });
    });
  }

  // Reads the client's frames (small and masked) until one is a close frame.
  void AwaitCloseFrame(const std::shared_ptr<Connection>& c) {
    c->socket.async_read_some(asio::buffer(scratch_), [this, c](error_code ec, std::size_t size) {
      if (ec) return c->socket.close();
      c->frames.append(scratch_, size);
      while (c->frames.size() >= 2) {
        const auto length = static_cast<std::size_t>(static_cast<unsigned char>(c->frames[1]) & 0x7f);
        if (c->frames.size() < 6 + length) break;
        if ((static_cast<unsigned char>(c->frames[0]) & 0x0f) == 0x8) return c->socket.close();
        c->frames.erase(0, 6 + length);
      }
      AwaitCloseFrame(c);
    });
  }

  asio::io_context& io_;
  tcp::acceptor acceptor_;
  std::vector<std::shared_ptr<Connection>> held_;
  char scratch_[64] = {};
};

// The test's loop: I/O as it comes, and the deadlines due on the manual clock.
struct Loop {
  // Runs until `done` holds; a few seconds of real time at most, for the bytes to cross.
  bool Until(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      io.run_one_for(2ms);
      io.restart();
      timers.RunDue();
    }
    return true;
  }
  // Runs until nothing has happened for a while, so a second call back or a late close would be seen.
  void Settle() {
    for (int idle = 0; idle < 3;) {
      idle = io.run_one_for(300us) > 0 ? 0 : idle + 1;
      io.restart();
      timers.RunDue();
    }
  }

  asio::io_context io;
  test::ManualSocketClock clock;
  TimerQueue timers{clock.Function()};
};

ServerUrl Loopback(const std::string& port) { return ServerUrl{false, "127.0.0.1", port}; }

// ---- HTTP ---------------------------------------------------------------------------------------

const std::string kHttpAnswer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok";

struct Outcome {
  int calls = 0;
  error_code ec;
  HttpResponse response;
};

// Sends one GET on `channel` and waits for its one answer.
Outcome Exchange(Loop& loop, HttpChannel& channel, std::chrono::milliseconds timeout = 5000ms) {
  auto outcome = std::make_shared<Outcome>();
  channel.Send({false, "/socket.io/?EIO=4&transport=polling", "", {}}, timeout,
               [outcome](error_code ec, HttpResponse response) {
                 ++outcome->calls;
                 outcome->ec = ec;
                 outcome->response = std::move(response);
               });
  EXPECT_TRUE(loop.Until([&] { return outcome->calls > 0; }));
  loop.Settle();  // a second call would come now
  return *outcome;
}

TEST(HttpChannel, EveryFailurePointReportsOnceThenItSucceeds) {
  Loop loop;
  LoopbackPeer peer(loop.io);
  peer.answer = [](const std::string&) { return kHttpAnswer; };
  // Refused, closed on accepting, then closed after 0, 1, ... bytes of the answer; the last is all of it.
  const std::size_t whole = 2 + kHttpAnswer.size();
  for (std::size_t failAt = 0; failAt <= whole; ++failAt) {
    SCOPED_TRACE(failAt);
    const bool refused = failAt == 0;
    auto channel = MakeHttpChannel(loop.io, loop.timers, Loopback(refused ? LoopbackPeer::ClosedPort(loop.io) : peer.port()),
                                   nullptr, 1024);
    std::weak_ptr<HttpChannel> watched = channel;
    peer.script = {};
    peer.script.closeOnAccept = failAt == 1;
    if (failAt >= 2) peer.script.cut = failAt - 2;

    const Outcome outcome = Exchange(loop, *channel);
    ASSERT_EQ(outcome.calls, 1);
    if (failAt == whole) {
      ASSERT_FALSE(outcome.ec) << outcome.ec.message();
      EXPECT_EQ(outcome.response.body, "ok");
    } else {
      EXPECT_TRUE(outcome.ec);
      EXPECT_TRUE(outcome.response.body.empty());
      if (!refused) {
        // The same channel opens a new connection for the next request.
        peer.script = {};
        const Outcome again = Exchange(loop, *channel);
        ASSERT_EQ(again.calls, 1);
        EXPECT_FALSE(again.ec) << again.ec.message();
        EXPECT_EQ(again.response.body, "ok");
      }
    }
    channel->Close();
    channel.reset();
    loop.Settle();
    EXPECT_TRUE(watched.expired()) << "the channel outlives its owner";
  }
}

TEST(HttpChannel, ARequestWithoutAnswerTimesOutOnTheClock) {
  Loop loop;
  LoopbackPeer peer(loop.io);
  peer.answer = [](const std::string&) { return kHttpAnswer; };
  peer.script.silent = true;
  auto channel = MakeHttpChannel(loop.io, loop.timers, Loopback(peer.port()), nullptr, 1024);
  auto outcome = std::make_shared<Outcome>();
  channel->Send({false, "/", "", {}}, 3000ms, [outcome](error_code ec, HttpResponse) {
    ++outcome->calls;
    outcome->ec = ec;
  });
  ASSERT_TRUE(loop.Until([&] { return peer.requests.size() == 1; }));
  loop.clock.Advance(2999ms);
  loop.Settle();
  EXPECT_EQ(outcome->calls, 0);
  loop.clock.Advance(1ms);
  ASSERT_TRUE(loop.Until([&] { return outcome->calls > 0; }));
  loop.Settle();
  EXPECT_EQ(outcome->calls, 1);
  EXPECT_EQ(outcome->ec, boost::beast::error::timeout) << outcome->ec.message();

  peer.script.silent = false;
  const Outcome again = Exchange(loop, *channel);
  EXPECT_FALSE(again.ec) << again.ec.message();
  // An answered request's deadline is gone: an hour later the kept connection still serves.
  const int connections = peer.connections;
  loop.clock.Advance(1h);
  loop.Settle();
  EXPECT_FALSE(Exchange(loop, *channel).ec);
  EXPECT_EQ(peer.connections, connections);
  EXPECT_EQ(outcome->calls, 1);
}

TEST(HttpChannel, AKeptConnectionTheServerClosedMeanwhileIsRetriedOnANewOne) {
  Loop loop;
  LoopbackPeer peer(loop.io);
  peer.answer = [](const std::string&) { return kHttpAnswer; };
  peer.script.then = Script::Then::CloseOnData;  // the idle connection goes as soon as anything arrives
  auto channel = MakeHttpChannel(loop.io, loop.timers, Loopback(peer.port()), nullptr, 1024);
  ASSERT_FALSE(Exchange(loop, *channel).ec);
  peer.script = {};
  const Outcome second = Exchange(loop, *channel);
  EXPECT_EQ(second.calls, 1);
  EXPECT_FALSE(second.ec) << second.ec.message();
  EXPECT_EQ(peer.connections, 2);
}

// ---- WebSocket ----------------------------------------------------------------------------------

std::string AcceptKey(const std::string& request) {
  const std::string field = "Sec-WebSocket-Key: ";
  const auto at = request.find(field);
  if (at == std::string::npos) return {};
  const std::string key = request.substr(at + field.size(), request.find("\r\n", at) - at - field.size()) +
                          "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha1(), nullptr);
  return Base64Encode(std::string(reinterpret_cast<const char*>(digest), length));
}

std::string Upgrade(const std::string& request) {
  return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
         AcceptKey(request) + "\r\n\r\n";
}
// A text frame "hello", then a close frame (normal closure), both unmasked as a server sends them.
const std::string kFrames = std::string("\x81\x05hello", 7) + std::string("\x88\x02\x03\xe8", 4);

struct WsRecord {
  int opened = 0;
  error_code openError;
  std::vector<std::string> messages;
  int ended = 0;
  error_code endError;
};

// Opens `channel`, and once open reads and sends one message.
std::shared_ptr<WsRecord> Open(WebSocketChannel& channel, std::chrono::milliseconds timeout = 5000ms) {
  auto record = std::make_shared<WsRecord>();
  channel.Open("/socket.io/?EIO=4&transport=websocket", {}, timeout, [record, &channel](error_code ec) {
    ++record->opened;
    record->openError = ec;
    if (ec) return;
    channel.StartReading([record](std::string data, bool) { record->messages.push_back(std::move(data)); },
                         [record](error_code endEc) {
                           ++record->ended;
                           record->endError = endEc;
                         });
    channel.Send("2probe");
  });
  return record;
}

TEST(WebSocketChannel, EveryFailurePointReportsOnceThenItSucceeds) {
  Loop loop;
  LoopbackPeer peer(loop.io);
  std::size_t upgradeSize = 0;
  peer.answer = [&](const std::string& request) {
    upgradeSize = Upgrade(request).size();
    return Upgrade(request) + kFrames;
  };
  // Refused, closed on accepting, then closed after each byte of the upgrade and the frames; the last is
  // all of it, and the peer closes when our close frame comes back.
  const std::size_t whole = 2 + Upgrade("Sec-WebSocket-Key: x\r\n").size() + kFrames.size();
  for (std::size_t failAt = 0; failAt <= whole; ++failAt) {
    SCOPED_TRACE(failAt);
    const bool refused = failAt == 0;
    auto channel = MakeWebSocketChannel(loop.io, loop.timers,
                                        Loopback(refused ? LoopbackPeer::ClosedPort(loop.io) : peer.port()), nullptr,
                                        1024);
    std::weak_ptr<WebSocketChannel> watched = channel;
    peer.script = {};
    peer.script.closeOnAccept = failAt == 1;
    if (failAt >= 2 && failAt < whole) peer.script.cut = failAt - 2;
    if (failAt == whole) peer.script.then = Script::Then::CloseOnCloseFrame;

    const auto record = Open(*channel);
    ASSERT_TRUE(loop.Until([&] { return record->opened > 0 && (record->openError || record->ended > 0); }));
    loop.Settle();
    ASSERT_EQ(record->opened, 1);
    const std::size_t sent = failAt >= 2 ? failAt - 2 : 0;
    if (refused || failAt == 1 || sent < upgradeSize) {
      EXPECT_TRUE(record->openError) << "opened on " << sent << " bytes of the upgrade";
      EXPECT_EQ(record->ended, 0);
    } else {
      EXPECT_FALSE(record->openError) << record->openError.message();
      EXPECT_EQ(record->ended, 1) << "the end is reported once, whether the read or the write met it";
      const bool helloArrived = sent >= upgradeSize + 7 || failAt == whole;
      EXPECT_EQ(record->messages, helloArrived ? std::vector<std::string>{"hello"} : std::vector<std::string>{});
      if (failAt == whole) {
        EXPECT_EQ(record->endError, boost::beast::websocket::error::closed) << record->endError.message();
        EXPECT_STREQ(TransportFailureReason(record->endError), "transport close");
      }
    }
    channel.reset();
    loop.Settle();
    EXPECT_TRUE(watched.expired()) << "the channel outlives its owner";
  }
}

TEST(WebSocketChannel, AnUpgradeWithoutAnswerTimesOutOnTheClock) {
  Loop loop;
  LoopbackPeer peer(loop.io);
  peer.answer = Upgrade;
  peer.script.silent = true;
  auto channel = MakeWebSocketChannel(loop.io, loop.timers, Loopback(peer.port()), nullptr, 1024);
  const auto record = Open(*channel, 3000ms);
  ASSERT_TRUE(loop.Until([&] { return peer.requests.size() == 1; }));
  loop.clock.Advance(2999ms);
  loop.Settle();
  EXPECT_EQ(record->opened, 0);
  loop.clock.Advance(1ms);
  ASSERT_TRUE(loop.Until([&] { return record->opened > 0; }));
  EXPECT_EQ(record->openError, boost::beast::error::timeout) << record->openError.message();
}

TEST(WebSocketChannel, AClosingHandshakeThePeerNeverAnswersEndsOnTheClock) {
  Loop loop;
  LoopbackPeer peer(loop.io);
  peer.answer = Upgrade;
  peer.script.then = Script::Then::Hold;  // it never answers our close frame
  auto channel = MakeWebSocketChannel(loop.io, loop.timers, Loopback(peer.port()), nullptr, 1024);
  std::weak_ptr<WebSocketChannel> watched = channel;
  const auto record = Open(*channel, 3000ms);
  ASSERT_TRUE(loop.Until([&] { return record->opened > 0; }));
  ASSERT_FALSE(record->openError) << record->openError.message();
  channel->Close();
  channel.reset();
  loop.Settle();
  loop.clock.Advance(3000ms);
  ASSERT_TRUE(loop.Until([&] { return watched.expired(); })) << "the channel lives on after its close";
  EXPECT_LE(record->ended, 1);
}

// Abort() is the owner letting go at once: no call back after it, whatever was under way.
TEST(WebSocketChannel, NothingIsCalledAfterAbort) {
  Loop loop;
  LoopbackPeer peer(loop.io);
  peer.answer = Upgrade;
  peer.script.then = Script::Then::Hold;
  for (const bool openFirst : {false, true}) {
    SCOPED_TRACE(openFirst);
    auto channel = MakeWebSocketChannel(loop.io, loop.timers, Loopback(peer.port()), nullptr, 1024);
    std::weak_ptr<WebSocketChannel> watched = channel;
    const auto record = Open(*channel);
    if (openFirst) {
      ASSERT_TRUE(loop.Until([&] { return record->opened > 0; }));
    }
    const WsRecord before = *record;
    channel->Abort();
    channel.reset();
    loop.Settle();
    loop.clock.Advance(1h);
    loop.Settle();
    EXPECT_EQ(record->opened, before.opened);
    EXPECT_EQ(record->ended, 0);
    EXPECT_TRUE(watched.expired());
  }
}

}  // namespace
}  // namespace qp::socketio::internal
