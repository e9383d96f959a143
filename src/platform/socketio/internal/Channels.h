#pragma once

// The two ways the engine moves bytes: a persistent HTTP/1.1 connection for long-polling requests and
// a WebSocket. They know nothing of Engine.IO; Beast stays inside their .cpp files.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/system/error_code.hpp>

#include "platform/socketio/ServerUrl.h"

namespace boost::asio {
class io_context;
namespace ssl {
class context;
}
}  // namespace boost::asio

namespace qp::socketio::internal {

class TimerQueue;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  bool post = false;
  std::string target;
  std::string body;
  HeaderList headers;
};

struct HttpResponse {
  unsigned status = 0;
  std::string body;
  std::vector<std::string> setCookies;
  bool keepAlive = false;
};

// One HTTP/1.1 connection, opened on first use and again after the server closes it; one request at a
// time. A request on a reused connection that the server had closed meanwhile is retried once on a new
// one (nothing of it reached the server).
class HttpChannel {
 public:
  using Done = std::function<void(boost::system::error_code, HttpResponse)>;
  virtual ~HttpChannel() = default;
  // `timeout` bounds connecting, sending and the whole wait for the answer (on the client's clock); when
  // it runs out, `done` gets boost::beast::error::timeout.
  virtual void Send(HttpRequest request, std::chrono::milliseconds timeout, Done done) = 0;
  // Cancels what is in flight (its callback still runs, with an error) and closes the connection.
  virtual void Close() = 0;
};

// `timers` must outlive the channel.
std::shared_ptr<HttpChannel> MakeHttpChannel(boost::asio::io_context& io, TimerQueue& timers, const ServerUrl& url,
                                             std::shared_ptr<boost::asio::ssl::context> tls, std::size_t bodyLimit);

// One WebSocket connection. Messages are sent in order, one write at a time.
class WebSocketChannel {
 public:
  using Opened = std::function<void(boost::system::error_code)>;
  using Received = std::function<void(std::string data, bool binary)>;
  using Ended = std::function<void(boost::system::error_code)>;
  virtual ~WebSocketChannel() = default;
  // Connects and performs the upgrade within `timeout` (boost::beast::error::timeout when it runs out).
  virtual void Open(std::string target, HeaderList headers, std::chrono::milliseconds timeout, Opened done) = 0;
  // Reads message after message until the connection ends, which `ended` reports once (also for a
  // failed write).
  virtual void StartReading(Received received, Ended ended) = 0;
  virtual void Send(std::string text) = 0;
  // Sends what is queued, then a close frame; the connection ends by itself after that, at the latest
  // the open's `timeout` later.
  virtual void Close() = 0;
  // Ends the connection at once; no callback after this.
  virtual void Abort() = 0;
};

std::shared_ptr<WebSocketChannel> MakeWebSocketChannel(boost::asio::io_context& io, TimerQueue& timers,
                                                       const ServerUrl& url,
                                                       std::shared_ptr<boost::asio::ssl::context> tls,
                                                       std::size_t messageLimit);

// "transport close" when the peer ended the connection (closed, reset, end of stream), otherwise
// "transport error".
const char* TransportFailureReason(const boost::system::error_code& ec);

}  // namespace qp::socketio::internal
