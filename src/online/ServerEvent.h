#pragma once
// One game-server event as the handlers read it. The argument is a JSON object holding "status" and
// "result"; members are read as text: a string as itself, a number or a boolean as its JSON text, and
// an absent member, a null or a nested object or array as empty text. "status" passes when its text is
// "1", so the string "1" and the number 1 both do. Numbers that the game needs as integers are parsed
// from that text as plain decimal integers, and a text that is not one is reported, never guessed at.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace qp::online {

// The text of `object`[key] under the rules above; empty when `object` is no object.
std::string MemberText(const nlohmann::json& object, std::string_view key);
// A decimal integer in int's range, an optional minus sign and digits only; nothing otherwise.
std::optional<int> ParseDecimal(std::string_view text);

class ServerEvent {
 public:
  // The event, or nothing when the text is not a JSON object.
  static std::optional<ServerEvent> Parse(std::string_view text);

  bool Succeeded() const { return MemberText(root_, "status") == "1"; }
  // "result"; null when absent or no object, so every member of it reads as empty text.
  const nlohmann::json& result() const;
  // A member of "result" as text.
  std::string Text(std::string_view key) const { return MemberText(result(), key); }
  // The elements of the array "result".key; none when it is absent or no array.
  const std::vector<nlohmann::json>& Array(std::string_view key) const;

 private:
  explicit ServerEvent(nlohmann::json root) : root_(std::move(root)) {}

  nlohmann::json root_;
};

// Reads the integer members of one event or array element, keeping the first that does not parse so
// the handler can drop the event with one line naming it.
class IntegerReader {
 public:
  // `object`[key] parsed as a decimal integer; 0 when it does not parse.
  int Read(const nlohmann::json& object, std::string_view key);
  bool ok() const { return failedKey_.empty(); }
  // `key = "text"` of the first member that did not parse, for the log.
  std::string Failure() const;

 private:
  std::string failedKey_;
  std::string failedText_;
};

}  // namespace qp::online
