#pragma once
// A backend answer read the way the game reads it: members by key and elements by position, every
// value as text. A string reads as itself, a number as its decimal text, true/false as "true"/"false",
// null as "null"; a missing member, an object or an array as "". Text that is not JSON reads as an empty
// answer (its "status" is "", never "1").

#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace qp {

class Answer {
 public:
  // One step of a path: a member name or an element index.
  struct Step {
    Step(const char* key) : step(std::string_view(key)) {}  // NOLINT(google-explicit-constructor)
    Step(std::size_t index) : step(index) {}                 // NOLINT(google-explicit-constructor)
    Step(int index) : step(static_cast<std::size_t>(index < 0 ? -1 : index)) {}  // NOLINT
    std::variant<std::string_view, std::size_t> step;
  };
  using Path = std::initializer_list<Step>;

  Answer() = default;
  explicit Answer(nlohmann::json root) : root_(std::move(root)) {}
  static Answer Parse(std::string_view text);

  const nlohmann::json* Node(Path path) const;
  std::string Text(Path path) const;
  std::string status() const { return Text({"status"}); }
  // Elements of the array at `path` (0 when it is not an array).
  std::size_t Count(Path path) const;
  const nlohmann::json& root() const { return root_; }

  static std::string TextOf(const nlohmann::json* node);

 private:
  nlohmann::json root_;
};

}  // namespace qp
