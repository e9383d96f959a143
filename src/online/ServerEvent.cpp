/*
 * Parses an event's text once and reads its members without throwing on missing or mistyped ones.
 * MemberText turns a member into text, ParseDecimal turns that text into an integer, and
 * IntegerReader joins the two while remembering the first failure. Absent parts are replaced by
 * shared empty values, so accessors can return references.
 */
#include "online/ServerEvent.h"

#include <charconv>

namespace qp::online {

namespace {

const nlohmann::json& Null() {
  static const nlohmann::json null;
  return null;
}

const std::vector<nlohmann::json>& NoElements() {
  static const std::vector<nlohmann::json> none;
  return none;
}

// A server's text made safe for one log line: short, and without control characters.
std::string Printable(std::string_view text) {
  constexpr std::size_t kLimit = 40;
  std::string out;
  for (char c : text.substr(0, kLimit)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  if (text.size() > kLimit) out += "...";
  return out;
}

}  // namespace

std::string MemberText(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  if (it == object.end()) return {};
  if (it->is_string()) return it->get_ref<const std::string&>();
  if (it->is_number() || it->is_boolean()) return it->dump();
  return {};
}

// The whole text must be consumed: "-5" gives -5, while "12a" stops early and "3000000000"
// overflows int, so both give nothing.
std::optional<int> ParseDecimal(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<ServerEvent> ServerEvent::Parse(std::string_view text) {
  auto root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, malformed text yields a discarded value, which is not an object either.
  if (!root.is_object()) return std::nullopt;
  return ServerEvent(std::move(root));
}

const nlohmann::json& ServerEvent::result() const {
  const auto it = root_.find("result");
  return it != root_.end() && it->is_object() ? *it : Null();
}

const std::vector<nlohmann::json>& ServerEvent::Array(std::string_view key) const {
  const nlohmann::json& r = result();
  // On the null that stands for an absent result, find returns end, so the empty list comes back.
  const auto it = r.find(key);
  if (it == r.end() || !it->is_array()) return NoElements();
  return it->get_ref<const nlohmann::json::array_t&>();
}

int IntegerReader::Read(const nlohmann::json& object, std::string_view key) {
  const std::string text = MemberText(object, key);
  if (const auto value = ParseDecimal(text)) return *value;
  // Later failures do not replace the first. The 0 returned looks like a real value, so callers
  // must check ok() before using what they read.
  if (ok()) {
    failedKey_ = std::string(key);
    failedText_ = text;
  }
  return 0;
}

std::string IntegerReader::Failure() const { return failedKey_ + " = \"" + Printable(failedText_) + "\""; }

}  // namespace qp::online
