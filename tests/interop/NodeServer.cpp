/*
 * Starts node with fork and exec, its standard input and output joined to two pipes, and reads its
 * output as lines. SocketIoServer::Start builds on NodeProcess::Start and takes the port from the
 * first line the script prints. The state that ties the methods together is pid_: Reap sets it to
 * -1 once the child is gone, and the signalling methods do nothing after that.
 */
#include "NodeServer.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qp::interop {

std::string InteropDirectory() { return std::string(QUILLOP_SOURCE_DIR) + "/tests/interop"; }

bool InteropPackagesInstalled() {
  const auto modules = std::filesystem::path(InteropDirectory()) / "node_modules";
  return std::filesystem::exists(modules / "socket.io") && std::filesystem::exists(modules / "socket.io-client");
}

std::unique_ptr<NodeProcess> NodeProcess::Start(const std::string& script, const std::vector<std::string>& args,
                                                std::string& error) {
  int output[2];
  int input[2];
  if (pipe2(output, O_CLOEXEC) != 0 || pipe2(input, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return nullptr;
  }
  const std::string path = script.front() == '/' ? script : InteropDirectory() + "/" + script;
  std::vector<std::string> argvStrings{"node", path};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  // These pointers lead into argvStrings, which must not grow or go away before execvp has used
  // them.
  std::vector<char*> argv;
  for (auto& arg : argvStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    return nullptr;
  }
  if (pid == 0) {
    // The copies made by dup2 stay open across exec, while the pipe descriptors themselves close
    // there through O_CLOEXEC.
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    execvp("node", argv.data());
    _exit(127);
  }
  // The parent drops the child's ends, so that the child's exit shows up as end of file in
  // ReadLine.
  close(input[0]);
  close(output[1]);
  return std::unique_ptr<NodeProcess>(new NodeProcess(pid, output[0], input[1]));
}

NodeProcess::~NodeProcess() {
  if (pid_ > 0) {
    // A stopped process does not act on SIGTERM until it is continued, and Reap would wait for it
    // forever.
    Thaw();
    kill(pid_, SIGTERM);
    Reap();
  }
  close(output_);
  close(input_);
}

bool NodeProcess::ReadLine(std::string& line, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    // One read may bring several lines or part of one: after "a\nb" this call returns "a" and "b"
    // stays in pending_ until its newline comes.
    const std::size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd descriptor{output_, POLLIN, 0};
    const int ready = poll(&descriptor, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[4096];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

void NodeProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Reap();
}

void NodeProcess::Freeze() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void NodeProcess::Thaw() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

void NodeProcess::Reap() {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // The system may give the number to another process now, so no later signal may use it.
  pid_ = -1;
}

SocketIoServer SocketIoServer::Start(const std::string& optionsJson, std::string& error, const std::string& script) {
  SocketIoServer server;
  if (!InteropPackagesInstalled()) {
    error = "the npm packages of tests/interop are missing: run scripts/install-deps";
    return server;
  }
  server.process = NodeProcess::Start(script, {optionsJson}, error);
  if (!server.process) return server;
  std::string line;
  // Node takes a moment to load socket.io, longer on a loaded machine.
  if (!server.process->ReadLine(line, std::chrono::seconds(15)) || line.rfind("LISTENING ", 0) != 0) {
    error = script + " did not start (options " + optionsJson + ", said \"" + line + "\")";
    server.process.reset();
    return server;
  }
  // The prefix "LISTENING " is ten characters long, so "LISTENING 4000" gives 4000.
  server.port = std::stoi(line.substr(10));
  return server;
}

}  // namespace qp::interop
