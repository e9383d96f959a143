#pragma once
// Keyboard, pointer and touch state for the current frame. The window (or a script, or a test) queues
// raw events at any time; the engine applies them at the input step of the next frame, so game code
// sees a stable state for the whole frame. Positions are in canvas units.

#include <string>
#include <vector>

#include "engine/Math.h"

namespace qp {

enum class KeyCode {
  None, Escape, Return, Backspace, Delete, Tab, Space, LeftArrow, RightArrow, UpArrow, DownArrow, Home, End,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, F12,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

struct PointerEvent {
  enum class Kind { Down, Move, Up, Cancel };
  Kind kind = Kind::Down;
  int id = 0;  // 0: the mouse or the first finger
  Vector2 position;
};

class Input {
 public:
  // Queries for the current frame.
  bool GetKey(KeyCode key) const { return held_[Index(key)]; }
  bool GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return up_[Index(key)]; }
  bool GetMouseButton(int button) const { return button == 0 && pointerHeld_; }
  bool GetMouseButtonDown(int button) const { return button == 0 && pointerDown_; }
  bool GetMouseButtonUp(int button) const { return button == 0 && pointerUp_; }
  Vector2 mousePosition() const { return mousePosition_; }
  float mouseScrollDelta() const { return scroll_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  // Text typed during this frame (UTF-8).
  const std::string& inputString() const { return typed_; }
  // With multi-touch off only the first finger down is taken; the others are ignored until it lifts.
  bool multiTouchEnabled = true;

  // Feeding, from the window or a script.
  void QueueKey(KeyCode key, bool down) { queue_.push_back({Raw::Key, key, down, {}, {}, 0}); }
  void QueuePointer(PointerEvent event) { queue_.push_back({Raw::Pointer, KeyCode::None, false, event, {}, 0}); }
  void QueueText(std::string utf8) { queue_.push_back({Raw::Text, KeyCode::None, false, {}, std::move(utf8), 0}); }
  void QueueScroll(float delta) { queue_.push_back({Raw::Scroll, KeyCode::None, false, {}, {}, delta}); }

  // The engine's input step: applies the queued events and returns the pointer events, in order, for the
  // UI to dispatch.
  std::vector<PointerEvent> BeginFrame();

 private:
  struct Raw {
    enum Kind { Key, Pointer, Text, Scroll } kind;
    KeyCode key;
    bool down;
    PointerEvent pointer;
    std::string text;
    float scroll;
  };
  static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }

  std::vector<Raw> queue_;
  bool held_[static_cast<std::size_t>(KeyCode::Count)] = {};
  bool down_[static_cast<std::size_t>(KeyCode::Count)] = {};
  bool up_[static_cast<std::size_t>(KeyCode::Count)] = {};
  bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
  Vector2 mousePosition_;
  float scroll_ = 0;
  std::vector<Touch> touches_;
  std::string typed_;
  int soleFinger_ = -1;  // with multi-touch off: the finger being followed
};

}  // namespace qp
