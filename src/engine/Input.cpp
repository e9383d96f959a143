/*
 * Turns the raw events queued since the last frame into per-frame key, pointer and touch state.
 * BeginFrame first clears what lasts a single frame, then applies the queue in order, and returns
 * the accepted pointer events for the user interface.
 */
#include "engine/Input.h"

#include <algorithm>

namespace qp {

std::vector<PointerEvent> Input::BeginFrame() {
  std::fill(std::begin(down_), std::end(down_), false);
  std::fill(std::begin(up_), std::end(up_), false);
  pointerDown_ = pointerUp_ = false;
  scroll_ = 0;
  typed_.clear();
  // Touches that ended last frame are gone; the others are stationary until they move.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }

  std::vector<PointerEvent> pointerEvents;
  std::vector<Raw> queue;
  // Taking the queue whole leaves queue_ empty for the next frame's events.
  queue.swap(queue_);
  for (Raw& raw : queue) {
    switch (raw.kind) {
      case Raw::Key:
        // Comparing with held_ drops repeated presses. A press and release in one batch set both
        // down_ and up_, though held_ ends false.
        if (raw.down && !held_[Index(raw.key)]) down_[Index(raw.key)] = true;
        if (!raw.down && held_[Index(raw.key)]) up_[Index(raw.key)] = true;
        held_[Index(raw.key)] = raw.down;
        break;
      case Raw::Text:
        typed_ += raw.text;
        break;
      case Raw::Scroll:
        scroll_ += raw.scroll;
        break;
      case Raw::Pointer: {
        const PointerEvent& e = raw.pointer;
        if (!multiTouchEnabled) {
          if (soleFinger_ < 0 && e.kind == PointerEvent::Kind::Down) soleFinger_ = e.id;
          // Leaves the switch, so an ignored finger changes no state and is not returned either.
          if (e.id != soleFinger_) break;
          // Released here, yet this event is still applied below; a later Down in the same queue
          // can claim the slot.
          if (e.kind == PointerEvent::Kind::Up || e.kind == PointerEvent::Kind::Cancel) soleFinger_ = -1;
        }
        auto touch = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.id; });
        switch (e.kind) {
          case PointerEvent::Kind::Down:
            if (touch == touches_.end()) touches_.push_back({e.id, e.position, {}, TouchPhase::Began});
            break;
          case PointerEvent::Kind::Move:
            if (touch != touches_.end()) {
              // Moves add up over the frame: x going 10, 14, 20 gives a delta of 10.
              touch->deltaPosition = touch->deltaPosition + (e.position - touch->position);
              touch->position = e.position;
              // A touch that began this frame stays Began even if it also moved.
              if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
            }
            break;
          case PointerEvent::Kind::Up:
          case PointerEvent::Kind::Cancel:
            if (touch != touches_.end()) {
              touch->position = e.position;
              // The touch stays listed for this frame so game code can see it end; the next
              // BeginFrame erases it.
              touch->phase = e.kind == PointerEvent::Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            }
            break;
        }
        if (e.id == 0) {
          mousePosition_ = e.position;
          if (e.kind == PointerEvent::Kind::Down) {
            pointerDown_ = true;
            pointerHeld_ = true;
          } else if (e.kind == PointerEvent::Kind::Up || e.kind == PointerEvent::Kind::Cancel) {
            // A release with no press before it is not reported.
            pointerUp_ = pointerHeld_;
            pointerHeld_ = false;
          }
        }
        pointerEvents.push_back(e);
        break;
      }
    }
  }
  return pointerEvents;
}

}  // namespace qp
