#pragma once
// A one-line text entry. A click focuses it; typed text goes in at the caret (within the character
// limit and the content type), Backspace and Delete remove characters, the arrows, Home and End move the
// caret, Return or a click elsewhere ends the edit. `textComponent` shows the text (as asterisks for a
// password) and `placeholder` shows while it is empty.

#include <string>

#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace qp {

class InputField : public Selectable {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, EmailAddress, Password, Pin };

  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // 0: no limit (characters, not bytes)
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  Event<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  void set_text(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  bool isFocused() const { return focused_; }
  int caretPosition() const { return caret_; }  // in characters

  void ActivateInputField();
  void DeactivateInputField();

  // Keyboard input while focused, from the event system.
  void Type(const std::string& utf8);
  void PressKey(KeyCode key);

  void OnPointerClick(const PointerEventData&) override;

 protected:
  void Awake() override { RefreshDisplay(); }
  void OnDisable() override;

 private:
  bool Accepts(char32_t c, std::size_t position) const;
  void Apply(std::u32string next, int caret, bool notify);
  void RefreshDisplay();

  std::string text_;
  bool focused_ = false;
  int caret_ = 0;
};

// UTF-8 <-> code points, replacing invalid bytes with U+FFFD.
std::u32string DecodeUtf8(const std::string& utf8);
std::string EncodeUtf8(const std::u32string& text);

}  // namespace qp
