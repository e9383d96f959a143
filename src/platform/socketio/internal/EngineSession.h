#pragma once

// The real Engine.IO connection (EngineSession.cpp) and what it is made from: the settings the client
// checked, its I/O context and timers, and the channels that move its bytes.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/socketio/CookieJar.h"
#include "platform/socketio/EngineConnection.h"
#include "platform/socketio/ServerUrl.h"
#include "platform/socketio/internal/Channels.h"

namespace qp::socketio::internal {

struct EngineSettings {
  ServerUrl url;
  std::string path;
  QueryParameters query;
  HeaderList headers;
  std::vector<std::string> transports;
  std::chrono::milliseconds connectTimeout{20000};
  std::size_t maxIncomingBytes = 0;
  std::shared_ptr<CookieJar> cookies;             // shared by every connection of one client
  std::shared_ptr<boost::asio::ssl::context> tls;  // set for https/wss
};

// Where a session gets its channels: the real ones (MakeChannels), or scripted ones in tests.
struct ChannelFactory {
  std::function<std::shared_ptr<HttpChannel>()> http;
  std::function<std::shared_ptr<WebSocketChannel>()> webSocket;
};
ChannelFactory MakeChannels(boost::asio::io_context& io, TimerQueue& timers, const EngineSettings& settings);

// The connection over HTTP long-polling and WebSocket. `timers` must outlive it.
std::shared_ptr<EngineConnection> MakeEngineSession(TimerQueue& timers, const EngineSettings& settings,
                                                    ChannelFactory channels, EngineListener& listener);

// A TLS client context trusting the system's store and `caFile` when given, verifying peers. Empty with
// `error` set when the file cannot be loaded.
std::shared_ptr<boost::asio::ssl::context> MakeTlsContext(const std::string& caFile, std::string& error);

}  // namespace qp::socketio::internal
