#pragma once
// The game's look in one place: colours, sizes and the four player colours. The player colours are
// told apart by lightness as well as hue, so they stay distinct for colour-blind players (and every
// token also carries its colour's letter).

#include "engine/Math.h"

namespace qp::theme {

// Surfaces
inline constexpr Color kBackground = Color::Hex(0x1B2A41);      // deep navy behind everything
inline constexpr Color kPanel = Color::Hex(0xF6F1E7);           // warm paper panels
inline constexpr Color kPanelDark = Color::Hex(0x24385A);
inline constexpr Color kShade = Color{0.05f, 0.07f, 0.12f, 0.65f};  // dims what lies behind a popup
inline constexpr Color kDivider = Color::Hex(0xD9CFBF);

// Text
inline constexpr Color kText = Color::Hex(0x1E2633);
inline constexpr Color kTextMuted = Color::Hex(0x6B7280);
inline constexpr Color kTextOnDark = Color::Hex(0xF9FAFB);

// Actions
inline constexpr Color kPrimary = Color::Hex(0xE8A33D);         // amber: the main action
inline constexpr Color kPrimaryText = Color::Hex(0x1E2633);
inline constexpr Color kSecondary = Color::Hex(0x3B82C4);
inline constexpr Color kDanger = Color::Hex(0xC2413B);
inline constexpr Color kCoin = Color::Hex(0xF4C430);

// Players: red, blue, green and yellow, each with a darker shade for outlines and home columns. Every
// pair stays apart for the common colour blindnesses (protanopia, deuteranopia, tritanopia) as a
// simulation on a screenshot of the board measures it (the end-to-end pixel checks).
inline constexpr Color kRed = Color::Hex(0xC62828);
inline constexpr Color kBlue = Color::Hex(0x1E5BC6);
inline constexpr Color kGreen = Color::Hex(0x009E73);
inline constexpr Color kYellow = Color::Hex(0xF0C419);
inline constexpr Color kRedDark = Color::Hex(0x7F1A1A);
inline constexpr Color kBlueDark = Color::Hex(0x123A80);
inline constexpr Color kGreenDark = Color::Hex(0x006B4E);
inline constexpr Color kYellowDark = Color::Hex(0xA88508);

// Sizes in canvas units
inline constexpr float kCorner = 28;
inline constexpr int kTitleSize = 64;
inline constexpr int kHeadingSize = 48;
inline constexpr int kBodySize = 38;
inline constexpr int kSmallSize = 30;
inline constexpr float kButtonHeight = 120;

}  // namespace qp::theme
