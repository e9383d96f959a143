#include <optional>
#include <type_traits>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>

#include "platform/socketio/internal/Channels.h"
#include "platform/socketio/internal/HttpExchange.h"
#include "platform/socketio/internal/Timers.h"
#include "platform/socketio/internal/TlsStreams.h"

namespace qp::socketio::internal {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using boost::system::error_code;

// The server closed a kept-alive connection before our request reached it: safe to send it again.
bool IsStaleConnection(const error_code& ec) {
  return ec == http::error::end_of_stream || ec == asio::error::connection_reset ||
         ec == asio::error::broken_pipe || ec == asio::error::eof;
}

template <class Stream>
class BasicHttpChannel final : public HttpChannel, public std::enable_shared_from_this<BasicHttpChannel<Stream>> {
 public:
  BasicHttpChannel(asio::io_context& io, TimerQueue& timers, ServerUrl url, std::shared_ptr<asio::ssl::context> tls,
                   std::size_t bodyLimit)
      : io_(io), url_(std::move(url)), host_(HostHeader(url_)), tls_(std::move(tls)), bodyLimit_(bodyLimit),
        resolver_(io), deadline_(timers) {}

  void Send(HttpRequest request, std::chrono::milliseconds timeout, Done done) override {
    request_ = MakeBeastRequest(request, host_);
    done_ = std::move(done);
    retried_ = false;
    timedOut_ = false;
    if (closed_) return Finish(asio::error::operation_aborted);
    deadline_.ExpiresAfter(timeout, [weak = this->weak_from_this()] {
      if (auto self = weak.lock()) self->TimedOut();
    });
    if (stream_ && open_) {
      Exchange(/*reused=*/true);
    } else {
      Connect();
    }
  }

  void Close() override {
    closed_ = true;
    deadline_.Cancel();
    Interrupt();
  }

 private:
  // Whatever is in flight completes at once, with an error.
  void Interrupt() {
    open_ = false;
    resolver_.cancel();
    if (stream_) {
      error_code ignored;
      beast::get_lowest_layer(*stream_).socket().close(ignored);
    }
  }

  // Closed, or out of time: a step that completes now goes no further.
  bool Stopped() const { return closed_ || timedOut_; }

  void TimedOut() {
    timedOut_ = true;
    Interrupt();
  }

  void Connect() {
    open_ = false;
    // Bytes left over from the old connection would be read as the start of the next response.
    buffer_.clear();
    stream_.reset();
    stream_.emplace(MakeStream<Stream>(io_, tls_.get()));
    resolver_.async_resolve(url_.host, url_.port,
                            [self = this->shared_from_this()](error_code ec, asio::ip::tcp::resolver::results_type results) {
                              self->OnResolved(ec, std::move(results));
                            });
  }

  void OnResolved(error_code ec, asio::ip::tcp::resolver::results_type results) {
    if (Stopped()) return Finish(asio::error::operation_aborted);
    if (ec) return Finish(ec);
    beast::get_lowest_layer(*stream_).async_connect(
        results, [self = this->shared_from_this()](error_code connectEc, const asio::ip::tcp::endpoint&) {
          if (self->Stopped()) return self->Finish(asio::error::operation_aborted);
          if (connectEc) return self->Finish(connectEc);
          AsyncClientHandshake(*self->stream_, self->url_.host, [self](error_code handshakeEc) {
            if (self->Stopped()) return self->Finish(asio::error::operation_aborted);
            if (handshakeEc) return self->Finish(handshakeEc);
            self->open_ = true;
            self->Exchange(/*reused=*/false);
          });
        });
  }

  void Exchange(bool reused) {
    AsyncHttpExchange(*stream_, buffer_, request_, bodyLimit_,
                      [self = this->shared_from_this(), reused](error_code ec, HttpResponse response) {
                        self->OnExchanged(ec, std::move(response), reused);
                      });
  }

  void OnExchanged(error_code ec, HttpResponse response, bool reused) {
    if (Stopped()) return Finish(asio::error::operation_aborted);
    if (ec) {
      open_ = false;
      if (reused && !retried_ && !timedOut_ && IsStaleConnection(ec)) {
        retried_ = true;
        return Connect();
      }
      return Finish(ec);
    }
    if (!response.keepAlive) open_ = false;
    Finish(error_code{}, std::move(response));
  }

  void Finish(error_code ec, HttpResponse response = {}) {
    deadline_.Cancel();
    if (ec && timedOut_) ec = beast::error::timeout;
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(ec, std::move(response));
  }

  asio::io_context& io_;
  ServerUrl url_;
  std::string host_;
  std::shared_ptr<asio::ssl::context> tls_;
  std::size_t bodyLimit_;
  asio::ip::tcp::resolver resolver_;
  std::optional<Stream> stream_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  Timer deadline_;
  Done done_;
  bool open_ = false;
  bool retried_ = false;
  bool timedOut_ = false;
  bool closed_ = false;
};

}  // namespace

std::shared_ptr<HttpChannel> MakeHttpChannel(asio::io_context& io, TimerQueue& timers, const ServerUrl& url,
                                             std::shared_ptr<asio::ssl::context> tls, std::size_t bodyLimit) {
  if (url.secure) return std::make_shared<BasicHttpChannel<TlsStream>>(io, timers, url, std::move(tls), bodyLimit);
  return std::make_shared<BasicHttpChannel<PlainStream>>(io, timers, url, nullptr, bodyLimit);
}

}  // namespace qp::socketio::internal
