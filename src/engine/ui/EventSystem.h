#pragma once
// Takes the pointer and keyboard to the user interface. A press goes to the topmost graphic under the
// pointer that takes hits (canvases by sorting order, then hierarchy order, later above earlier; masks
// and CanvasGroups that do not block let it through), and from there to the first pointer handler up
// its parents. A release over the same handler is a click, unless the pointer was dragged first. A
// non-interactable control still receives the press but ignores it, so nothing beneath it is clicked.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/ui/PointerHandler.h"

namespace qp {

class Engine;
class GameObject;
class Graphic;
class InputField;
class MonoBehaviour;

class EventSystem {
 public:
  explicit EventSystem(Engine& engine) : engine_(engine) {}

  float dragThreshold = 10;  // canvas units before a press becomes a drag

  // The engine's input step.
  void Process(const std::vector<PointerEvent>& events, const Input& input);

  Graphic* Raycast(Vector2 canvasPoint) const;
  // Every graphic that is drawn, in drawing order (back to front), with the rectangle its masks leave
  // visible (`clipped` false: nothing clips it). The renderer draws exactly this list.
  struct DrawItem {
    Graphic* graphic;
    bool clipped;
    Rect clip;
  };
  std::vector<DrawItem> DrawList() const;

  // A tap (press and release at once) at a canvas point. Returns the object that was hit, or null.
  GameObject* Tap(Vector2 canvasPoint);
  // Taps the centre of the object at `path`, as a player would touch it. False, with the reason, when
  // the object is missing or inactive, or when something else lies on top of it.
  bool Press(std::string_view path, std::string* why = nullptr);

  InputField* focused() const;
  void SetFocus(InputField* field);
  void ClearFocus(InputField* field);

 private:
  struct Pointer {
    Vector2 pressPosition;
    Vector2 lastPosition;
    Ref<MonoBehaviour> press;
    Ref<MonoBehaviour> drag;
    bool dragging = false;
  };
  void Down(int id, Vector2 position);
  void Move(int id, Vector2 position);
  void Up(int id, Vector2 position, bool cancelled);
  MonoBehaviour* HandlerFrom(GameObject* hit, bool forDrag) const;

  Engine& engine_;
  std::map<int, Pointer> pointers_;
  Ref<MonoBehaviour> focus_;
};

}  // namespace qp
