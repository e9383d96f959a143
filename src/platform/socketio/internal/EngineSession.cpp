// One Engine.IO v4 connection: the handshake (over long-polling, or straight over a WebSocket), the
// polling loop with at most one GET and one POST in flight, the upgrade to a WebSocket by probe, the
// server-driven heartbeat, and the goodbye. Bytes move through the channels; this file holds only the
// protocol's sequencing.
//
// Upgrade, as the protocol lays it out: while polling goes on, open a WebSocket with the session id and
// send "2probe"; on "3probe" stop starting requests, wait for the GET (the server answers it with a
// noop) and the POST in flight, then send "5" on the WebSocket and carry on there with everything
// queued meanwhile. Any failure before "5" leaves the session on polling as if nothing had happened.

#include "platform/socketio/internal/EngineSession.h"

#include <algorithm>
#include <deque>

#include "platform/socketio/internal/Channels.h"
#include "platform/socketio/internal/Timers.h"

namespace qp::socketio::internal {
namespace {

using boost::system::error_code;

// Upper bound on the whole goodbye over long-polling: the POST already in flight, the rest of the
// queue and the close packet share it. When it runs out, Teardown() drops whatever is still
// unsent.
constexpr std::chrono::milliseconds kGoodbyeLimit{1000};

bool Contains(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

class EngineSession final : public EngineConnection, public std::enable_shared_from_this<EngineSession> {
 public:
  EngineSession(TimerQueue& timers, const EngineSettings& settings, ChannelFactory channels, EngineListener& listener)
      : settings_(settings), channels_(std::move(channels)), listener_(&listener), pingTimer_(timers),
        probeTimer_(timers), goodbyeTimer_(timers) {}

  // Needs at least one transport, since front() on an empty vector is undefined. The first entry
  // alone picks how to start: a failure there ends the session instead of trying the next one.
  void Open() override {
    if (settings_.transports.front() == "websocket") {
      OpenWebSocket();
    } else {
      OpenPolling();
    }
  }

  void Send(std::string message) override {
    if (phase_ == Phase::Closing || phase_ == Phase::Closed) return;
    // The type character goes in front of the data, so queue_ holds packets ready for the wire and
    // Flush() can treat messages, pongs and the close packet alike.
    message.insert(message.begin(), static_cast<char>(EnginePacketType::Message));
    queue_.push_back(std::move(message));
    Flush();
  }

  void Close() override {
    if (phase_ == Phase::Closed || phase_ == Phase::Closing) return;
    listener_ = nullptr;
    if (phase_ == Phase::Opening) return Teardown();
    if (probe_) {
      probe_->Abort();
      probe_.reset();
      pausing_ = false;
    }
    phase_ = Phase::Closing;
    pingTimer_.Cancel();
    probeTimer_.Cancel();
    if (transport_ == Transport::Polling) queue_.push_back(std::string(1, static_cast<char>(EnginePacketType::Close)));
    // The session's own handlers keep it alive until the goodbye is out; this bounds the wait.
    goodbyeTimer_.ExpiresAfter(kGoodbyeLimit, [weak = weak_from_this()] {
      if (auto self = weak.lock()) self->Teardown();
    });
    Flush();
  }

  void Abort() override { Teardown(); }

  std::string TransportName() const override { return transport_ == Transport::WebSocket ? "websocket" : "polling"; }
  std::size_t MaxPayload() const override { return handshake_.maxPayload; }

 private:
  // In Opening, Flush() holds the queue back. In Closing, the queue still drains but incoming
  // packets are ignored. Closed is final.
  enum class Phase { Opening, Open, Closing, Closed };
  enum class Transport { Polling, WebSocket };

  // --- opening ---------------------------------------------------------------------------------

  void OpenPolling() {
    transport_ = Transport::Polling;
    getChannel_ = channels_.http();
    postChannel_ = channels_.http();
    getInFlight_ = true;
    getChannel_->Send(PollingRequest(/*post=*/false, {}), settings_.connectTimeout,
                      [self = shared_from_this()](error_code ec, HttpResponse response) {
                        self->OnHandshakeAnswered(ec, std::move(response));
                      });
  }

  void OnHandshakeAnswered(error_code ec, HttpResponse response) {
    getInFlight_ = false;
    // The phase test comes first, so an answer arriving after Close() or Abort() neither fails the
    // session again nor stores cookies.
    if (phase_ != Phase::Opening || HttpFailed(ec, response, "handshake")) return;
    EnginePayload payload = DecodeEnginePayload(response.body);
    if (payload.packets.empty() || payload.packets.front().type != EnginePacketType::Open) {
      return Fail("parse error", "the handshake answer is not an open packet");
    }
    if (!AcceptHandshake(payload.packets.front())) return;
    // The body may carry more packets behind the open packet. They are handled in order, and the
    // loop stops once one of them, or the listener's reaction to it, ends the session.
    for (std::size_t i = 1; i < payload.packets.size() && phase_ == Phase::Open; ++i) {
      HandlePacket(std::move(payload.packets[i]));
    }
    if (phase_ != Phase::Open) return;
    Poll();
    Flush();
    StartProbe();
  }

  void OpenWebSocket() {
    transport_ = Transport::WebSocket;
    ws_ = channels_.webSocket();
    ws_->Open(Target("websocket"), RequestHeaders(), settings_.connectTimeout, [self = shared_from_this()](error_code ec) {
      if (self->phase_ != Phase::Opening) return;
      if (ec) return self->Fail(TransportFailureReason(ec), "websocket: " + ec.message());
      self->ListenTo(self->ws_);
    });
  }

  // The open packet: the session id and the heartbeat. False when the session failed on it.
  bool AcceptHandshake(const EnginePacket& open) {
    auto handshake = ParseEngineHandshake(open.data);
    if (!handshake) {
      Fail("parse error", handshake.error);
      return false;
    }
    handshake_ = std::move(*handshake.value);
    // Set before the listener is told, so that a Send() made inside OnEngineOpen() is flushed
    // right away.
    phase_ = Phase::Open;
    ResetPingTimer();
    if (listener_) listener_->OnEngineOpen(handshake_);
    // The listener may have closed the session inside OnEngineOpen(), so the result is read from
    // phase_ again.
    return phase_ == Phase::Open;
  }

  // --- long-polling ------------------------------------------------------------------------------

  void Poll() {
    if (phase_ != Phase::Open || transport_ != Transport::Polling || pausing_ || getInFlight_) return;
    getInFlight_ = true;
    // The server answers within a ping interval at the latest; the heartbeat notices a silent one.
    const auto limit = std::chrono::milliseconds(handshake_.pingIntervalMs + handshake_.pingTimeoutMs) +
                       settings_.connectTimeout;
    // With a ping interval of 25000 ms, a ping timeout of 20000 ms and a connect timeout of 20000
    // ms, the GET may take 65000 ms. The ping timer runs out after 45000 ms, so a silent server is
    // reported as a ping timeout and not as a failed request.
    getChannel_->Send(PollingRequest(/*post=*/false, {}), limit,
                      [self = shared_from_this()](error_code ec, HttpResponse response) {
                        self->OnPollAnswered(ec, std::move(response));
                      });
  }

  void OnPollAnswered(error_code ec, HttpResponse response) {
    getInFlight_ = false;
    if (phase_ != Phase::Open || HttpFailed(ec, response, "poll")) return;
    HandlePayload(response.body);
    if (phase_ != Phase::Open) return;
    // During an upgrade this GET may be the last request the switch was waiting for, and starting
    // another would postpone it.
    if (pausing_) {
      MaybeFinishUpgrade();
    } else {
      Poll();
    }
  }

  // Sends what is queued: over the WebSocket one frame per packet, over polling as many packets as
  // fit in the server's maxPayload in one POST, and never a second POST while one is in flight.
  void Flush() {
    if (phase_ == Phase::Opening || phase_ == Phase::Closed) return;
    if (transport_ == Transport::WebSocket) {
      while (!queue_.empty()) {
        ws_->Send(std::move(queue_.front()));
        queue_.pop_front();
      }
      if (phase_ == Phase::Closing) FinishGoodbye();
      return;
    }
    // Returning here loses nothing: OnPostAnswered() flushes again, and a pause ends in
    // MaybeFinishUpgrade() or AbandonProbe(), which both flush.
    if (postInFlight_ || pausing_) return;
    if (queue_.empty()) {
      // Reached when the queue is empty and no POST is in flight, so the close packet has been
      // answered by now.
      if (phase_ == Phase::Closing) FinishGoodbye();
      return;
    }
    std::string body;
    std::size_t count = 0;
    const std::size_t limit = handshake_.maxPayload;
    while (!queue_.empty()) {
      const std::size_t added = queue_.front().size() + (count > 0 ? 1 : 0);
      // The separator counts towards the limit. With a limit of 10 and packets of 4, 5 and 3
      // bytes, the first two make 4 + 1 + 5 = 10 and fit; the third would make 14 and waits for
      // the next POST. The first packet is taken whatever its size, or an oversized one would
      // block the queue forever.
      if (count > 0 && limit != 0 && body.size() + added > limit) break;
      if (count > 0) body.push_back(kRecordSeparator);
      body += queue_.front();
      queue_.pop_front();
      ++count;
    }
    postInFlight_ = true;
    postChannel_->Send(PollingRequest(/*post=*/true, std::move(body)), settings_.connectTimeout,
                       [self = shared_from_this()](error_code ec, HttpResponse response) {
                         self->OnPostAnswered(ec, std::move(response));
                       });
  }

  void OnPostAnswered(error_code ec, HttpResponse response) {
    postInFlight_ = false;
    if (phase_ == Phase::Closing) {
      // While closing, a transport error ends the goodbye early, but the HTTP status is not looked
      // at. Otherwise Flush() sends the next batch or, with nothing left, finishes.
      if (ec) return Teardown();
      return Flush();
    }
    if (phase_ != Phase::Open || HttpFailed(ec, response, "send")) return;
    if (pausing_) {
      MaybeFinishUpgrade();
    } else {
      Flush();
    }
  }

  // Built anew for each request, so the session id and any cookies from earlier answers are
  // included as soon as they are known.
  HttpRequest PollingRequest(bool post, std::string body) const {
    return HttpRequest{post, Target("polling"), std::move(body), RequestHeaders()};
  }

  // --- WebSocket -------------------------------------------------------------------------------

  void ListenTo(const std::shared_ptr<WebSocketChannel>& channel) {
    // Serves as an identity to compare with probe_ and ws_ and is never dereferenced. The upgrade
    // moves the same channel from probe_ to ws_, so these callbacks stay valid and reading is not
    // started twice.
    WebSocketChannel* raw = channel.get();
    channel->StartReading(
        [self = shared_from_this(), raw](std::string data, bool binary) {
          self->OnWebSocketMessage(raw, std::move(data), binary);
        },
        [self = shared_from_this(), raw](error_code ec) { self->OnWebSocketEnded(raw, ec); });
  }

  void OnWebSocketMessage(const WebSocketChannel* from, std::string data, bool binary) {
    if (phase_ == Phase::Closed || phase_ == Phase::Closing) return;
    if (probe_ && from == probe_.get()) {
      if (binary || data != "3probe") return AbandonProbe("the server answered the probe with something else");
      // From here on Poll() and Flush() start no requests. New packets gather in queue_ until the
      // switch.
      pausing_ = true;
      return MaybeFinishUpgrade();
    }
    if (!ws_ || from != ws_.get()) return;
    // A binary frame has no type character in front; the whole frame is message data.
    if (binary) return HandlePacket(EnginePacket{EnginePacketType::Message, std::move(data), true});
    auto packet = DecodeEnginePacket(data);
    if (!packet) return Log("Receive -> malformed packet dropped: " + packet.error);
    if (phase_ == Phase::Opening) {
      if (packet.value->type != EnginePacketType::Open) {
        return Fail("parse error", "the first WebSocket message is not an open packet");
      }
      AcceptHandshake(*packet.value);
      return;
    }
    HandlePacket(std::move(*packet.value));
  }

  void OnWebSocketEnded(const WebSocketChannel* from, error_code ec) {
    if (phase_ == Phase::Closed) return;
    if (probe_ && from == probe_.get()) return AbandonProbe(ec.message());
    if (!ws_ || from != ws_.get()) return;
    if (phase_ == Phase::Closing) return Teardown();
    Fail(TransportFailureReason(ec), "websocket: " + ec.message());
  }

  // --- upgrade -------------------------------------------------------------------------------

  void StartProbe() {
    if (transport_ != Transport::Polling || !Contains(handshake_.upgrades, "websocket") ||
        !Contains(settings_.transports, "websocket")) {
      return;
    }
    probe_ = channels_.webSocket();
    probeTimer_.ExpiresAfter(settings_.connectTimeout, [weak = weak_from_this()] {
      if (auto self = weak.lock()) self->AbandonProbe("no answer in time");
    });
    WebSocketChannel* raw = probe_.get();
    probe_->Open(Target("websocket"), RequestHeaders(), settings_.connectTimeout,
                 [self = shared_from_this(), raw](error_code ec) {
                   if (self->phase_ != Phase::Open || !self->probe_ || self->probe_.get() != raw) return;
                   if (ec) return self->AbandonProbe(ec.message());
                   self->ListenTo(self->probe_);
                   self->probe_->Send(std::string(1, static_cast<char>(EnginePacketType::Ping)) + "probe");
                 });
  }

  void MaybeFinishUpgrade() {
    if (!pausing_ || !probe_ || getInFlight_ || postInFlight_) return;
    probeTimer_.Cancel();
    pausing_ = false;
    ws_ = std::move(probe_);
    transport_ = Transport::WebSocket;
    ws_->Send(std::string(1, static_cast<char>(EnginePacketType::Upgrade)));
    getChannel_->Close();
    postChannel_->Close();
    getChannel_.reset();
    postChannel_.reset();
    if (listener_) listener_->OnEngineUpgrade();
    Flush();
  }

  void AbandonProbe(std::string_view why) {
    if (!probe_) return;
    Log(std::string("Upgrade -> websocket failed (").append(why).append("); staying on long-polling"));
    probeTimer_.Cancel();
    probe_->Abort();
    probe_.reset();
    if (pausing_) {
      pausing_ = false;
      Poll();
      Flush();
    }
  }

  // --- packets -------------------------------------------------------------------------------

  void HandlePayload(std::string_view body) {
    EnginePayload payload = DecodeEnginePayload(body);
    for (const auto& error : payload.errors) Log("Receive -> malformed packet dropped: " + error);
    for (auto& packet : payload.packets) {
      HandlePacket(std::move(packet));
      // A close packet or a listener that closes the session makes the remaining packets void.
      if (phase_ != Phase::Open) return;
    }
  }

  void HandlePacket(EnginePacket packet) {
    switch (packet.type) {
      case EnginePacketType::Close:
        return Fail("transport close", "the server closed the session");
      case EnginePacketType::Ping:
        ResetPingTimer();
        // The pong takes its turn in the queue. If the ping arrives in the last GET of an upgrade,
        // the pong leaves over the WebSocket after the upgrade packet.
        queue_.push_back(std::string(1, static_cast<char>(EnginePacketType::Pong)));
        return Flush();
      case EnginePacketType::Message:
        if (!listener_) return;
        if (packet.binary) return listener_->OnEngineBinary(packet.data);
        return listener_->OnEngineMessage(packet.data);
      case EnginePacketType::Open:
      case EnginePacketType::Pong:
      case EnginePacketType::Upgrade:
      case EnginePacketType::Noop:
        return;
    }
  }

  // The server pings every pingInterval and waits pingTimeout for the answer; no ping in the sum of
  // both means it is gone.
  void ResetPingTimer() {
    const auto limit = std::chrono::milliseconds(handshake_.pingIntervalMs + handshake_.pingTimeoutMs);
    pingTimer_.ExpiresAfter(limit, [weak = weak_from_this(), limit] {
      auto self = weak.lock();
      if (!self || self->phase_ != Phase::Open) return;
      self->Fail("ping timeout", "no ping from the server for " + std::to_string(limit.count()) + " ms");
    });
  }

  // --- helpers -------------------------------------------------------------------------------

  std::string Target(std::string_view transport) const {
    return EngineTarget(settings_.path, transport, handshake_.sid, settings_.query);
  }

  HeaderList RequestHeaders() const {
    HeaderList headers = settings_.headers;
    if (settings_.cookies && !settings_.cookies->Empty()) headers.emplace_back("Cookie", settings_.cookies->Header());
    return headers;
  }

  // Fails the session on a transport error or an answer other than 200; keeps the cookies otherwise.
  bool HttpFailed(error_code ec, const HttpResponse& response, const char* step) {
    if (ec) {
      Fail(TransportFailureReason(ec), std::string(step) + ": " + ec.message());
      return true;
    }
    if (response.status != 200) {
      Fail("transport error", std::string(step) + ": the server answered HTTP " + std::to_string(response.status));
      return true;
    }
    if (settings_.cookies) {
      for (const auto& cookie : response.setCookies) {
        if (!settings_.cookies->Store(cookie)) Log("Receive -> a cookie from the server was refused");
      }
    }
    return false;
  }

  void Fail(std::string_view reason, std::string_view detail) {
    Log(std::string("Connection -> ").append(detail));
    // Teardown() clears listener_, so it is copied first, and the log line has to come before it
    // too. The listener is told last, when the session is fully closed and holds no channels, so
    // it can drop this session or start another from inside the call.
    EngineListener* listener = listener_;
    Teardown();
    if (listener) listener->OnEngineClose(reason);
  }

  // The goodbye has gone out: let the WebSocket finish its close handshake by itself.
  void FinishGoodbye() {
    if (ws_) ws_->Close();
    // Released before Teardown(), which would otherwise abort the socket and cut off its close
    // handshake.
    ws_.reset();
    Teardown();
  }

  void Teardown() {
    phase_ = Phase::Closed;
    listener_ = nullptr;
    queue_.clear();
    pingTimer_.Cancel();
    probeTimer_.Cancel();
    goodbyeTimer_.Cancel();
    // The channels' callbacks hold this session: let go of them, or neither would ever be freed.
    if (getChannel_) getChannel_->Close();
    if (postChannel_) postChannel_->Close();
    if (ws_) ws_->Abort();
    if (probe_) probe_->Abort();
    getChannel_.reset();
    postChannel_.reset();
    ws_.reset();
    probe_.reset();
  }

  void Log(std::string_view line) const {
    if (listener_) listener_->OnEngineLog(line);
  }

  const EngineSettings settings_;
  ChannelFactory channels_;
  // Not owned. Null once Close() or Teardown() has run, which is what keeps the session silent
  // from then on.
  EngineListener* listener_;
  Phase phase_ = Phase::Opening;
  Transport transport_ = Transport::Polling;
  EngineHandshake handshake_;

  std::shared_ptr<HttpChannel> getChannel_;
  std::shared_ptr<HttpChannel> postChannel_;
  // Raised before a request is handed to its channel and lowered first thing in the answer, so the
  // handlers run there can start the next one.
  bool getInFlight_ = false;
  bool postInFlight_ = false;

  std::shared_ptr<WebSocketChannel> ws_;     // the WebSocket in use
  std::shared_ptr<WebSocketChannel> probe_;  // the WebSocket being tried during an upgrade
  bool pausing_ = false;                     // probe answered: no new requests, waiting for those in flight

  // Encoded packets waiting for the transport.
  std::deque<std::string> queue_;

  Timer pingTimer_;
  Timer probeTimer_;
  Timer goodbyeTimer_;
};

}  // namespace

ChannelFactory MakeChannels(boost::asio::io_context& io, TimerQueue& timers, const EngineSettings& settings) {
  return {[&io, &timers, url = settings.url, tls = settings.tls, limit = settings.maxIncomingBytes] {
            return MakeHttpChannel(io, timers, url, tls, limit);
          },
          [&io, &timers, url = settings.url, tls = settings.tls, limit = settings.maxIncomingBytes] {
            return MakeWebSocketChannel(io, timers, url, tls, limit);
          }};
}

std::shared_ptr<EngineConnection> MakeEngineSession(TimerQueue& timers, const EngineSettings& settings,
                                                    ChannelFactory channels, EngineListener& listener) {
  return std::make_shared<EngineSession>(timers, settings, std::move(channels), listener);
}

}  // namespace qp::socketio::internal
