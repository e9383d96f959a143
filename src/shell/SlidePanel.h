#pragma once
// A panel that slides in on its animator's "Show" or "Open" and out on "Close" (menus, the pause menu,
// the player card, banners), kept out of the pointer's way while it is hidden: its group takes touches
// only in the "Shown" state (a banner never does) and fades with the slide, on real frame time (it
// slides in a paused match too). `widgets::SlidingPanel`
// fits the three components to an object; `widgets::SlidingShade` builds a full-screen shade that
// slides so.

#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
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

namespace widgets {

// Adds the animator, the slide and the group to `root`; returns the animator that moves it.
Animator* SlidingPanel(GameObject* root, bool passThrough = false);
// A full-screen shade under `parent` that slides like that; returns its animator.
Animator* SlidingShade(Transform* parent, const std::string& name);

}  // namespace widgets

}  // namespace qp
