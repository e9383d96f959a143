#include "platform/socketio/internal/ClientCore.h"

#include <algorithm>
#include <array>
#include <exception>

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

namespace qp::socketio::internal {
namespace {

using namespace std::string_view_literals;

// Names the server side keeps for itself; an event under one of them would be taken for a system event.
constexpr std::array kReservedEvents = {"connect"sv,    "connect_error"sv, "disconnect"sv,
                                        "disconnecting"sv, "newListener"sv,   "removeListener"sv};

// Text that came from the server, made safe for one log line.
std::string Printable(std::string_view text, std::size_t limit = 80) {
  std::string out;
  // Each control byte becomes one "?", so a newline in the text cannot start a second log line.
  // Bytes from 0x80 up are kept, and the limit counts bytes, not characters.
  for (const char c : text.substr(0, limit)) {
    const auto u = static_cast<unsigned char>(c);
    out.push_back(u < 0x20 || u == 0x7f ? '?' : c);
  }
  if (text.size() > limit) out += "...";
  return out;
}

// Visible ASCII without the separators HTTP reserves; the lower bound also shuts out the space.
bool IsHeaderNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7f && std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
}

// A CR or LF would end the header line early, and the rest of the value would be read as another
// header.
bool IsHeaderValueChar(char c) { return c != '\r' && c != '\n' && c != '\0'; }

// Checks the options and turns them into what an engine connection needs; the reason when they are bad.
std::string BuildSettings(const ClientOptions& options, EngineSettings& settings) {
  // Checking stops at the first bad option, so settings may be only partly filled when a reason is
  // returned.
  auto url = ParseServerUrl(options.url);
  if (!url) return "bad url: " + url.error;
  settings.url = std::move(*url.value);

  // EngineTarget puts the path into the request line unencoded and appends its own "?", so
  // whatever would break either is refused here.
  if (options.path.empty() || options.path.front() != '/' ||
      !std::all_of(options.path.begin(), options.path.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f && c != '?' && c != '#';
      })) {
    return "bad path (it must start with / and hold no spaces, ? or #)";
  }
  settings.path = options.path;

  if (options.transports.empty()) return "no transport given";
  for (const auto& transport : options.transports) {
    if (transport != "polling" && transport != "websocket") return "unknown transport \"" + Printable(transport) + "\"";
    // The entry counts itself once, so a count of two or more means a duplicate.
    if (std::count(options.transports.begin(), options.transports.end(), transport) > 1) {
      return "transport \"" + transport + "\" given twice";
    }
  }
  settings.transports = options.transports;

  if (options.connectTimeoutMs <= 0) return "connectTimeoutMs must be positive";
  if (options.reconnectionDelayMs < 0) return "reconnectionDelayMs must not be negative";
  // Zero is allowed and means that a failed first attempt is not followed by another.
  if (options.reconnectionAttempts < 0) return "reconnectionAttempts must not be negative";
  if (options.maxIncomingBytes == 0) return "maxIncomingBytes must be positive";
  settings.connectTimeout = std::chrono::milliseconds(options.connectTimeoutMs);
  settings.maxIncomingBytes = options.maxIncomingBytes;

  for (const auto& [name, value] : options.extraHeaders) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsHeaderNameChar) ||
        !std::all_of(value.begin(), value.end(), IsHeaderValueChar)) {
      return "extra header \"" + Printable(name) + "\" has characters a header cannot carry";
    }
  }
  settings.headers = options.extraHeaders;
  settings.query = options.query;
  // Made once per client: every attempt's engine is given these same settings and so the same jar.
  settings.cookies = std::make_shared<CookieJar>();

  // A plain address leaves tls null, and caFile is then not looked at.
  if (settings.url.secure) {
    std::string error;
    settings.tls = MakeTlsContext(options.caFile, error);
    if (!settings.tls) return "TLS set-up failed: " + error;
  }
  return {};
}

}  // namespace

ClientCore::ClientCore(ClientOptions options, EngineFactory transport, ClientClock clock)
    : timers_(std::move(clock)), options_(std::move(options)), transport_(std::move(transport)) {
  optionsError_ = BuildSettings(options_, settings_);
  serverName_ = settings_.url.host + ":" + settings_.url.port;
}

ClientCore::~ClientCore() {
  // The engine's pending handlers die with io_ without running; it must not call back meanwhile.
  if (engine_) engine_->Abort();
}

