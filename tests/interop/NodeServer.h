#pragma once

// A Node.js script of tests/interop run as a child process: the official Socket.IO server for the
// interop tests, and the official client for the benchmark. The script prints "LISTENING <port>" when
// it serves (servers) or its result lines (clients). It is stopped when this object goes, and it stops
// by itself should this process die, because its standard input closes.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace qp::interop {

class NodeProcess {
 public:
  // Runs `node <script> args...`, a path relative to tests/interop unless absolute. Empty with `error`
  // set when node cannot start.
  static std::unique_ptr<NodeProcess> Start(const std::string& script, const std::vector<std::string>& args,
                                            std::string& error);
  ~NodeProcess();
  NodeProcess(const NodeProcess&) = delete;
  NodeProcess& operator=(const NodeProcess&) = delete;

  // The next line of its output, or nothing when none comes within `limit` or the process ended.
  bool ReadLine(std::string& line, std::chrono::milliseconds limit);
  // Kills it at once (like a crashed server) and waits for it.
  void Kill();
  // Stops and resumes it (like a server that hangs).
  void Freeze();
  void Thaw();

 private:
  NodeProcess(pid_t pid, int output, int input) : pid_(pid), output_(output), input_(input) {}
  void Reap();

  pid_t pid_;
  int output_;
  int input_;
  std::string pending_;
};

// The Socket.IO server of server.js (or another server script of tests/interop) with the given options
// (JSON text). Empty with `error` set when it does not come up within a few seconds.
struct SocketIoServer {
  std::unique_ptr<NodeProcess> process;
  int port = 0;

  static SocketIoServer Start(const std::string& optionsJson, std::string& error,
                              const std::string& script = "server.js");
  std::string Url(const char* scheme = "http") const { return std::string(scheme) + "://127.0.0.1:" + std::to_string(port); }
};

// Where tests/interop lives, and whether its npm packages are installed there.
std::string InteropDirectory();
bool InteropPackagesInstalled();

}  // namespace qp::interop
