#pragma once
// The game log: each message with the call stack at the point of logging, written to the console or
// appended to the log file "<data folder>/FernwalkGLog.log" (local date and time, the message, the call
// stack, each on its own line). Both sinks pass the console's log guard, so no credential reaches them.

#include <string>
#include <string_view>

namespace qp {

class GLog {
 public:
  static bool debug;    // log at all
  static bool console;  // the console rather than the file

  static void Log(std::string_view message);
  static void WriteInFile(std::string_view message, std::string_view stack);
  static std::string LogFilePath();
  // The current call stack as text, one frame per line.
  static std::string CallStack();
};

// Writes a message to the console; kept for native code that logs through it.
struct LoggerBridge {
  static void doLog(std::string_view msg);
};

// The message of features that are not built yet.
struct DevMsgUtility {
  static constexpr const char* kMessage = "This feature is under development";
  static void ShowDevMsg();
  static void ShowDevMsg(const std::string& msg);
};

}  // namespace qp