void ClientCore::Log(std::string_view line) const {
  if (logger_) logger_(std::string("SocketIO -> ").append(line));
}

void ClientCore::Connect() {
  if (!optionsError_.empty()) {
    Log("Connect -> not connecting, " + optionsError_);
    return;
  }
  // A call while connecting, connected or waiting to retry changes nothing, so there is never a
  // second engine and a retry wait is not cut short.
  if (state_ != State::Idle) return;
  attempt_ = 0;
  StartAttempt();
}

void ClientCore::StartAttempt() {
  state_ = State::Connecting;
  binaryPacket_.reset();
  Log("Connect -> connecting to " + serverName_ + " over " + settings_.transports.front() +
      (attempt_ > 0 ? " (attempt " + std::to_string(attempt_) + ")" : ""));
  engine_ = transport_ ? transport_(options_, *this)
                       : MakeEngineSession(timers_, settings_, MakeChannels(io_, timers_, settings_), *this);

  connectTimer_.ExpiresAfter(settings_.connectTimeout, [this] {
    if (state_ != State::Connecting) return;
    DropEngine(/*graceful=*/false);
    AttemptFailed("timed out after " + std::to_string(options_.connectTimeoutMs) + " ms");
  });
  engine_->Open();
}

// Sessions that were established end gracefully; a timeout or a refusal aborts. Either way engine_
// is null afterwards.
void ClientCore::DropEngine(bool graceful) {
  if (!engine_) return;
  if (graceful) {
    engine_->Close();
  } else {
    engine_->Abort();
  }
  RetireEngine();
}

// The move empties engine_ at once, so checks for a live engine fail from here on although the
// object lives until io_ next runs.
void ClientCore::RetireEngine() {
  // Often called from inside one of the engine's own callbacks: release it later, not under its feet.
  if (engine_) boost::asio::post(io_, [engine = std::move(engine_)] {});
}

void ClientCore::AttemptFailed(std::string_view why) {
  connectTimer_.Cancel();
  Log(std::string("Connect -> connect error: ").append(why));
  ScheduleRetry();
}

void ClientCore::ConnectionLost(std::string_view reason) {
  Log(std::string("Disconnect -> connection lost: ").append(reason));
  // Queued before the retry is scheduled, so handlers see this disconnect ahead of the connect a
  // later attempt may bring.
  deliveries_.push_back({Delivery::Kind::Disconnect, std::string(reason), {}, 0});
  ScheduleRetry();
}

void ClientCore::ScheduleRetry() {
  binaryPacket_.reset();
  if (!options_.reconnection || attempt_ >= options_.reconnectionAttempts) {
    if (options_.reconnection) Log("Reconnect -> giving up after " + std::to_string(attempt_) + " attempts");
    state_ = State::Idle;
    return;
  }
  ++attempt_;
  state_ = State::WaitingRetry;
  retryTimer_.ExpiresAfter(std::chrono::milliseconds(options_.reconnectionDelayMs), [this] {
    if (state_ != State::WaitingRetry) return;
    StartAttempt();
  });
}

void ClientCore::Disconnect() {
  if (state_ == State::Idle) return;
  connectTimer_.Cancel();
  retryTimer_.Cancel();
  if (engine_ && state_ == State::Connected) {
    engine_->Send(EncodeSocketPacket({SocketPacketType::Disconnect, "/", std::nullopt, 0, {}}));
  }
  DropEngine(/*graceful=*/true);
  state_ = State::Idle;
  attempt_ = 0;
  binaryPacket_.reset();
  Log("Disconnect -> disconnected by the client");

  // What had arrived but was not handed out yet is dropped with the connection. The handlers get the
  // one disconnect that matches the connect they saw.
  deliveries_.clear();
  if (handlersSeeConnected_) deliveries_.push_back({Delivery::Kind::Disconnect, "io client disconnect", {}, 0});
}

// One handler per name: a later call replaces the earlier one, and an empty function counts as no
// handler in Dispatch.
void ClientCore::On(const std::string& event, std::function<void(const std::string&)> handler) {
  handlers_[event] = std::move(handler);
}

