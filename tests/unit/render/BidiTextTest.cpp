// Right-to-left text put in drawing order: Hebrew and Arabic reversed within a line, numbers and
// left-to-right words kept readable inside them, Arabic letters joined, lines broken in reading order.

#include <gtest/gtest.h>

#include "render/BidiText.h"

namespace qp::render {
namespace {

TEST(BidiTextTest, RightToLeftRunsAreDrawnReversedAndEverythingElseIsLeftAsItIs) {
  const struct {
    std::string text, drawn;
  } cases[] = {
      {"Hello, ça va? 😀", "Hello, ça va? 😀"},
      {"שלום", "םולש"},
      {"Olá, ça va? 😀 שלום", "Olá, ça va? 😀 םולש"},
      {"Hi שלום עולם!", "Hi םלוע םולש!"},
      // Hebrew paragraphs: a number and a Latin word stay left to right, at the line's left end.
      {"שלום 123", "123 םולש"},
      {"שלום world 123", "world 123 םולש"},
      // Arabic: reversed, each letter in its joined form (initial meem, final reh, initial hah, medial
      // beh, final alef).
      {"مرحبا", "\uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DisplayOrder(c.text), c.drawn);
  }
  EXPECT_FALSE(HasRightToLeft("Olá 😀"));
  EXPECT_TRUE(HasRightToLeft("Olá שלום"));
  EXPECT_TRUE(StartsRightToLeft("שלום world"));
  EXPECT_FALSE(StartsRightToLeft("world שלום"));
}

TEST(BidiTextTest, LinesAreBrokenInReadingOrderBeforeEachIsReordered) {
  // Each character one unit wide; lines of at most 9.
  auto width = [](const std::string& line) { return static_cast<int>(line.size()); };
  // The first Hebrew word read is on the first line.
  EXPECT_EQ(DisplayOrderWrapped("שלום עולם", 9, width), "םולש\nםלוע");
  EXPECT_EQ(DisplayOrderWrapped("Hi שלום\nok", 100, width), "Hi םולש\nok");
  EXPECT_EQ(DisplayOrderWrapped("no right to left here at all", 5, width), "no right to left here at all")
      << "left to SDL_ttf's own wrapping";
}

}  // namespace
}  // namespace qp::render
