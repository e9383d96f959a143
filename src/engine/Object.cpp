#include "engine/Object.h"

namespace qp {

Object::Object() = default;

}  // namespace qp
