/*
 * Edits text stored as UTF-8 by decoding it to code points, changing those and encoding the
 * result, so the caret and the character limit count code points, not bytes. Changes to the text
 * go through Apply, which also updates the caret and the display. Focus is kept both here and in
 * the EventSystem; ActivateInputField and DeactivateInputField keep the two in step.
 */
#include "engine/ui/InputField.h"

#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"

namespace qp {

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes, or -1 if it cannot start a
    // character. 0xE2 has two: E2 82 AC becomes 2, then 0x82, then 0x20AC.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A bad or cut-off sequence yields U+FFFD and skips a single byte, so decoding resumes at the
    // next one: E2 41 gives U+FFFD and then 'A'.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects surrogates and values beyond the Unicode range, which the bit patterns alone would
    // let through.
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Picks the length by value and splits the code point into groups of six bits from the low end:
// U+00E9 becomes C3 A9.
std::string EncodeUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

void InputField::set_text(const std::string& value) {
  auto chars = DecodeUtf8(value);
  if (characterLimit > 0 && chars.size() > static_cast<std::size_t>(characterLimit)) chars.resize(static_cast<std::size_t>(characterLimit));
  Apply(chars, static_cast<int>(chars.size()), true);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  auto chars = DecodeUtf8(value);
  Apply(chars, static_cast<int>(chars.size()), false);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  // Any other focused field ends its edit inside this call, before this one is marked as focused.
  engine().eventSystem().SetFocus(this);
  focused_ = true;
  caret_ = static_cast<int>(DecodeUtf8(text_).size());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the callbacks, so an onEndEdit listener that deactivates the field again
  // returns at once and the event fires once.
  focused_ = false;
  engine().eventSystem().ClearFocus(this);
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData&) {
  if (!focused_) ActivateInputField();
}

// Control characters are refused for every content type. The position matters only for the minus
// sign, which number fields take at the very start.
bool InputField::Accepts(char32_t c, std::size_t position) const {
  if (c < 0x20 || c == 0x7F) return false;
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password:
      return true;
    case ContentType::IntegerNumber:
      return (c >= '0' && c <= '9') || (c == '-' && position == 0);
    case ContentType::DecimalNumber:
      return (c >= '0' && c <= '9') || c == '.' || (c == '-' && position == 0);
    case ContentType::Pin:
      return c >= '0' && c <= '9';
    case ContentType::Alphanumeric:
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    case ContentType::EmailAddress:
      return c != ' ' && c < 0x7F;
  }
  return true;
}

void InputField::Type(const std::string& utf8) {
  if (!focused_) return;
  auto chars = DecodeUtf8(text_);
  int caret = std::clamp(caret_, 0, static_cast<int>(chars.size()));
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c == '\n' || c == '\r') {
      onSubmit.Invoke(text_);
      DeactivateInputField();
      return;
    }
    // A full field drops the rest of the input but still applies what fitted, while a refused
    // character is skipped alone: typing 1-2 into an empty integer field gives 12.
    if (characterLimit > 0 && chars.size() >= static_cast<std::size_t>(characterLimit)) break;
    if (!Accepts(c, static_cast<std::size_t>(caret))) continue;
    chars.insert(chars.begin() + caret, c);
    ++caret;
  }
  // One call for the whole string, so onValueChanged fires at most once however many characters
  // were added.
  Apply(chars, caret, true);
}

void InputField::PressKey(KeyCode key) {
  if (!focused_) return;
  auto chars = DecodeUtf8(text_);
  int size = static_cast<int>(chars.size());
  int caret = std::clamp(caret_, 0, size);
  switch (key) {
    case KeyCode::Backspace:
      if (caret > 0) {
        chars.erase(chars.begin() + caret - 1);
        Apply(chars, caret - 1, true);
      }
      break;
    case KeyCode::Delete:
      if (caret < size) {
        chars.erase(chars.begin() + caret);
        Apply(chars, caret, true);
      }
      break;
    // Caret moves leave the text alone, so they bypass Apply and raise no event.
    case KeyCode::LeftArrow: caret_ = std::max(0, caret - 1); break;
    case KeyCode::RightArrow: caret_ = std::min(size, caret + 1); break;
    case KeyCode::Home: caret_ = 0; break;
    case KeyCode::End: caret_ = size; break;
    case KeyCode::Return:
      onSubmit.Invoke(text_);
      DeactivateInputField();
      break;
    default: break;
  }
}

// The text, caret and display are all up to date before listeners run. Setting an equal text still
// moves the caret and refreshes, but does not notify.
void InputField::Apply(std::u32string next, int caret, bool notify) {
  std::string encoded = EncodeUtf8(next);
  caret_ = std::clamp(caret, 0, static_cast<int>(next.size()));
  bool changed = encoded != text_;
  text_ = std::move(encoded);
  RefreshDisplay();
  if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::RefreshDisplay() {
  if (Text* shown = textComponent.get()) {
    // Decoded first so that each character shows one star, however many bytes it takes.
    shown->text = contentType == ContentType::Password ? std::string(DecodeUtf8(text_).size(), '*') : text_;
  }
  if (Text* hint = placeholder.get()) hint->set_enabled(text_.empty());
}

}  // namespace qp
