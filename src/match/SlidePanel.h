#pragma once
// Keeps a sliding panel out of the pointer's way while it is hidden: the panel's group takes touches
// only in the "Shown" state of its animator (a banner never does), and fades with the slide.

#include "engine/Animator.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/CanvasGroup.h"

namespace qp {

class SlidePanel : public MonoBehaviour {
 public:
  Ref<Animator> animator;
  Ref<CanvasGroup> group;
  bool passThrough = false;  // a banner: never takes touches, even when shown

 protected:
  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
};

}  // namespace qp
