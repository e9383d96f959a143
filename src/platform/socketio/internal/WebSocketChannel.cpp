#include <deque>
#include <optional>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/socketio/internal/Channels.h"
#include "platform/socketio/internal/Timers.h"
#include "platform/socketio/internal/TlsStreams.h"

namespace qp::socketio::internal {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using boost::system::error_code;

template <class Stream>
class BasicWebSocketChannel final : public WebSocketChannel,
                                    public std::enable_shared_from_this<BasicWebSocketChannel<Stream>> {
 public:
  BasicWebSocketChannel(asio::io_context& io, TimerQueue& timers, ServerUrl url, std::shared_ptr<asio::ssl::context> tls,
                        std::size_t messageLimit)
      : url_(std::move(url)), tls_(std::move(tls)), resolver_(io), ws_(MakeStream<Stream>(io, tls_.get())),
        deadline_(timers) {
    ws_.read_message_max(messageLimit);
  }

  void Open(std::string target, HeaderList headers, std::chrono::milliseconds timeout, Opened done) override {
    target_ = std::move(target);
    headers_ = std::move(headers);
    timeout_ = timeout;
    opened_ = std::move(done);
    StartDeadline();
    resolver_.async_resolve(url_.host, url_.port,
                            [self = this->shared_from_this()](error_code ec, asio::ip::tcp::resolver::results_type results) {
                              self->OnResolved(ec, std::move(results));
                            });
  }

  // Call it once, after Open has reported success: it starts an async_read, and Beast allows one
  // at a time.
  void StartReading(Received received, Ended ended) override {
    received_ = std::move(received);
    ended_ = std::move(ended);
    Read();
  }

  void Send(std::string text) override {
    if (aborted_ || closing_) return;
    writes_.push_back(std::move(text));
    if (!writing_) Write();
  }

  void Close() override {
    if (aborted_ || closing_) return;
    // Blocks later Sends. Texts already queued still go out, and the handler of the last write
    // sends the close frame.
    closing_ = true;
    if (!writing_) SendCloseFrame();
  }

  void Abort() override {
    aborted_ = true;
    opened_ = nullptr;
    received_ = nullptr;
    ended_ = nullptr;
    deadline_.Cancel();
    Interrupt();
  }

 private:
  // Whatever is in flight completes at once, with an error.
  void Interrupt() {
    resolver_.cancel();
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  // Bounds the opening, or the closing handshake: a peer that stops answering is cut off.
  void StartDeadline() {
    deadline_.ExpiresAfter(timeout_, [weak = this->weak_from_this()] {
      auto self = weak.lock();
      if (!self) return;
      self->timedOut_ = true;
      self->Interrupt();
    });
  }

  void OnResolved(error_code ec, asio::ip::tcp::resolver::results_type results) {
    if (aborted_) return;
    if (ec || timedOut_) return FinishOpen(ec);
    beast::get_lowest_layer(ws_).async_connect(
        results, [self = this->shared_from_this()](error_code connectEc, const asio::ip::tcp::endpoint&) {
          if (self->aborted_) return;
          if (connectEc || self->timedOut_) return self->FinishOpen(connectEc);
          AsyncClientHandshake(self->ws_.next_layer(), self->url_.host,
                               [self](error_code tlsEc) { self->OnStreamReady(tlsEc); });
        });
  }

  void OnStreamReady(error_code ec) {
    if (aborted_) return;
    if (ec || timedOut_) return FinishOpen(ec);
    // Beast keeps no time of its own: the deadline bounds the upgrade, and once open the Engine.IO
    // heartbeat watches the connection.
    websocket::stream_base::timeout limits{};
    limits.handshake_timeout = websocket::stream_base::none();
    limits.idle_timeout = websocket::stream_base::none();
    limits.keep_alive_pings = false;
    ws_.set_option(limits);
    ws_.set_option(websocket::stream_base::decorator([headers = headers_](websocket::request_type& request) {
      request.set(beast::http::field::user_agent, "Quillop");
      for (const auto& [name, value] : headers) request.set(name, value);
    }));
    ws_.async_handshake(HostHeader(url_), target_,
                        [self = this->shared_from_this()](error_code handshakeEc) {
                          if (self->aborted_) return;
                          self->FinishOpen(handshakeEc);
                        });
  }

  void FinishOpen(error_code ec) {
    deadline_.Cancel();
    if (timedOut_) ec = beast::error::timeout;
    auto done = std::move(opened_);
    opened_ = nullptr;
    if (done) done(ec);
  }

  void Read() {
    // The next read starts only from this handler, so received_ gets the messages one at a time
    // and in order.
    ws_.async_read(readBuffer_, [self = this->shared_from_this()](error_code ec, std::size_t) {
      if (self->aborted_) return;
      if (ec) return self->End(ec);
      // Copied out and consumed before the callback, since the next read appends to the same
      // buffer.
      std::string data = beast::buffers_to_string(self->readBuffer_.data());
      self->readBuffer_.consume(self->readBuffer_.size());
      const bool binary = !self->ws_.got_text();
      if (self->received_) self->received_(std::move(data), binary);
      // The owner may have aborted us from inside that call.
      if (!self->aborted_) self->Read();
    });
  }

  void Write() {
    writing_ = true;
    ws_.text(true);
    // The buffer only points at the front string, so that string must stay queued until the write
    // is done. Send may push_back meanwhile: a deque does not move its elements for that.
    ws_.async_write(asio::buffer(writes_.front()), [self = this->shared_from_this()](error_code ec, std::size_t) {
      self->writing_ = false;
      if (self->aborted_) return;
      if (ec) return self->End(ec);
      self->writes_.pop_front();
      // If Close comes while the first of two texts is being written, the second is written next
      // and the close frame follows it.
      if (!self->writes_.empty()) {
        self->Write();
      } else if (self->closing_) {
        self->SendCloseFrame();
      }
    });
  }

  void SendCloseFrame() {
    StartDeadline();
    ws_.async_close(websocket::close_code::normal, [self = this->shared_from_this()](error_code) {
      error_code ignored;
      beast::get_lowest_layer(self->ws_).socket().close(ignored);
    });
  }

  // A broken connection can fail both the pending read and the pending write; the first to get
  // here takes ended_, the second finds it empty.
  void End(error_code ec) {
    auto ended = std::move(ended_);
    ended_ = nullptr;
    received_ = nullptr;
    if (ended) ended(ec);
  }

  ServerUrl url_;
  std::shared_ptr<asio::ssl::context> tls_;
  asio::ip::tcp::resolver resolver_;
  // No permessage-deflate (the server does not enable it by default, and game events are small); this
  // also keeps Beast's zlib out of the build, which halves the compile time of this file.
  websocket::stream<Stream, /*deflateSupported=*/false> ws_;
  std::string target_;
  HeaderList headers_;
  std::chrono::milliseconds timeout_{0};
  Opened opened_;
  Received received_;
  Ended ended_;
  beast::flat_buffer readBuffer_;
  std::deque<std::string> writes_;
  Timer deadline_;
  bool writing_ = false;
  bool closing_ = false;
  bool timedOut_ = false;
  bool aborted_ = false;
};

}  // namespace

std::shared_ptr<WebSocketChannel> MakeWebSocketChannel(asio::io_context& io, TimerQueue& timers, const ServerUrl& url,
                                                       std::shared_ptr<asio::ssl::context> tls,
                                                       std::size_t messageLimit) {
  if (url.secure) {
    return std::make_shared<BasicWebSocketChannel<TlsStream>>(io, timers, url, std::move(tls), messageLimit);
  }
  return std::make_shared<BasicWebSocketChannel<PlainStream>>(io, timers, url, nullptr, messageLimit);
}

// Sorts failures by whether the connection went away: a reset or a WebSocket close gives
// "transport close", a time-out or a failed certificate check "transport error".
const char* TransportFailureReason(const error_code& ec) {
  if (ec == asio::error::eof || ec == asio::error::connection_reset || ec == asio::error::connection_aborted ||
      ec == asio::error::broken_pipe || ec == asio::error::connection_refused || ec == websocket::error::closed ||
      ec == beast::http::error::end_of_stream || ec == asio::ssl::error::stream_truncated) {
    return "transport close";
  }
  return "transport error";
}

}  // namespace qp::socketio::internal
