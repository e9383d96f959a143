#pragma once
// A fingerprint of everything a frame would draw: the canvas's draw list (places, colours, texts,
// pictures, fills, the caret) and the world's shapes seen through the camera. When it has not changed
// since the last drawn frame, the window does not draw again, so an idle menu costs almost nothing.

#include <cstdint>

#include "render/CanvasTransform.h"

namespace qp {
class Engine;
}

namespace qp::render {

std::uint64_t FrameSignature(Engine& engine, const CanvasTransform& transform);

}  // namespace qp::render
