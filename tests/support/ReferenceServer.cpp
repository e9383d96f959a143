#include "support/ReferenceServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/Engine.h"

extern char** environ;

namespace qp::test {

namespace {
// Has to match the start of the server's line exactly, final space included, because the rest of
// that line is taken as the URL.
constexpr const char* kListening = "quillop-server listening on ";
}  // namespace

std::filesystem::path ReferenceServer::ServerFolder() { return std::filesystem::path(QUILLOP_SOURCE_DIR) / "server"; }

std::filesystem::path ReferenceServer::EntryPoint() { return ServerFolder() / "dist" / "src" / "main.js"; }

ReferenceServer::ReferenceServer(ReferenceServerOptions options) : options_(std::move(options)) {}

std::unique_ptr<ReferenceServer> ReferenceServer::Start(ReferenceServerOptions options, std::string* error) {
  if (!std::filesystem::exists(EntryPoint())) {
    if (error) {
      *error = EntryPoint().string() + " is missing: build the server (npm --prefix server ci && npm --prefix server run build)";
    }
    return nullptr;
  }
  // Copied out first, since options is moved into the object on the next line.
  const auto timeout = options.startTimeout;
  std::unique_ptr<ReferenceServer> server(new ReferenceServer(std::move(options)));
  if (!server->Launch(timeout, error)) return nullptr;
  return server;
}

bool ReferenceServer::Launch(std::chrono::milliseconds timeout, std::string* error) {
  // The reader of an earlier run ends with that run's output.
  if (reader_.joinable()) reader_.join();
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos && entry.rfind("QUILLOP_", 0) != 0) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  env["QUILLOP_PORT"] = std::to_string(port_);
  env["QUILLOP_HOST"] = "127.0.0.1";
  env["QUILLOP_SERVER_DATA"] = data_.path().string();
  // The game's tests sign with the development keys, as the game does without settings.
  env["QUILLOP_DEVELOPMENT_KEYS"] = "1";
  if (!options_.testDice.empty()) {
    std::string dice;
    for (int value : options_.testDice) dice += (dice.empty() ? "" : ",") + std::to_string(value);
    env["QUILLOP_TEST_DICE"] = dice;
    env["QUILLOP_ALLOW_TEST_DICE"] = "1";
  }
  for (const auto& [name, value] : options_.environment) env[name] = value;
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string node = "node", entry = EntryPoint().string();
  char* argv[] = {node.data(), entry.data(), nullptr};

  int output[2];
  if (::pipe2(output, O_CLOEXEC) != 0) {
    if (error) *error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    if (error) *error = std::string("fork: ") + std::strerror(errno);
    ::close(output[0]);
    ::close(output[1]);
    return false;
  }
  if (pid == 0) {
    // The server goes with the test process, however that ends. (The signal follows the thread that
    // forked, so start servers from a thread that lives as long as they should.)
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    ::dup2(output[1], STDOUT_FILENO);
    ::dup2(output[1], STDERR_FILENO);
    const int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, STDIN_FILENO);
    ::execvpe("node", argv, envp.data());
    ::_exit(127);
  }
  ::close(output[1]);
  {
    std::lock_guard lock(mutex_);
    pid_ = pid;
    outputClosed_ = false;
    url_.clear();
  }
  reader_ = std::thread([this, fd = output[0]] { Drain(fd); });

  std::unique_lock lock(mutex_);
  const bool up = changed_.wait_for(lock, timeout, [this] { return !url_.empty() || outputClosed_; }) && !url_.empty();
  if (!up) {
    std::string said;
    for (const auto& line : lines_) said += "\n  " + line;
    lock.unlock();
    Kill();
    if (error) *error = "the reference server did not start:" + (said.empty() ? std::string(" (no output)") : said);
    return false;
  }
  // "http://HOST:PORT"
  const std::size_t colon = url_.rfind(':');
  port_ = colon == std::string::npos ? 0 : std::atoi(url_.c_str() + colon + 1);
  return true;
}

void ReferenceServer::Drain(int fd) {
  // Keeps the unfinished end of a read, as a line may arrive in several pieces.
  std::string pending;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t newline;
    while ((newline = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, newline);
      pending.erase(0, newline + 1);
      std::lock_guard lock(mutex_);
      if (url_.empty() && line.rfind(kListening, 0) == 0) url_ = line.substr(std::strlen(kListening));
      lines_.push_back(std::move(line));
      while (lines_.size() > options_.keptLines) lines_.pop_front();
      changed_.notify_all();
    }
  }
  ::close(fd);
  std::lock_guard lock(mutex_);
  outputClosed_ = true;
  changed_.notify_all();
}

ReferenceServer::~ReferenceServer() {
  Stop();
  // Joined after Stop, since destroying a joinable thread would terminate the process.
  if (reader_.joinable()) reader_.join();
}

bool ReferenceServer::running() const {
  std::lock_guard lock(mutex_);
  return pid_ > 0;
}

void ReferenceServer::Reap(std::chrono::milliseconds grace) {
  const auto deadline = std::chrono::steady_clock::now() + grace;
  int status = 0;
  while (true) {
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_ || (done < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::lock_guard lock(mutex_);
  // With the pid cleared, a later Stop or Kill returns at once instead of signalling a number the
  // system may have given to another process.
  pid_ = -1;
}

void ReferenceServer::Stop() {
  if (!running()) return;
  ::kill(pid_, SIGTERM);
  ::kill(pid_, SIGCONT);  // a paused server must run to hear it
  Reap(std::chrono::seconds(5));
}

void ReferenceServer::Kill() {
  if (!running()) return;
  ::kill(pid_, SIGKILL);
  Reap(std::chrono::seconds(5));
}

void ReferenceServer::Pause() {
  if (running()) ::kill(pid_, SIGSTOP);
}

void ReferenceServer::Resume() {
  if (running()) ::kill(pid_, SIGCONT);
}

bool ReferenceServer::Restart(std::string* error) {
  Stop();
  return Launch(options_.startTimeout, error);
}

std::string ReferenceServer::Output() const {
  std::lock_guard lock(mutex_);
  std::string out;
  for (const auto& line : lines_) out += line + "\n";
  return out;
}

bool ReferenceServer::WaitForOutput(const std::string& fragment, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // Lines printed before the call count too, as long as keptLines has not pushed them out.
  return changed_.wait_for(lock, timeout, [&] {
    for (const auto& line : lines_) {
      if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
  });
}

bool StepFramesUntil(Engine& engine, const std::function<bool()>& done, std::chrono::milliseconds timeout, double dt) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // `done` is asked only after a step, so a condition that already holds still costs one frame,
  // and a zero timeout returns false without asking.
  while (std::chrono::steady_clock::now() < deadline) {
    engine.Step(dt);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace qp::test
