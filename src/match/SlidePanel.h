#pragma once
// Keeps a sliding panel out of the pointer's way while it is hidden: the panel's group takes touches
// only in the "Shown" state of its animator, and fades with the slide.

#include "engine/Animator.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/CanvasGroup.h"

namespace qp {

class SlidePanel : public MonoBehaviour {
 public:
  Ref<Animator> animator;
  Ref<CanvasGroup> group;

 protected:
  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
};

}  // namespace qp
