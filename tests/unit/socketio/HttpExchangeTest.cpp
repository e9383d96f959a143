// The request/response step of the polling transport over Beast's in-memory stream, failing it on
// purpose at every read and write in turn.

#include "platform/socketio/internal/HttpExchange.h"

#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <gtest/gtest.h>

namespace qp::socketio::internal {
namespace {

namespace beast = boost::beast;
using boost::system::error_code;

struct Outcome {
  int calls = 0;
  error_code ec;
  HttpResponse response;
};

// Runs one exchange of `request` against a peer that answers `answer` (and then closes when `close`).
Outcome Exchange(const HttpRequest& request, const std::string& answer, std::size_t bodyLimit,
                 beast::test::fail_count* failures = nullptr, std::string* sent = nullptr, bool close = false) {
  boost::asio::io_context io;
  beast::test::stream client = failures ? beast::test::stream(io, *failures) : beast::test::stream(io);
  beast::test::stream server(io);
  client.connect(server);
  client.append(answer);
  if (close) server.close();
  beast::flat_buffer buffer;
  Outcome outcome;
  AsyncHttpExchange(client, buffer, MakeBeastRequest(request, "127.0.0.1:4321"), bodyLimit,
                    [&](error_code ec, HttpResponse response) {
                      ++outcome.calls;
                      outcome.ec = ec;
                      outcome.response = std::move(response);
                    });
  io.run();
  if (sent) *sent = std::string(server.str());
  return outcome;
}

const HttpRequest kPost{true, "/socket.io/?EIO=4&transport=polling&sid=abc", "42[\"a\"]\x1e" "3",
                        {{"Cookie", "io=abc"}, {"X-Game", "quillop"}}};
const std::string kOk =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nSet-Cookie: io=abc; Path=/\r\nSet-Cookie: lb=7\r\n"
    "Content-Length: 2\r\n\r\nok";

TEST(HttpExchange, SendsTheRequestAndReadsTheAnswer) {
  std::string sent;
  const Outcome outcome = Exchange(kPost, kOk, 1000, nullptr, &sent);
  ASSERT_EQ(outcome.calls, 1);
  ASSERT_FALSE(outcome.ec) << outcome.ec.message();
  EXPECT_EQ(outcome.response.status, 200u);
  EXPECT_EQ(outcome.response.body, "ok");
  EXPECT_TRUE(outcome.response.keepAlive);
  EXPECT_EQ(outcome.response.setCookies, (std::vector<std::string>{"io=abc; Path=/", "lb=7"}));

  EXPECT_EQ(sent.rfind("POST /socket.io/?EIO=4&transport=polling&sid=abc HTTP/1.1\r\n", 0), 0u) << sent;
  for (const char* line : {"Host: 127.0.0.1:4321\r\n", "Cookie: io=abc\r\n", "X-Game: quillop\r\n",
                           "Content-Type: text/plain;charset=UTF-8\r\n", "Content-Length: 9\r\n"}) {
    EXPECT_NE(sent.find(line), std::string::npos) << line << " missing from\n" << sent;
  }
  EXPECT_EQ(sent.substr(sent.size() - 9), "42[\"a\"]\x1e" "3");
}

TEST(HttpExchange, EveryFailurePointReportsOnceThenItSucceeds) {
  bool succeeded = false;
  for (std::size_t failAt = 0; failAt < 64 && !succeeded; ++failAt) {
    SCOPED_TRACE(failAt);
    beast::test::fail_count failures(failAt);
    const Outcome outcome = Exchange(kPost, kOk, 1000, &failures);
    ASSERT_EQ(outcome.calls, 1);
    if (outcome.ec) {
      EXPECT_EQ(outcome.ec, beast::test::error::test_failure) << outcome.ec.message();
      EXPECT_TRUE(outcome.response.body.empty());
    } else {
      EXPECT_EQ(outcome.response.body, "ok");
      succeeded = true;
    }
  }
  EXPECT_TRUE(succeeded);
}

TEST(HttpExchange, BadAnswersFailTheExchange) {
  const struct {
    const char* name;
    std::string answer;
    bool peerCloses;
    error_code expected;
  } cases[] = {
      {"declared body over the limit", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n0123456789a", false,
       http::error::body_limit},
      {"chunked body over the limit",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n5\r\n6789a\r\n0\r\n\r\n", false,
       http::error::body_limit},
      {"closed before an answer", "", true, http::error::end_of_stream},
      {"closed mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nok", true, http::error::partial_message},
      {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, http::error::bad_version},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Exchange(kPost, c.answer, 10, nullptr, nullptr, c.peerCloses);
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.ec, c.expected) << outcome.ec.message();
  }
}

TEST(HttpExchange, AGetHasNoBody) {
  std::string sent;
  const Outcome outcome = Exchange({false, "/socket.io/?EIO=4&transport=polling", "", {}},
                                   "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 1\r\n\r\n6", 100, nullptr,
                                   &sent);
  ASSERT_FALSE(outcome.ec) << outcome.ec.message();
  EXPECT_EQ(outcome.response.body, "6");
  EXPECT_FALSE(outcome.response.keepAlive);
  EXPECT_EQ(sent.rfind("GET /socket.io/?EIO=4&transport=polling HTTP/1.1\r\n", 0), 0u) << sent;
  EXPECT_EQ(sent.find("Content-Type"), std::string::npos) << sent;
}

}  // namespace
}  // namespace qp::socketio::internal
