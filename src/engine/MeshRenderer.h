#pragma once
// A simple solid shape in the world, drawn through the main camera: a flat tile or disc lying on the
// ground plane (X and Z), a standing cylinder (a token), or a box. The shape is centred on its
// object's position and turns with it. An optional sprite covers a tile; an optional label is written on
// top of a disc or cylinder.

#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Texture.h"

namespace qp {

class MeshRenderer : public MonoBehaviour {
 public:
  enum class Shape { Tile, Disc, Cylinder, Box };

  Shape shape = Shape::Tile;
  Vector3 size{1, 0.1f, 1};        // width (X), height (Y), depth (Z) in world units; discs use X
  Color color = Color::white();
  Color outlineColor = Color::clear();  // drawn around tiles and discs when not transparent
  std::shared_ptr<Sprite> sprite;  // tiles only
  std::string label;               // discs and cylinders
  Color labelColor = Color::white();
  int sortingOrder = 0;            // drawn after lower orders, then back to front
};

}  // namespace qp
