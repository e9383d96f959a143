#include "render/BidiText.h"

#include <fribidi.h>

#include <algorithm>
#include <vector>

namespace qp::render {

namespace {

std::vector<FriBidiChar> Decode(const std::string& utf8) {
  std::vector<FriBidiChar> out(utf8.size() + 1);
  const FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                      static_cast<FriBidiStrIndex>(utf8.size()), out.data());
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string Encode(const std::vector<FriBidiChar>& text) {
  std::string out(text.size() * 4 + 1, '\0');
  const FriBidiStrIndex n =
      fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, text.data(), static_cast<FriBidiStrIndex>(text.size()), out.data());
  out.resize(static_cast<std::size_t>(n));
  return out;
}

FriBidiParType Direction(const std::vector<FriBidiChar>& text) {
  std::vector<FriBidiCharType> types(text.size());
  fribidi_get_bidi_types(text.data(), static_cast<FriBidiStrIndex>(text.size()), types.data());
  const FriBidiParType found = fribidi_get_par_direction(types.data(), static_cast<FriBidiStrIndex>(types.size()));
  return found == FRIBIDI_PAR_RTL ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
}

std::string Reorder(const std::vector<FriBidiChar>& line, FriBidiParType direction) {
  if (line.empty()) return {};
  std::vector<FriBidiChar> visual(line.size() + 1);
  FriBidiParType base = direction;
  if (!fribidi_log2vis(line.data(), static_cast<FriBidiStrIndex>(line.size()), &base, visual.data(), nullptr, nullptr,
                       nullptr)) {
    return Encode(line);
  }
  visual.resize(line.size());
  // Letters joined into one ligature leave fillers behind, which are no glyphs.
  std::erase(visual, static_cast<FriBidiChar>(FRIBIDI_CHAR_FILL));
  return Encode(visual);
}

}  // namespace

bool HasRightToLeft(const std::string& utf8) {
  // Every right-to-left character is U+0590 or above, whose UTF-8 starts with a byte of 0xD6 or more:
  // most texts are let through without being decoded.
  if (std::none_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xD6; })) {
    return false;
  }
  for (FriBidiChar c : Decode(utf8)) {
    if (FRIBIDI_IS_RTL(fribidi_get_bidi_type(c))) return true;
  }
  return false;
}

bool StartsRightToLeft(const std::string& utf8) { return Direction(Decode(utf8)) == FRIBIDI_PAR_RTL; }

std::string DisplayOrder(const std::string& utf8) {
  if (!HasRightToLeft(utf8)) return utf8;
  const auto text = Decode(utf8);
  return Reorder(text, Direction(text));
}

std::string DisplayOrderWrapped(const std::string& utf8, int maxWidth, const std::function<int(const std::string&)>& width) {
  if (!HasRightToLeft(utf8)) return utf8;
  const FriBidiParType direction = Direction(Decode(utf8));
  std::string out;
  auto emit = [&](const std::string& line) {
    if (!out.empty()) out += '\n';
    out += Reorder(Decode(line), direction);
  };
  std::size_t start = 0;
  while (start <= utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    const std::string paragraph = utf8.substr(start, end - start);
    // Greedy: as many words as fit, a word wider than the line alone on its own.
    std::string line;
    std::size_t at = 0;
    while (at <= paragraph.size()) {
      std::size_t space = paragraph.find(' ', at);
      if (space == std::string::npos) space = paragraph.size();
      const std::string word = paragraph.substr(at, space - at);
      const std::string longer = line.empty() ? word : line + " " + word;
      if (!line.empty() && width(longer) > maxWidth) {
        emit(line);
        line = word;
      } else {
        line = longer;
      }
      at = space + 1;
    }
    emit(line);
    start = end + 1;
  }
  return out;
}

}  // namespace qp::render
