/*
 * Logs messages with a readable call stack, and passes developer messages on to the debug log or a
 * popup. GLog::Log does nothing while debug is off; with console on the entry goes to Debug::Log,
 * otherwise to WriteInFile, which adds the time and appends to a file.
 */
#include "shell/GLog.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "shell/IO.h"
#include "shell/PopupManager.h"

namespace qp {

bool GLog::debug = true;
bool GLog::console = true;

std::string GLog::CallStack() {
  void* frames[32];
  int count = ::backtrace(frames, 32);
  // backtrace_symbols returns one allocated block for all the strings, so a single free releases
  // it. If it returns null, the loop is skipped and the stack is empty.
  std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
  std::string out;
  // Skip this function and GLog::Log.
  for (int i = 2; i < count && symbols; ++i) {
    std::string line = symbols.get()[i];
    // "binary(mangled+0x12) [0x...]": show the function's readable name where there is one.
    std::size_t open = line.find('('), plus = line.find('+', open);
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
      std::string mangled = line.substr(open + 1, plus - open - 1);
      int status = 0;
      std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
      // A name that cannot be demangled, such as a plain C function's, keeps its raw line.
      if (status == 0 && readable) line = readable.get();
    }
    if (!out.empty()) out += '\n';
    out += "  at " + line;
  }
  return out;
}

// With no engine running, the path falls back to the current directory.
std::string GLog::LogFilePath() {
  Engine* engine = Engine::Current();
  std::string folder = engine ? engine->application().persistentDataPath.string() : std::string(".");
  return folder + "/FernwalkGLog.log";
}

void GLog::Log(std::string_view message) {
  if (!debug) return;
  std::string stack = CallStack();
  if (console) {
    Debug::Log(std::string(message) + "\n" + stack + "\n");
    return;
  }
  WriteInFile(message, stack);
}

void GLog::WriteInFile(std::string_view message, std::string_view stack) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char when[64];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  std::string entry = std::string(when) + "\n" + std::string(message) + "\n" + std::string(stack) + "\n";
  Engine* engine = Engine::Current();
  if (!engine) {
    Debug::Log(entry);
    return;
  }
  // The guard belongs to the engine's console, so this step needs the engine checked above and
  // comes before the entry reaches the file.
  entry = engine->console().guard().Redact(entry);
  std::string path = LogFilePath();
  IO* io = IO::Create();
  if (io->Exists(path)) {
    io->Append(entry, path);
  } else {
    io->Write(entry, path);
  }
  io->Close();
}

void LoggerBridge::doLog(std::string_view msg) { Debug::Log(msg); }

void DevMsgUtility::ShowDevMsg() { ShowDevMsg(kMessage); }

void DevMsgUtility::ShowDevMsg(const std::string& msg) {
  // With no popup manager the message is dropped silently.
  if (PopupManager::reference) PopupManager::reference->ShowAlert(msg);
}

}  // namespace qp
