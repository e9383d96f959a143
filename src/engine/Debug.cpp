/*
 * Passes log lines to the attached sinks after masking registered secrets. Debug's static calls go
 * through Emit to the current engine's console, whose Write masks once and gives each sink the
 * same text.
 */
#include "engine/Debug.h"

#include <algorithm>
#include <iostream>

#include "engine/Engine.h"

namespace qp {

void LogGuard::AddSecret(std::string secret) {
  // An empty secret would match at every position and keep Redact's loop from ending.
  if (secret.empty() || std::find(secrets_.begin(), secrets_.end(), secret) != secrets_.end()) return;
  secrets_.push_back(std::move(secret));
  // With "abc" and "abcdef" registered, masking the shorter first would leave "[redacted]def"
  // behind.
  std::stable_sort(secrets_.begin(), secrets_.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void LogGuard::RemoveSecret(std::string_view secret) {
  std::erase_if(secrets_, [&](const std::string& s) { return s == secret; });
}

void LogGuard::ClearSecrets() { secrets_.clear(); }

std::string LogGuard::Redact(std::string_view text) const {
  std::string out(text);
  for (const std::string& secret : secrets_) {
    std::size_t pos = 0;
    while ((pos = out.find(secret, pos)) != std::string::npos) {
      out.replace(pos, secret.size(), kMask);
      // Moving past the mask keeps a secret that occurs in the mask's own text from matching again
      // without end.
      pos += kMask.size();
    }
  }
  return out;
}

void StderrSink::Write(LogLevel level, std::string_view line) {
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::cerr << prefix << line << '\n';
}

void MemorySink::Write(LogLevel, std::string_view line) {
  // The lock lets one thread write while another reads the lines.
  std::lock_guard lock(mutex_);
  lines_.emplace_back(line);
}

std::vector<std::string> MemorySink::lines() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can walk it after the lock is released.
  return lines_;
}

bool MemorySink::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

void MemorySink::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

Console::Console() = default;

void Console::Write(LogLevel level, std::string_view message) {
  std::string safe = guard_.Redact(message);
  for (const auto& sink : sinks_) sink->Write(level, safe);
}

namespace {
void Emit(LogLevel level, std::string_view message) {
  if (Engine* engine = Engine::Current()) {
    engine->console().Write(level, message);
  } else {
    // Before an engine exists, or after it has gone, there is no console to write to.
    StderrSink().Write(level, message);
  }
}
}  // namespace

void Debug::Log(std::string_view message) { Emit(LogLevel::Info, message); }
void Debug::LogWarning(std::string_view message) { Emit(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Emit(LogLevel::Error, message); }

}  // namespace qp
