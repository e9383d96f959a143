#pragma once

#include <optional>
#include <string>
#include <utility>

namespace qp::socketio {

// What a decoder made of its input: the value, or the reason the input was refused. Decoders never
// throw; a caller drops the refused input and may log the reason (it never contains the input itself).
template <typename T>
struct Decoded {
  std::optional<T> value;
  std::string error;

  static Decoded Ok(T v) { return Decoded{std::move(v), {}}; }
  static Decoded Fail(std::string why) { return Decoded{std::nullopt, std::move(why)}; }
  explicit operator bool() const { return value.has_value(); }
};

}  // namespace qp::socketio
