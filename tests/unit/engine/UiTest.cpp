// Layout in the canvas and the pointer: what a touch at a point reaches.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/TestEngine.h"

namespace qp {
namespace {

struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, position, size;
  Rect expected;  // inside a 400 x 200 parent whose bottom-left corner is at (100, 100)
  friend void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {
 protected:
  test::TestEngine t;
};

TEST_P(LayoutTest, WorldRectFollowsAnchorsPivotAndSize) {
  const LayoutCase& c = GetParam();
  GameObject* canvas = GameObject::CreateUI("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* parent = GameObject::CreateUI("Parent", canvas->transform());
  // Place takes anchor, position, size and pivot. With anchor and pivot both at {0, 0}, the
  // position is simply the bottom-left corner.
  parent->rectTransform()->Place({0, 0}, {100, 100}, {400, 200}, {0, 0});
  GameObject* child = GameObject::CreateUI("Child", parent->transform());
  RectTransform* rt = child->rectTransform();
  rt->anchorMin = c.anchorMin;
  rt->anchorMax = c.anchorMax;
  rt->pivot = c.pivot;
  rt->anchoredPosition = c.position;
  // sizeDelta is added to the span between the anchors: with equal anchors it is the size itself,
  // with stretched ones it is a margin, so -40 on a 400 wide parent gives 360.
  rt->sizeDelta = c.size;
  EXPECT_EQ(rt->WorldRect(), c.expected);
}

// Worked through for topRightCorner: the anchor {1, 1} is the parent's corner (500, 300), the
// position moves it to (490, 290), and the pivot {1, 1} makes that the child's own top right, so
// the child starts at (390, 240). For bottomStripe the width is 400 + 0 and the bottom edge 100 +
// 5. The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTest,
    ::testing::Values(
        LayoutCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 175, 100, 50}},
        LayoutCase{"topRightCorner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {390, 240, 100, 50}},
        LayoutCase{"stretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {120, 110, 360, 180}},
        LayoutCase{"bottomStripe", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {100, 105, 400, 30}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

class PointerTest : public ::testing::Test {
 protected:
  // Places the button with r measured from the parent's bottom-left corner. A button made later
  // under the same parent lies on top of the earlier ones. The listener keeps the pointer, so the
  // counter must outlive the button's last click.
  Button* MakeButton(const char* name, Transform* parent, Rect r, int* clicks) {
    GameObject* go = GameObject::CreateUI(name, parent);
    go->rectTransform()->Place({0, 0}, {r.x, r.y}, {r.width, r.height}, {0, 0});
    auto* image = go->AddComponent<Image>();
    auto* button = go->AddComponent<Button>();
    button->targetGraphic = image;
    button->onClick.AddListener([clicks] { ++*clicks; });
    return button;
  }
  test::TestEngine t;
  // Built by an initialiser that runs after t's, so the engine is up before the first object is
  // created.
  GameObject* canvas = [] {
    GameObject* c = GameObject::CreateUI("Canvas");
    c->AddComponent<Canvas>();
    return c;
  }();
};

TEST_F(PointerTest, PressByPathClicksAndTheTopmostControlWins) {
  int under = 0, over = 0;
  MakeButton("Under", canvas->transform(), {100, 100, 300, 300}, &under);
  EXPECT_TRUE(t->eventSystem().Press("Canvas/Under"));
  EXPECT_EQ(under, 1);

  MakeButton("Over", canvas->transform(), {200, 200, 300, 300}, &over);
  std::string why;
  // Under spans 100 to 400 on both axes, so Press aims at (250, 250), which Over covers from 200
  // on. The refused press delivers no click either: the tap below brings the count only from 1 to
  // 2.
  EXPECT_FALSE(t->eventSystem().Press("Canvas/Under", &why)) << "its centre is covered";
  EXPECT_NE(why.find("\"Canvas/Over\" lies on top of"), std::string::npos) << why;
  t->eventSystem().Tap({150, 150});
  EXPECT_EQ(under, 2) << "the uncovered corner is still reachable";
  t->eventSystem().Tap({250, 250});
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 2);
}

TEST_F(PointerTest, NonInteractableControlsAndLockedGroupsReceiveNothingAndBlockWhatIsBeneath) {
  int back = 0, front = 0;
  MakeButton("Back", canvas->transform(), {0, 0, 500, 500}, &back);
  GameObject* panel = GameObject::CreateUI("Panel", canvas->transform());
  panel->rectTransform()->Stretch();
  auto* group = panel->AddComponent<CanvasGroup>();
  // Front has the same rectangle as Back and sits in a panel created later, so each tap at (250,
  // 250) meets Front first.
  Button* frontButton = MakeButton("Front", panel->transform(), {0, 0, 500, 500}, &front);

  frontButton->interactable = false;
  t->eventSystem().Tap({250, 250});
  EXPECT_EQ(front, 0);
  EXPECT_EQ(back, 0) << "a disabled button still covers what lies under it";

  frontButton->interactable = true;
  // The button's own flag is true again, so the Disabled state below comes from the group alone.
  group->interactable = false;
  t->eventSystem().Tap({250, 250});
  EXPECT_EQ(front, 0);
  EXPECT_EQ(frontButton->state(), Selectable::State::Disabled);

  group->blocksRaycasts = false;
  t->eventSystem().Tap({250, 250});
  // Exactly one: the tap on the locked but still blocking group did not reach Back either.
  EXPECT_EQ(back, 1) << "a group that does not block lets the touch through";
}

TEST_F(PointerTest, QueuedPointerEventsClickOnReleaseOverTheSameControlAndDragsCancelTheClick) {
  int clicks = 0;
  MakeButton("Button", canvas->transform(), {0, 0, 200, 200}, &clicks);
  t->input().QueuePointer({PointerEvent::Kind::Down, 0, {50, 50}});
  t.Frame();
  EXPECT_TRUE(t->input().GetMouseButtonDown(0));
  EXPECT_EQ(clicks, 0);
  // Released ten units away from the press but on the same button, which still counts as a click.
  t->input().QueuePointer({PointerEvent::Kind::Up, 0, {60, 60}});
  t.Frame();
  EXPECT_EQ(clicks, 1);
  t->input().QueuePointer({PointerEvent::Kind::Down, 0, {50, 50}});
  // Press and release are queued together and handled in order within one frame. The release lies
  // outside the 200 x 200 button.
  t->input().QueuePointer({PointerEvent::Kind::Up, 0, {500, 500}});
  t.Frame();
  EXPECT_EQ(clicks, 1) << "released elsewhere";
}

TEST_F(PointerTest, ScrollListDragTakesThePressFromTheButtonInside) {
  GameObject* view = GameObject::CreateUI("View", canvas->transform());
  view->rectTransform()->Place({0, 0}, {0, 0}, {400, 400}, {0, 0});
  view->AddComponent<Image>();
  view->AddComponent<RectMask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = GameObject::CreateUI("Content", view->transform());
  // Anchor and pivot both sit at the top left, so the content hangs from the view's top edge and
  // its y grows as the list is pushed up. 1200 of content in a 400 high view leaves 800 to scroll.
  content->rectTransform()->Place({0, 1}, {0, 0}, {400, 1200}, {0, 1});
  scroll->content = content->rectTransform();
  int clicks = 0;
  MakeButton("Row", content->transform(), {0, -200, 400, 200}, &clicks);
  t.Frame();
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "a list starts at the top";

  t->input().QueuePointer({PointerEvent::Kind::Down, 0, {200, 300}});
  // The pointer leaves the view, whose top is at 400, yet the drag goes on and counts in full: the
  // content moves by 500 - 300 = 200.
  t->input().QueuePointer({PointerEvent::Kind::Move, 0, {200, 500}});
  t->input().QueuePointer({PointerEvent::Kind::Up, 0, {200, 500}});
  t.Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(content->rectTransform()->anchoredPosition.y, 200);
  // The position runs from 1 at the top to 0 at the end, so 200 of 800 scrolled gives 1 - 0.25.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4);

  // Dragging far past the end stops at the end.
  t->input().QueuePointer({PointerEvent::Kind::Down, 0, {200, 100}});
  // This asks for 1900 more on top of the 200 already scrolled, well beyond the 800 available.
  t->input().QueuePointer({PointerEvent::Kind::Move, 0, {200, 2000}});
  t->input().QueuePointer({PointerEvent::Kind::Up, 0, {200, 2000}});
  t.Frame();
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4);
  // The row has scrolled out of the view, above the mask: touching the view reaches only the view.
  EXPECT_EQ(t->eventSystem().Raycast({200, 300})->gameObject()->name(), "View");
  t->eventSystem().Tap({200, 300});
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointerTest, InputFieldTakesTypingWithinItsLimitAndContentType) {
  GameObject* go = GameObject::CreateUI("Phone", canvas->transform());
  go->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {600, 100});
  go->AddComponent<Image>();
  auto* field = go->AddComponent<InputField>();
  GameObject* label = GameObject::CreateUI("Text", go->transform());
  field->textComponent = label->AddComponent<Text>();
  field->contentType = InputField::ContentType::IntegerNumber;
  field->characterLimit = 5;
  std::string ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended = s; });

