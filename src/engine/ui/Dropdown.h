#pragma once
// A choice among options. A click opens the list (one button per option, laid out below the control on
// top of everything else); a click on an option chooses it and closes the list, a click outside closes it.

#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Texture.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace qp {

class GameObject;

class Dropdown : public Selectable {
 public:
  struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
  };

  std::vector<OptionData> options;
  Ref<Text> captionText;
  float itemHeight = 90;
  Event<int> onValueChanged;

  int value() const { return value_; }
  void set_value(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  void RefreshShownValue();
  void Show();
  void Hide();
  bool isExpanded() const { return static_cast<bool>(list_); }

  void OnPointerClick(const PointerEventData&) override;

 protected:
  void OnDisable() override;
  void OnDestroy() override { Hide(); }

 private:
  void Set(int v, bool notify);
  int value_ = 0;
  Ref<GameObject> list_;
};

}  // namespace qp
