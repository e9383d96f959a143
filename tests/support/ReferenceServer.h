#pragma once
// The reference server (server/dist/src/main.js) as a child process for integration and end-to-end
// tests: on a free loopback port (QUILLOP_PORT=0), with a fresh data folder of its own (its database
// included) that goes with the object, started when its "quillop-server listening on http://HOST:PORT"
// line appears and stopped when the object goes. Its output is drained all the time (so it never blocks
// on a full pipe) and the last lines are kept for failure messages.
//
//   std::string error;
//   auto server = qp::test::ReferenceServer::Start({}, &error);
//   ASSERT_TRUE(server) << error;
//   server->url();        // "http://127.0.0.1:43117"
//
// The server must have been built (npm --prefix server ci && npm --prefix server run build). It is
// stopped should the test process die, provided the thread that started it is still running then.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "support/TempDir.h"

namespace qp {
class Engine;
}

namespace qp::test {

struct ReferenceServerOptions {
  // More environment for the server (QUILLOP_* settings); QUILLOP_PORT, QUILLOP_HOST and
  // QUILLOP_SERVER_DATA are set by the helper unless given here.
  std::map<std::string, std::string> environment;
  // Forced dice for short, predictable matches: the rolls of every match the server runs take these
  // values in order (all seats counted together), then its own derivation. Sets QUILLOP_TEST_DICE
  // and QUILLOP_ALLOW_TEST_DICE=1; the server warns at start and records such rolls as forced.
  std::vector<int> testDice;
  std::chrono::milliseconds startTimeout{30000};
  // Lines of output kept.
  std::size_t keptLines = 400;
};

class ReferenceServer {
 public:
  // Null, with the reason and the server's last output in `error`, when it does not come up.
  static std::unique_ptr<ReferenceServer> Start(ReferenceServerOptions options, std::string* error);
  ~ReferenceServer();
  ReferenceServer(const ReferenceServer&) = delete;
  ReferenceServer& operator=(const ReferenceServer&) = delete;

  // The folder holding server/ (the source tree).
  static std::filesystem::path ServerFolder();
  static std::filesystem::path EntryPoint();

  // "http://HOST:PORT", as the server announced it.
  const std::string& url() const { return url_; }
  // The backend's base URL, as the configuration resource's "DOMAIN" holds it: url() + "/api/".
  std::string apiBase() const { return url_ + "/api/"; }
  int port() const { return port_; }
  const std::filesystem::path& dataDir() const { return data_.path(); }

  bool running() const;
  // Asks it to stop (SIGTERM) and waits; after a few seconds it is killed.
  void Stop();
  // Kills it at once, as a crash would.
  void Kill();
  // Stops it where it stands (SIGSTOP) and lets it go on (SIGCONT), as a server that hangs for a while:
  // its sockets stay open and nothing it was sent is lost.
  void Pause();
  void Resume();
  // Starts it again on the same port and data folder (a server that comes back). False, with the
  // reason, when it does not come up.
  bool Restart(std::string* error);

  // The lines it printed so far (the last `keptLines`), joined.
  std::string Output() const;
  // Waits until a printed line contains `fragment`.
  bool WaitForOutput(const std::string& fragment, std::chrono::milliseconds timeout) const;

 private:
  explicit ReferenceServer(ReferenceServerOptions options);
  bool Launch(std::chrono::milliseconds timeout, std::string* error);
  void Drain(int fd);
  void Reap(std::chrono::milliseconds grace);

  ReferenceServerOptions options_;
  TempDir data_{"quillop-server"};
  pid_t pid_ = -1;
  std::thread reader_;
  std::string url_;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<std::string> lines_;
  bool outputClosed_ = false;
};

// Frames of the engine with a short real pause between them, until `done` holds or `timeout` of real
// time passes, for tests whose engine talks to real servers (their time-outs run in real time).
// Returns whether `done` held.
bool StepFramesUntil(Engine& engine, const std::function<bool()>& done,
                     std::chrono::milliseconds timeout = std::chrono::seconds(15), double dt = 0.01);

}  // namespace qp::test
