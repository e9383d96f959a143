#pragma once

// The Socket.IO layer behind Client: the namespace handshake, events in and out, reconnection and the
// queue of what the handlers receive in Poll(). It talks to the server through one EngineConnection
// at a time: the real session, or one from the factory it was given. Its timers, and those of the
// session and channels under it, run on the clock it was given.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <boost/asio/io_context.hpp>

#include "platform/socketio/Client.h"
#include "platform/socketio/EngineConnection.h"
#include "platform/socketio/SocketIoCodec.h"
#include "platform/socketio/internal/EngineSession.h"
#include "platform/socketio/internal/Timers.h"

namespace qp::socketio::internal {

class ClientCore final : private EngineListener {
 public:
  // An empty `transport` is the real connection; an empty `clock` the steady clock.
  ClientCore(ClientOptions options, EngineFactory transport, ClientClock clock);
  ~ClientCore();
  ClientCore(const ClientCore&) = delete;
  ClientCore& operator=(const ClientCore&) = delete;

  void Connect();
  void Disconnect();
  void On(const std::string& event, std::function<void(const std::string&)> handler);
  void OnConnect(std::function<void()> handler) { onConnect_ = std::move(handler); }
  void OnReconnect(std::function<void(int)> handler) { onReconnect_ = std::move(handler); }
  void OnDisconnect(std::function<void(const std::string&)> handler) { onDisconnect_ = std::move(handler); }
  bool Emit(const std::string& event, const std::string& jsonText);
  void Poll();
  bool IsConnected() const { return handlersSeeConnected_; }
  std::string TransportName() const;
  void SetLogger(std::function<void(const std::string&)> logger) { logger_ = std::move(logger); }

 private:
  enum class State {
    Idle,          // not connected and not trying
    Connecting,    // an attempt is under way
    Connected,     // the server accepted the namespace
    WaitingRetry,  // the next attempt is scheduled
  };

  // What the handlers will receive, queued in arrival order until Poll() hands it out.
  struct Delivery {
    enum class Kind { Connect, Reconnect, Disconnect, Event } kind;
    std::string name;  // the event name, or the disconnect reason
    std::string text;  // the event's argument text
    int attempt = 0;
  };

  void StartAttempt();
  void AttemptFailed(std::string_view why);
  void ConnectionLost(std::string_view reason);
  void ScheduleRetry();
  void DropEngine(bool graceful);
  void RetireEngine();
  void HandlePacket(SocketPacket packet);
  void DeliverEvent(std::string_view data);
  void Dispatch(Delivery& delivery);
  void Log(std::string_view line) const;

  // EngineListener
  void OnEngineOpen(const EngineHandshake& handshake) override;
  void OnEngineMessage(std::string_view text) override;
  void OnEngineBinary(std::string_view bytes) override;
  void OnEngineUpgrade() override;
  void OnEngineClose(std::string_view reason) override;
  void OnEngineLog(std::string_view line) override { Log(line); }

  // The first two members go last: the queue after everything holding a Timer of it, the context after
  // everything that may still have a handler waiting in it.
  TimerQueue timers_;
  boost::asio::io_context io_;
  ClientOptions options_;
  EngineSettings settings_;
  std::string optionsError_;  // why the options cannot be used, or empty
  std::string serverName_;    // host:port for log lines
  EngineFactory transport_;

  std::shared_ptr<EngineConnection> engine_;
  Timer connectTimer_{timers_};
  Timer retryTimer_{timers_};
  State state_ = State::Idle;
  int attempt_ = 0;  // automatic attempts since the last connection
  bool handlersSeeConnected_ = false;

  // A binary event waiting for its attachments, which are counted off and not kept.
  std::optional<SocketPacket> binaryPacket_;
  std::size_t attachmentsLeft_ = 0;

  std::deque<Delivery> deliveries_;
  bool polling_ = false;

  std::unordered_map<std::string, std::function<void(const std::string&)>> handlers_;
  std::function<void()> onConnect_;
  std::function<void(int)> onReconnect_;
  std::function<void(const std::string&)> onDisconnect_;
  std::function<void(const std::string&)> logger_;
};

}  // namespace qp::socketio::internal
