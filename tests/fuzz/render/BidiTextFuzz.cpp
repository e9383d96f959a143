// Arbitrary text put in display order, as a chat message from another player is before it is drawn:
// nothing may crash; a text without right-to-left letters comes back unchanged, and well-formed UTF-8
// comes back well-formed, with no more characters than it had.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/BidiText.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The code points of well-formed UTF-8 (shortest forms, no surrogates), or -1.
long CodePoints(const std::string& text) {
  long count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return -1;
    std::uint32_t value = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) return -1;
      value = (value << 6) | (next & 0x3f);
    }
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[length] || value > 0x10ffff || (value >= 0xd800 && value < 0xe000)) return -1;
    i += length;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte is the line's width, in characters of one unit each.
  const int maxWidth = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  auto width = [](const std::string& line) { return static_cast<int>(line.size()); };
  const std::string line = qp::render::DisplayOrder(text);
  const std::string wrapped = qp::render::DisplayOrderWrapped(text, maxWidth, width);
  qp::render::StartsRightToLeft(text);
  if (!qp::render::HasRightToLeft(text)) {
    Check(line == text && wrapped == text);
    return 0;
  }
  const long characters = CodePoints(text);
  if (characters < 0) return 0;
  const long shown = CodePoints(line);
  Check(shown >= 0 && shown <= characters);
  const long shownWrapped = CodePoints(wrapped);
  Check(shownWrapped >= 0 && shownWrapped <= characters);
  return 0;
}
