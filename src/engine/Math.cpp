/*
 * Recovers Euler angles in degrees from a quaternion, undoing the Y * X * Z product.
 */
#include "engine/Math.h"

namespace qp {

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Y * X * Z.
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ex = std::asin(sinX);
  float ey, ez;
  if (std::fabs(sinX) < 0.9999f) {
    ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  } else {
    // Near X = 90 or -90 degrees, Y and Z turn about the same axis, so Y takes the whole turn.
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  }
  auto wrap = [](float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0;
    return d;
  };
  return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

}  // namespace qp