// True means the packet was handed to the engine, not that the server received it. Nothing is kept
// for later while disconnected.
bool ClientCore::Emit(const std::string& event, const std::string& jsonText) {
  if (state_ != State::Connected || !engine_) {
    Log("Emit -> not connected, \"" + Printable(event) + "\" dropped");
    return false;
  }
  if (std::find(kReservedEvents.begin(), kReservedEvents.end(), event) != kReservedEvents.end()) {
    Log("Emit -> \"" + event + "\" is a reserved name, dropped");
    return false;
  }
  // EncodeEventData pastes the argument into the array as it stands, so text such as 1,2 would
  // turn into two arguments.
  if (!IsJsonText(jsonText)) {
    Log("Emit -> the argument of \"" + Printable(event) + "\" is not valid JSON, dropped");
    return false;
  }
  std::string packet = EncodeSocketPacket(
      {SocketPacketType::Event, "/", std::nullopt, 0, EncodeEventData(event, jsonText)});
  // The engine adds the one-byte message type in front.
  const std::size_t limit = engine_->MaxPayload();
  // Event "a" with argument 1 encodes to 2["a",1], 8 bytes, and counts as 9: it passes a limit of
  // 9 and is dropped at 8. A limit of 0 turns the check off.
  if (limit != 0 && packet.size() + 1 > limit) {
    Log("Emit -> \"" + Printable(event) + "\" dropped: " + std::to_string(packet.size() + 1) +
        " bytes is more than the server accepts (" + std::to_string(limit) + ")");
    return false;
  }
  engine_->Send(std::move(packet));
  return true;
}

void ClientCore::Poll() {
  if (polling_) {
    Log("Poll -> called from inside a handler, ignored");
    return;
  }
  polling_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{polling_};

  io_.restart();
  io_.poll();
  timers_.RunDue();
  // A handler may Emit (sent at once) or Disconnect (which empties the queue); nothing new arrives
  // while handlers run, since no I/O handler runs until the next poll.
  while (!deliveries_.empty()) {
    Delivery delivery = std::move(deliveries_.front());
    deliveries_.pop_front();
    Dispatch(delivery);
  }
}

// Exceptions are caught per delivery, so one throwing handler does not keep the rest of the queue
// from being handed out.
void ClientCore::Dispatch(Delivery& delivery) {
  try {
    switch (delivery.kind) {
      case Delivery::Kind::Connect:
        // Set before the call, so that a Disconnect from inside onConnect_ queues its matching
        // disconnect.
        handlersSeeConnected_ = true;
        if (onConnect_) onConnect_();
        break;
      case Delivery::Kind::Reconnect:
        if (onReconnect_) onReconnect_(delivery.attempt);
        break;
      case Delivery::Kind::Disconnect:
        // Cleared before the call: a Disconnect from inside onDisconnect_, made while a retry is
        // pending, then queues no second notice.
        handlersSeeConnected_ = false;
        if (onDisconnect_) onDisconnect_(delivery.name);
        break;
      case Delivery::Kind::Event: {
        auto handler = handlers_.find(delivery.name);
        if (handler == handlers_.end() || !handler->second) {
          Log("Poll -> no handler for \"" + Printable(delivery.name) + "\", event dropped");
          break;
        }
        // A copy: the handler may replace itself through On().
        auto call = handler->second;
        call(delivery.text);
        break;
      }
    }
  } catch (const std::exception& e) {
    // The name is the event's for events and the reason for a disconnect; it is empty for connect
    // and reconnect.
    Log("Poll -> a handler for \"" + Printable(delivery.name) + "\" threw: " + Printable(e.what(), 200));
  } catch (...) {
    Log("Poll -> a handler for \"" + Printable(delivery.name) + "\" threw");
  }
}

std::string ClientCore::TransportName() const {
  return state_ == State::Connected && engine_ ? engine_->TransportName() : std::string();
}

// An open engine is not yet a session. This sends the CONNECT packet, the text "0", and the state
// stays Connecting until the server answers with its own.
void ClientCore::OnEngineOpen(const EngineHandshake& /*handshake*/) {
  if (!engine_) return;
  engine_->Send(EncodeSocketPacket({SocketPacketType::Connect, "/", std::nullopt, 0, {}}));
}

void ClientCore::OnEngineUpgrade() { Log("Connect -> upgraded to websocket"); }

// Only a live session produces a disconnect for the handlers; a close during an attempt counts as
// a failed attempt, and in other states it just releases the engine.
void ClientCore::OnEngineClose(std::string_view reason) {
  RetireEngine();
  if (state_ == State::Connected) {
    ConnectionLost(reason);
  } else if (state_ == State::Connecting) {
    AttemptFailed(reason);
  }
}