  ASSERT_TRUE(t->eventSystem().Press("Canvas/Phone"));
  EXPECT_TRUE(field->isFocused());
  // The letter is dropped before the limit is counted. If it took up a place, the first five
  // characters would leave only "1234".
  t->input().QueueText("12a34567");
  t.Frame();
  EXPECT_EQ(field->text(), "12345");
  t->input().QueueKey(KeyCode::Backspace, true);
  t.Frame();
  // The release is queued after the frame, so the key is down for exactly one frame's handling and
  // takes one character away.
  t->input().QueueKey(KeyCode::Backspace, false);
  EXPECT_EQ(field->text(), "1234");
  EXPECT_EQ(field->textComponent->text, "1234");
  // Return ends the edit: focus goes and onEndEdit receives the final text.
  t->input().QueueKey(KeyCode::Return, true);
  t.Frame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, "1234");

  field->contentType = InputField::ContentType::Password;
  field->characterLimit = 0;
  // The é takes two bytes in UTF-8, so three stars show that the mask counts characters and not
  // bytes. text() would keep the real value; only the label is masked.
  field->set_text("séc");
  EXPECT_EQ(field->textComponent->text, "***");
}

TEST_F(PointerTest, SliderFollowsThePointerAndToggleGroupsExcludeEachOther) {
  GameObject* go = GameObject::CreateUI("Slider", canvas->transform());
  go->rectTransform()->Place({0, 0}, {100, 100}, {400, 50}, {0, 0});
  go->AddComponent<Image>();
  auto* slider = go->AddComponent<Slider>();
  float changed = -1;
  slider->onValueChanged.AddListener([&](float v) { changed = v; });
  // The slider spans x from 100 to 500, so a tap at 200 gives (200 - 100) / 400 = 0.25, and the
  // listener hears the same value.
  t->eventSystem().Tap({200, 125});
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  EXPECT_FLOAT_EQ(changed, 0.25f);

  GameObject* groupObject = GameObject::CreateUI("Group", canvas->transform());
  groupObject->rectTransform()->Stretch();
  auto* group = groupObject->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  for (int i = 0; i < 3; ++i) {
    GameObject* g = GameObject::CreateUI("T" + std::to_string(i), groupObject->transform());
    // The three toggles start at 600, 700 and 800 and are 80 wide, so they never cover each other.
    // 600.0f keeps the sum a float, since an int computed from i would be a narrowing conversion
    // inside the braces.
    g->rectTransform()->Place({0, 0}, {600.0f + 100 * i, 100}, {80, 80}, {0, 0});
    g->AddComponent<Image>();
    auto* toggle = g->AddComponent<Toggle>();
    toggle->group = group;
    toggles.push_back(toggle);
  }
  toggles[0]->set_isOn(true);
  // Switching T2 on has to switch T0 off through the shared group; the test never touches T0
  // itself.
  ASSERT_TRUE(t->eventSystem().Press("Canvas/Group/T2"));
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());
  ASSERT_TRUE(t->eventSystem().Press("Canvas/Group/T2"));
  EXPECT_TRUE(toggles[2]->isOn()) << "a group without switch-off keeps one on";
}

}  // namespace
}  // namespace qp
