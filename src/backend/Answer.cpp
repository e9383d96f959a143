/*
 * Turns backend text into a JSON tree and reads values out of it by path. Parse builds the tree,
 * Node walks it step by step, and Text and Count rest on Node, so a missing member and a step of
 * the wrong kind end alike: empty text or a count of 0.
 */
#include "backend/Answer.h"

namespace qp {

Answer Answer::Parse(std::string_view text) {
  // The false turns parse exceptions off, so bad text gives a discarded value.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) return Answer();
  return Answer(std::move(root));
}

const nlohmann::json* Answer::Node(Path path) const {
  const nlohmann::json* node = &root_;
  for (const Step& s : path) {
    if (const auto* key = std::get_if<std::string_view>(&s.step)) {
      if (!node->is_object()) return nullptr;
      auto it = node->find(*key);
      if (it == node->end()) return nullptr;
      node = &*it;
    } else {
      const std::size_t index = std::get<std::size_t>(s.step);
      // A negative int index became the largest size_t in Step, so this bound rejects it too.
      if (!node->is_array() || index >= node->size()) return nullptr;
      node = &(*node)[index];
    }
  }
  return node;
}

std::string Answer::TextOf(const nlohmann::json* node) {
  if (!node) return {};
  switch (node->type()) {
    case nlohmann::json::value_t::string:
      return node->get<std::string>();
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return node->dump();
    default:
      return {};
  }
}

std::string Answer::Text(Path path) const { return TextOf(Node(path)); }

std::size_t Answer::Count(Path path) const {
  const nlohmann::json* node = Node(path);
  return node && node->is_array() ? node->size() : 0;
}

}  // namespace qp