void ClientCore::OnEngineMessage(std::string_view text) {
  auto packet = DecodeSocketPacket(text);
  // A bad packet costs only itself: the connection stays up, and a binary packet still waiting for
  // attachments goes on waiting.
  if (!packet) {
    Log("Receive -> malformed packet dropped: " + packet.error);
    return;
  }
  if (packet.value->nsp != "/") {
    Log("Receive -> packet for namespace \"" + Printable(packet.value->nsp) + "\" dropped");
    return;
  }
  if (binaryPacket_) {
    // The protocol sends a binary packet's attachments right after it; anything else means they are lost.
    Log("Receive -> binary packet left without its attachments, dropped");
    binaryPacket_.reset();
  }
  HandlePacket(std::move(*packet.value));
}

void ClientCore::HandlePacket(SocketPacket packet) {
  switch (packet.type) {
    case SocketPacketType::Connect:
      if (state_ != State::Connecting) return;
      connectTimer_.Cancel();
      state_ = State::Connected;
      Log("Connect -> connected to " + serverName_ + " over " + engine_->TransportName());
      if (attempt_ > 0) {
        Log("Reconnect -> reconnected on attempt " + std::to_string(attempt_));
        deliveries_.push_back({Delivery::Kind::Reconnect, {}, {}, attempt_});
      }
      deliveries_.push_back({Delivery::Kind::Connect, {}, {}, 0});
      attempt_ = 0;
      return;

    case SocketPacketType::ConnectError: {
      if (state_ != State::Connecting) return;
      connectTimer_.Cancel();
      const auto data = nlohmann::json::parse(packet.data, nullptr, false);
      const std::string message = data.is_object() && data.contains("message") && data["message"].is_string()
                                      ? data["message"].get<std::string>()
                                      : packet.data;
      Log("Connect -> the server refused the connection: " + Printable(message) + "; not retrying");
      DropEngine(/*graceful=*/false);
      state_ = State::Idle;
      return;
    }

    case SocketPacketType::Disconnect:
      if (state_ != State::Connected) return;
      Log("Disconnect -> the server ended the session; not reconnecting");
      DropEngine(/*graceful=*/true);
      state_ = State::Idle;
      attempt_ = 0;
      deliveries_.push_back({Delivery::Kind::Disconnect, "io server disconnect", {}, 0});
      return;

    case SocketPacketType::Event:
      if (state_ == State::Connected) DeliverEvent(packet.data);
      return;

    case SocketPacketType::BinaryEvent:
    case SocketPacketType::BinaryAck:
      if (state_ != State::Connected) return;
      attachmentsLeft_ = packet.attachments;
      binaryPacket_ = std::move(packet);
      if (attachmentsLeft_ == 0) OnEngineBinary({});
      return;

    case SocketPacketType::Ack:
      // Nothing we send asks for an acknowledgement.
      return;
  }
}

// Attachments are counted but their bytes are not kept. With two announced, the first leaves one
// and returns, and the second releases the event.
void ClientCore::OnEngineBinary(std::string_view /*bytes*/) {
  if (!binaryPacket_) {
    Log("Receive -> binary message without a packet, dropped");
    return;
  }
  // The call for a packet without attachments arrives with 0, which an unsigned count must not go
  // below.
  if (attachmentsLeft_ > 0) --attachmentsLeft_;
  if (attachmentsLeft_ > 0) return;
  SocketPacket packet = std::move(*binaryPacket_);
  binaryPacket_.reset();
  // A binary acknowledgement is followed to its end only so that its attachments are accounted
  // for; then it is dropped.
  if (packet.type == SocketPacketType::BinaryEvent) DeliverEvent(packet.data);
}

// ["chat","hi",3] is queued as event chat with text hi; the 3 is dropped. An event without an
// argument gives the handler an empty string, just as the argument "" does.
void ClientCore::DeliverEvent(std::string_view data) {
  auto event = DecodeEventData(data);
  if (!event) {
    Log("Receive -> malformed event dropped: " + event.error);
    return;
  }
  std::string text = event.value->firstArgument ? ArgumentText(*event.value->firstArgument) : std::string();
  deliveries_.push_back({Delivery::Kind::Event, std::move(event.value->name), std::move(text), 0});
}

}  // namespace qp::socketio::internal
