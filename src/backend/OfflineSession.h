#pragma once
// Playing without the backend: when the login cannot reach it, the player may go on offline, against
// the computer and pass and play only, with the profile last stored on this device. The choice holds
// for this run until a login succeeds; it is never stored, so the next start logs in as usual. Results
// of matches played offline are not recorded (the match says so), and the menu's online buttons say
// why they cannot be used.

#include <string>

namespace qp {

class Engine;

namespace GWebUtility {
class Response;
}

class OfflineSession {
 public:
  static constexpr const char* kPanelHeading = "No connection to the server";
  static constexpr const char* kPanelText =
      "Quillop cannot reach its server. You can play against the computer or pass and play on this "
      "device; matches played offline are not recorded.";
  static constexpr const char* kMenuNote = "Offline: matches are not recorded";
  static constexpr const char* kUnavailable = "This needs the server, which cannot be reached. Tap RECONNECT to log in again.";

  static bool Active(Engine& engine);
  // Active on the current engine (false when there is none).
  static bool Active();
  static void Begin(Engine& engine);
  static void End(Engine& engine);

  // A failed call that never reached the backend: no answer at all (refused, timed out, no network),
  // or an answer of a server in front of it that could not reach it (a status of 502 to 504).
  static bool Unreachable(const GWebUtility::Response& response);

 private:
  bool active_ = false;
  static OfflineSession& For(Engine& engine);
};

}  // namespace qp
