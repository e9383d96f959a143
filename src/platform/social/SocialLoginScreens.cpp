#include "platform/social/SocialLoginScreens.h"

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "shell/Widgets.h"

namespace qp {

namespace {

constexpr int kSocialSortingOrder = 830;
constexpr float kWidth = 920, kInset = 60;

using widgets::Label;
using widgets::Panel;
using widgets::TextButton;

// The provider's mark and name, so its dialogs read as the service's, not the game's.
void Header(Transform* card, float height, const char* subtitle) {
  GameObject* mark = Panel(card, "Mark", {kInset, height - 170, 110, 110}, theme::kSecondary, 55);
  mark->GetComponent<Image>()->shape = Image::Shape::Ellipse;
  Label(mark->transform(), "Glyph", "f", {0, 0, 110, 110}, 76, theme::kTextOnDark, TextAnchor::MiddleCenter, true);
  Label(card, "Service", "Facebook", {kInset + 140, height - 120, kWidth - 2 * kInset - 140, 64}, theme::kHeadingSize,
        theme::kText, TextAnchor::MiddleLeft, true);
  Label(card, "Subtitle", subtitle, {kInset + 140, height - 170, kWidth - 2 * kInset - 140, 48}, theme::kSmallSize - 4,
        theme::kTextMuted, TextAnchor::MiddleLeft);
}

GameObject* Card(Transform* shade, float height) {
  GameObject* card = Panel(shade, "Card", {0, 0, kWidth, height}, Color::white(), 40);
  card->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {kWidth, height});
  return card;
}

}  // namespace

SocialLoginScreens* SocialLoginScreens::Build(LocalSocialLogin& social) {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  GameObject* canvas = widgets::Canvas("SocialCanvas", kSocialSortingOrder);
  engine->DontDestroyOnLoad(canvas);
  auto* self = canvas->AddComponent<SocialLoginScreens>();
  self->social = &social;
  self->BuildLogin(canvas->transform());
  self->BuildShare(canvas->transform());
  return self;
}

void SocialLoginScreens::BuildLogin(Transform* root) {
  GameObject* shade = widgets::FullPanel(root, "Login", theme::kShade);
  login_ = shade;
  const float h = 1300, field = kWidth - 2 * kInset;
  Transform* c = Card(shade->transform(), h)->transform();
  Header(c, h, "Log in on this device");
  Label(c, "Why", "Quillop asks for your public profile, e-mail address and friend list.",
        {kInset, h - 330, field, 110}, theme::kBodySize - 4, theme::kText, TextAnchor::MiddleLeft);
  widgets::Caption(c, "NameCaption", "YOUR NAME", {kInset, h - 410, field, 50});
  name_ = widgets::Input(c, "Name", "The name your friends know", {kInset, h - 530, field, 110});
  name_->characterLimit = static_cast<int>(LocalSocialLogin::kNameLimit);
  widgets::Caption(c, "FriendsCaption", "FRIENDS TO ADD (OPTIONAL)", {kInset, h - 610, field, 50});
  friends_ = widgets::Input(c, "Friends", "Their ids, separated by commas", {kInset, h - 730, field, 110});
  friends_->characterLimit = 4000;
  GameObject* id = Panel(c, "IdentityBox", {kInset, h - 900, field, 140}, theme::kPanel, 24);
  Label(id->transform(), "Caption", "YOUR ID, KEPT ON THIS DEVICE", {30, 78, field - 60, 46}, theme::kSmallSize - 8,
        theme::kTextMuted, TextAnchor::MiddleLeft, true);
  identity_ = Label(id->transform(), "Identity", "", {30, 18, field - 60, 60}, theme::kBodySize - 2, theme::kText,
                    TextAnchor::MiddleLeft, true);
  error_ = Label(c, "Error", kNameMissing, {kInset, h - 1010, field, 80}, theme::kSmallSize, theme::kDanger,
                 TextAnchor::MiddleCenter, true);
  error_->gameObject()->SetActive(false);
  const float half = (field - 40) / 2;
  Ref<SocialLoginScreens> self(this);
  TextButton(c, "CancelButton", "CANCEL", {kInset, 70, half, theme::kButtonHeight}, theme::kDivider, theme::kText)
      ->onClick.AddListener([self] { if (self) self->Cancel(); });
  TextButton(c, "ContinueButton", "CONTINUE", {kInset + half + 40, 70, half, theme::kButtonHeight}, theme::kSecondary,
             theme::kTextOnDark)
      ->onClick.AddListener([self] { if (self) self->Continue(); });
  shade->SetActive(false);
}

