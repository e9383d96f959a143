#pragma once
// Small value types for positions, rotations, colours and rectangles. Canvas space has its origin at the
// bottom-left corner with y pointing up, as world space does.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qp {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Vectors no longer than 1e-6 give the zero vector instead of a division by almost nothing, so
  // the result is not always of length 1.
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-6f ? *this / m : Vector3{};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // t is not clamped: from 0 to 10, t = 1.5 gives 15. Pass it through Clamp01 first where the
  // result must stay between the ends.
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  // Moves from `current` towards `target` by at most `maxDistanceDelta`, never overshooting.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    // Returning the target itself makes arrival exact, so callers can compare with ==. The second
    // test also keeps the division below away from a zero distance. From 0 to 10 with a step of 3
    // the result is 3; from 8 it is 10.
    if (dist <= maxDistanceDelta || dist < 1e-6f) return target;
    return current + d / dist * maxDistanceDelta;
  }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
};

// Rotation as a unit quaternion; Euler angles are in degrees, applied Z, then X, then Y.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A quaternion stores half the turn, because rotating a vector applies it twice: 90 degrees
    // gives sine and cosine of 45.
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts on a vector first, so the order of these factors fixes the Z, X, Y
    // convention. eulerAngles() depends on the same order; change both together.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // Composes rotations: (a * b) * v turns v by b, then by a. The product is not commutative.
  constexpr Quaternion operator*(Quaternion q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vector3 operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    // Shortcut for q * v * inverse(q) with two cross products, valid for unit quaternions. For 90
    // degrees about up and v = (0, 0, 1), t is about (1.414, 0, 0) and the sum comes to (1, 0, 0).
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  // Negating the vector part is the inverse only at unit length; nothing here divides by the
  // squared length.
  constexpr Quaternion inverse() const { return {-x, -y, -z, w}; }
  // Euler angles in degrees in [0, 360), the inverse of Euler() for the usual ranges.
  Vector3 eulerAngles() const;
  // Compares components, so q and its negation differ here although they describe the same
  // rotation.
  constexpr bool operator==(const Quaternion&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // From 0xRRGGBB or 0xRRGGBBAA written as an integer.
  static constexpr Color Hex(std::uint32_t rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
  }
  static constexpr Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // All four edges count as inside, so two rectangles that share an edge both contain the points
  // on it.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace qp
