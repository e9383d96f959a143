#include "platform/socketio/WebSocket.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include "platform/socketio/internal/Channels.h"
#include "platform/socketio/internal/EngineSession.h"
#include "platform/socketio/internal/Timers.h"

namespace qp::socketio {

struct WebSocket::Parts {
  explicit Parts(ClientClock clock) : timers(std::move(clock)) {}
  // The queue goes after the context, whose pending handlers may still hold the channel.
  internal::TimerQueue timers;
  boost::asio::io_context io;
  std::shared_ptr<internal::WebSocketChannel> channel;
};

WebSocket::WebSocket(ClientClock clock) : parts_(std::make_unique<Parts>(std::move(clock))) {}

WebSocket::~WebSocket() {
  if (parts_->channel) parts_->channel->Abort();
  // Let the aborted operations finish, so nothing refers to the channel after it goes.
  parts_->io.restart();
  parts_->io.poll();
}

std::string WebSocket::Open(const ServerUrl& url, const std::string& target, std::chrono::milliseconds timeout,
                            Opened opened, Received received, Ended ended, std::size_t messageLimit) {
  std::shared_ptr<boost::asio::ssl::context> tls;
  if (url.secure) {
    std::string error;
    tls = internal::MakeTlsContext("", error);
    if (!tls) return error;
  }
  parts_->channel = internal::MakeWebSocketChannel(parts_->io, parts_->timers, url, tls, messageLimit);
  std::weak_ptr<internal::WebSocketChannel> weak = parts_->channel;
  parts_->channel->Open(target, {}, timeout,
                        [weak, opened = std::move(opened), received = std::move(received),
                         ended = std::move(ended)](boost::system::error_code ec) mutable {
                          auto channel = weak.lock();
                          if (!channel) return;
                          if (ec) return opened(ec.message());
                          channel->StartReading(std::move(received), [ended = std::move(ended)](boost::system::error_code endEc) {
                            ended(endEc ? endEc.message() : std::string());
                          });
                          opened({});
                        });
  return {};
}

void WebSocket::Send(std::string text) {
  if (parts_->channel) parts_->channel->Send(std::move(text));
}

void WebSocket::Close() {
  if (parts_->channel) parts_->channel->Close();
}

void WebSocket::Poll() {
  parts_->io.restart();
  parts_->io.poll();
  parts_->timers.RunDue();
}

}  // namespace qp::socketio