void SocialLoginScreens::BuildShare(Transform* root) {
  GameObject* shade = widgets::FullPanel(root, "Share", theme::kShade);
  share_ = shade;
  const float h = 980, field = kWidth - 2 * kInset;
  Transform* c = Card(shade->transform(), h)->transform();
  Header(c, h, "Share with your friends");
  shareAs_ = Label(c, "As", "", {kInset, h - 270, field, 60}, theme::kSmallSize, theme::kTextMuted, TextAnchor::MiddleLeft);
  GameObject* post = Panel(c, "Post", {kInset, 250, field, h - 560}, theme::kPanel, 24);
  shareDescription_ = Label(post->transform(), "Description", "", {30, h - 700, field - 60, 100}, theme::kBodySize,
                            theme::kText, TextAnchor::MiddleLeft, true);
  shareLink_ = Label(post->transform(), "Link", "", {30, 30, field - 60, h - 760}, theme::kSmallSize, theme::kSecondary,
                     TextAnchor::UpperLeft);
  const float half = (field - 40) / 2;
  Ref<SocialLoginScreens> self(this);
  TextButton(c, "CancelButton", "CANCEL", {kInset, 70, half, theme::kButtonHeight}, theme::kDivider, theme::kText)
      ->onClick.AddListener([self] { if (self) self->Post(false); });
  TextButton(c, "PostButton", "POST", {kInset + half + 40, 70, half, theme::kButtonHeight}, theme::kSecondary,
             theme::kTextOnDark)
      ->onClick.AddListener([self] { if (self) self->Post(true); });
  shade->SetActive(false);
}

void SocialLoginScreens::AskLogIn(const LocalSocialLogin::Identity& identity) {
  if (name_) name_->set_text(identity.name);
  if (friends_) {
    std::string typed;
    for (const std::string& id : identity.friends) typed += (typed.empty() ? "" : ", ") + id;
    friends_->set_text(typed);
  }
  if (identity_) identity_->text = identity.id;
  if (error_) error_->gameObject()->SetActive(false);
  if (login_) login_->SetActive(true);
}

void SocialLoginScreens::Continue() {
  const std::string name = name_ ? name_->text() : std::string();
  if (name.find_first_not_of(" \t") == std::string::npos) {
    if (error_) error_->gameObject()->SetActive(true);
    return;
  }
  if (login_) login_->SetActive(false);
  if (social) social->Agree(name, friends_ ? friends_->text() : std::string());
}

void SocialLoginScreens::Cancel() {
  if (login_) login_->SetActive(false);
  if (social) social->Decline();
}

void SocialLoginScreens::AskShare(const std::string& playerName, const std::string& link, const std::string& title,
                                  const std::string& description) {
  if (shareAs_) shareAs_->text = "Posting as " + playerName;
  if (shareDescription_) shareDescription_->text = title + " \u2014 " + description;
  if (shareLink_) shareLink_->text = link;
  if (share_) share_->SetActive(true);
}

void SocialLoginScreens::Post(bool posted) {
  if (share_) share_->SetActive(false);
  if (social) social->Shared(posted);
}

void SocialLoginScreens::Later(std::function<void()> answer) { later_.push_back(std::move(answer)); }

void SocialLoginScreens::Update() {
  // What was queued in earlier frames; what these answers queue waits for the next one.
  for (auto& answer : std::exchange(later_, {})) {
    if (answer) answer();
  }
}

}  // namespace qp
