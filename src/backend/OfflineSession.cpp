#include "backend/OfflineSession.h"

#include <memory>

#include "backend/Web.h"
#include "engine/Engine.h"

namespace qp {

OfflineSession& OfflineSession::For(Engine& engine) {
  if (OfflineSession* session = engine.services().Get<OfflineSession>()) return *session;
  auto session = std::make_shared<OfflineSession>();
  engine.services().Provide<OfflineSession>(session);
  return *session;
}

bool OfflineSession::Active(Engine& engine) {
  const OfflineSession* session = engine.services().Get<OfflineSession>();
  return session && session->active_;
}

bool OfflineSession::Active() {
  Engine* engine = Engine::Current();
  return engine && Active(*engine);
}

void OfflineSession::Begin(Engine& engine) { For(engine).active_ = true; }

void OfflineSession::End(Engine& engine) {
  if (OfflineSession* session = engine.services().Get<OfflineSession>()) session->active_ = false;
}

bool OfflineSession::Unreachable(const GWebUtility::Response& response) {
  const std::string& error = response.GetError();
  if (error.empty()) return false;
  // An HTTP error's text is its status line, "HTTP/1.1 503 Service Unavailable".
  if (error.rfind("HTTP/", 0) != 0) return true;
  const std::size_t space = error.find(' ');
  if (space == std::string::npos) return false;
  const std::string code = error.substr(space + 1, 3);
  return code == "502" || code == "503" || code == "504";
}

}  // namespace qp
