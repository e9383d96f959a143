#pragma once
// How the rolling die looks while it rolls: it tumbles (turns and bobs in size) and shows a different
// face every few hundredths of a second. Only the picture moves; the value comes from the die.

#include <array>
#include <memory>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Texture.h"
#include "engine/ui/Image.h"

namespace qp {

class RollingDie : public MonoBehaviour {
 public:
  Ref<Image> image;
  std::array<std::shared_ptr<Sprite>, 6> faces;
  float turnSpeed = 900;       // degrees per second
  float faceInterval = 0.07f;  // seconds between faces

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  float elapsed_ = 0;
  float sinceFace_ = 0;
  int face_ = 0;
};

}  // namespace qp
