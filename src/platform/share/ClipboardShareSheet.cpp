#include "platform/share/ClipboardShareSheet.h"

#include <SDL.h>

#include "engine/Engine.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "shell/SlidePanel.h"
#include "shell/Widgets.h"

namespace qp {

namespace {
constexpr int kShareSortingOrder = 880;
constexpr float kWidth = 960, kHeight = 300;
constexpr const char* kHideRoutine = "HideNotice";
}  // namespace

// The notice: slides up from the bottom with what was shared, and away again by itself.
class ShareNotice : public MonoBehaviour {
 public:
  Ref<Animator> animator;
  Ref<Text> title, text;

  void Say(const std::string& heading, const std::string& body) {
    if (title) title->text = heading;
    if (text) text->text = body;
    StopCoroutine(kHideRoutine);
    Fire("Show");
    StartCoroutine(kHideRoutine, HideLater());
  }

  static ShareNotice* Build(Engine& engine) {
    GameObject* canvas = widgets::Canvas("ShareCanvas", kShareSortingOrder);
    engine.DontDestroyOnLoad(canvas);
    GameObject* card = widgets::Panel(canvas->transform(), "ShareNotice", {0, 0, kWidth, kHeight}, theme::kPanelDark, 40);
    card->rectTransform()->Place({0.5f, 0}, {0, 80}, {kWidth, kHeight}, {0.5f, 0});
    auto* notice = card->AddComponent<ShareNotice>();
    notice->animator = widgets::SlidingPanel(card, /*passThrough=*/true);
    notice->animator->hiddenOffset = {0, -(kHeight + 120)};  // up from just below the screen
    Transform* c = card->transform();
    GameObject* badge = widgets::Panel(c, "Badge", {40, kHeight - 130, 90, 90}, theme::kGreen, 45);
    badge->GetComponent<Image>()->shape = Image::Shape::Ellipse;
    widgets::Label(badge->transform(), "Glyph", "\u2714", {0, 0, 90, 90}, 50, theme::kTextOnDark);
    notice->title = widgets::Label(c, "Title", "", {160, kHeight - 130, kWidth - 200, 90}, theme::kHeadingSize,
                                   theme::kTextOnDark, TextAnchor::MiddleLeft, true);
    notice->text = widgets::Label(c, "Text", "", {40, 20, kWidth - 80, kHeight - 160}, theme::kSmallSize,
                                  theme::kDivider, TextAnchor::UpperLeft);
    notice->text->bestFit = true;
    return notice;
  }

 private:
  void Fire(const char* trigger) {
    if (!animator) return;
    animator->ResetTrigger("Show");
    animator->ResetTrigger("Close");
    animator->SetTrigger(trigger);
  }
  Routine HideLater() {
    co_await WaitForSeconds(ClipboardShareSheet::kNoticeSeconds);
    Fire("Close");
  }
};

void ClipboardShareSheet::Share(const std::string& title, const std::string& text) {
  Engine* engine = Engine::Current();
  if (!engine) return;
  const bool copied = SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
  if (!copied) {
    engine->console().Log("ClipboardShareSheet -> Share -> " + std::string(kNotCopied) + " (" +
                          (SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetError() : "no video") + ")");
  }
  if (!notice_) notice_ = ShareNotice::Build(*engine);
  notice_->Say(copied ? kCopied : kNotCopied, copied ? title + "\n" + text : title);
}

}  // namespace qp
