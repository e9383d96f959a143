#include "support/ColourVision.h"

#include <algorithm>
#include <cmath>

namespace qp::test {

namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

const Matrix& MatrixFor(Vision vision) {
  static constexpr Matrix kNormal = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  static constexpr Matrix kProtanopia = {
      {{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}}};
  static constexpr Matrix kDeuteranopia = {
      {{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}}};
  static constexpr Matrix kTritanopia = {
      {{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}};
  switch (vision) {
    case Vision::Protanopia: return kProtanopia;
    case Vision::Deuteranopia: return kDeuteranopia;
    case Vision::Tritanopia: return kTritanopia;
    case Vision::Normal: break;
  }
  return kNormal;
}

float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float ToGamma(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f; }

std::array<float, 3> Lab(Color color) {
  const float r = ToLinear(color.r), g = ToLinear(color.g), b = ToLinear(color.b);
  const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
  const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

}  // namespace

std::string_view VisionName(Vision vision) {
  switch (vision) {
    case Vision::Protanopia: return "protanopia";
    case Vision::Deuteranopia: return "deuteranopia";
    case Vision::Tritanopia: return "tritanopia";
    case Vision::Normal: break;
  }
  return "normal vision";
}

Color Simulate(Color color, Vision vision) {
  const Matrix& m = MatrixFor(vision);
  const std::array<float, 3> in = {ToLinear(color.r), ToLinear(color.g), ToLinear(color.b)};
  std::array<float, 3> out{};
  for (std::size_t i = 0; i < 3; ++i) {
    const float v = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
    out[i] = ToGamma(std::clamp(v, 0.0f, 1.0f));
  }
  return {out[0], out[1], out[2], color.a};
}

float DeltaE(Color a, Color b) {
  const auto la = Lab(a), lb = Lab(b);
  return std::sqrt((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1]) +
                   (la[2] - lb[2]) * (la[2] - lb[2]));
}

float Luminance(Color color) {
  return 0.2126f * ToLinear(color.r) + 0.7152f * ToLinear(color.g) + 0.0722f * ToLinear(color.b);
}

float ContrastRatio(Color a, Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace qp::test
