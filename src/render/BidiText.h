#pragma once
// Text in right-to-left scripts (Hebrew, Arabic), which strings hold in reading order, put into the
// left-to-right order of glyphs that SDL_ttf draws: each line is reordered by the bidirectional
// algorithm, with Arabic letters in their joined forms. Texts without a right-to-left letter are left
// exactly as they are.

#include <functional>
#include <string>

namespace qp::render {

// Whether the text holds a letter of a right-to-left script.
bool HasRightToLeft(const std::string& utf8);
// One line in drawing order; the direction of the paragraph is that of its first strong letter.
std::string DisplayOrder(const std::string& utf8);
// The lines of a text in drawing order, joined by "\n": broken at spaces (and at "\n") in reading
// order where `width` says a line is wider than `maxWidth`, then each line reordered as a part of
// the whole text's paragraph, so a line break falls where a reader expects it.
std::string DisplayOrderWrapped(const std::string& utf8, int maxWidth, const std::function<int(const std::string&)>& width);
// Whether the text's first strong letter is right-to-left (its lines then align right).
bool StartsRightToLeft(const std::string& utf8);

}  // namespace qp::render
