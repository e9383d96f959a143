#include "platform/socketio/Client.h"

#include "platform/socketio/internal/ClientCore.h"

namespace qp::socketio {

Client::Client(ClientOptions options, EngineFactory transport, ClientClock clock)
    : core_(std::make_unique<internal::ClientCore>(std::move(options), std::move(transport), std::move(clock))) {}

// Defined here because unique_ptr needs the complete ClientCore to delete it, and the header only
// declares it.
Client::~Client() = default;

void Client::Connect() { core_->Connect(); }
void Client::Disconnect() { core_->Disconnect(); }
void Client::On(const std::string& event, std::function<void(const std::string&)> handler) {
  core_->On(event, std::move(handler));
}
void Client::OnConnect(std::function<void()> handler) { core_->OnConnect(std::move(handler)); }
void Client::OnReconnect(std::function<void(int)> handler) { core_->OnReconnect(std::move(handler)); }
void Client::OnDisconnect(std::function<void(const std::string&)> handler) { core_->OnDisconnect(std::move(handler)); }
bool Client::Emit(const std::string& event, const std::string& jsonText) { return core_->Emit(event, jsonText); }
void Client::Poll() { core_->Poll(); }
bool Client::IsConnected() const { return core_->IsConnected(); }
std::string Client::TransportName() const { return core_->TransportName(); }
void Client::SetLogger(std::function<void(const std::string&)> logger) { core_->SetLogger(std::move(logger)); }

}  // namespace qp::socketio
