#pragma once
// The console: the platform's debug output. Every line passes the log guard first, which blanks out
// credential values (bearer token, session id, saved password) wherever they appear, so no sink ever
// receives one. The game log's file sink uses the same guard.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

enum class LogLevel { Info, Warning, Error };

// Replaces every occurrence of a registered secret with a fixed mask.
class LogGuard {
 public:
  static constexpr std::string_view kMask = "[redacted]";
  void AddSecret(std::string secret);
  void RemoveSecret(std::string_view secret);
  void ClearSecrets();
  std::string Redact(std::string_view text) const;

 private:
  std::vector<std::string> secrets_;  // longest first, so a secret containing another is masked whole
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view line) = 0;
};

// Writes to standard error.
class StderrSink final : public LogSink {
 public:
  void Write(LogLevel level, std::string_view line) override;
};

// Keeps every line; tests read them.
class MemorySink final : public LogSink {
 public:
  void Write(LogLevel level, std::string_view line) override;
  std::vector<std::string> lines() const;
  bool Contains(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class Console {
 public:
  Console();
  void Log(std::string_view message) { Write(LogLevel::Info, message); }
  void LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
  void LogError(std::string_view message) { Write(LogLevel::Error, message); }
  void Write(LogLevel level, std::string_view message);

  void AddSink(std::shared_ptr<LogSink> sink) { sinks_.push_back(std::move(sink)); }
  void ClearSinks() { sinks_.clear(); }
  LogGuard& guard() { return guard_; }
  const LogGuard& guard() const { return guard_; }

 private:
  LogGuard guard_;
  std::vector<std::shared_ptr<LogSink>> sinks_;
};

// Static entry points for code that has no component at hand; they write to the current engine's
// console (or, with no engine, straight to standard error).
struct Debug {
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
};

}  // namespace qp
