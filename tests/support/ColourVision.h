#pragma once
// How a colour looks to a player with one of the common colour-vision deficiencies, and how far apart two
// colours look: the widely used full-severity dichromacy simulation matrices (2009), applied in linear
// RGB, and the CIE 1976 colour difference in CIELAB (D65). A difference of about 2 is just
// noticeable; colours that must be told apart at a glance want 20 or more.

#include <array>
#include <string_view>

#include "engine/Math.h"

namespace qp::test {

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array<Vision, 4> kVisions = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                                   Vision::Tritanopia};
std::string_view VisionName(Vision vision);

// The colour (sRGB, alpha ignored) as it looks with `vision`.
Color Simulate(Color color, Vision vision);
// The CIE76 difference of two sRGB colours.
float DeltaE(Color a, Color b);
// The relative luminance (0 black to 1 white) and the contrast ratio of two colours (1 to 21).
float Luminance(Color color);
float ContrastRatio(Color a, Color b);

}  // namespace qp::test
