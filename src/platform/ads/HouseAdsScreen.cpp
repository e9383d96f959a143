#include "platform/ads/HouseAdsScreen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Engine.h"
#include "shell/Widgets.h"

namespace qp {

namespace {

constexpr int kBannerSortingOrder = 700;
constexpr int kVideoSortingOrder = 870;  // over the reward popup it may come with

using widgets::Label;
using widgets::Panel;

struct Creative {
  const char* glyph;
  const char* headline;
  const char* line;
  Color accent;
};
// The house ads: the game's own screens.
constexpr std::array<Creative, 4> kCreatives = {{
    {"\u25A6", "New boards", "Meadow, Sandstone and Dusk: free in Boards", theme::kGreen},
    {"\u2605", "Daily bonus", "200 free coins every day", theme::kPrimary},
    {"\u27F3", "Lucky spin", "Spin the wheel for up to 1,000 coins", theme::kBlue},
    {"\u2691", "Weekly missions", "Win this week and climb the leaderboard", theme::kRed},
}};

constexpr std::array<const char*, 6> kDieFaces = {"\u2680", "\u2681", "\u2682", "\u2683", "\u2684", "\u2685"};
constexpr std::array<Color, 4> kTokenColors = {theme::kRed, theme::kBlue, theme::kYellow, theme::kGreen};

Routine After(double seconds, std::function<void()> action) {
  co_await WaitForSeconds(seconds);
  action();
}

}  // namespace

HouseAdsScreen* HouseAdsScreen::Build() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  GameObject* canvas = widgets::Canvas("AdsCanvas", kBannerSortingOrder);
  engine->DontDestroyOnLoad(canvas);
  auto* screen = canvas->AddComponent<HouseAdsScreen>();
  GameObject* videoCanvas = widgets::Canvas("VideoCanvas", kVideoSortingOrder);
  engine->DontDestroyOnLoad(videoCanvas);
  screen->videoCanvas_ = videoCanvas;
  screen->BuildVideo();
  return screen;
}

void HouseAdsScreen::Later(double seconds, std::function<void()> action) {
  StartCoroutine(After(seconds, std::move(action)));
}

GameObject* HouseAdsScreen::MakeBanner(MainAdsService::AdSize size, MainAdsService::AdPosition position) {
  const Creative& ad = kCreatives[static_cast<std::size_t>(banners_) % kCreatives.size()];
  const bool medium = size == MainAdsService::AdSize::MediumRectangle;
  // Standard sizes (320 x 50, 300 x 250) as a phone of this width shows them.
  const Vector2 dims = medium ? Vector2{960, 800} : Vector2{1080, 150};
  GameObject* banner = Panel(transform(), "Banner" + std::to_string(banners_++), {0, 0, dims.x, dims.y},
                             theme::kPanelDark, medium ? 36 : 0);
  const bool bottom = position == MainAdsService::AdPosition::Bottom;
  banner->rectTransform()->Place(bottom ? Vector2{0.5f, 0} : Vector2{0.5f, 0.5f}, {0, bottom ? 0.0f : -230.0f}, dims,
                                 bottom ? Vector2{0.5f, 0} : Vector2{0.5f, 0.5f});
  Transform* b = banner->transform();
  Image* frame = banner->GetComponent<Image>();
  frame->outline = 4;
  frame->outlineColor = ad.accent;
  GameObject* tag = Panel(b, "AdTag", {dims.x - 110, dims.y - 56, 90, 44}, theme::kPrimary, 10);
  Label(tag->transform(), "Text", "AD", {0, 0, 90, 44}, 26, theme::kPrimaryText, TextAnchor::MiddleCenter, true);
  if (medium) {
    GameObject* icon = Panel(b, "Icon", {dims.x / 2 - 130, 420, 260, 260}, ad.accent, 130);
    icon->GetComponent<Image>()->shape = Image::Shape::Ellipse;
    Label(icon->transform(), "Glyph", ad.glyph, {0, 0, 260, 260}, 150, theme::kTextOnDark);
    Label(b, "Headline", ad.headline, {40, 290, dims.x - 80, 90}, theme::kTitleSize, theme::kTextOnDark,
          TextAnchor::MiddleCenter, true);
    Label(b, "Line", ad.line, {60, 190, dims.x - 120, 90}, theme::kBodySize, theme::kTextOnDark);
    GameObject* cta = Panel(b, "Open", {dims.x / 2 - 200, 50, 400, 100}, ad.accent, 50);
    Label(cta->transform(), "Text", "TAKE A LOOK", {0, 0, 400, 100}, theme::kBodySize, theme::kTextOnDark,
          TextAnchor::MiddleCenter, true);
  } else {
    GameObject* icon = Panel(b, "Icon", {30, 20, 110, 110}, ad.accent, 55);
    icon->GetComponent<Image>()->shape = Image::Shape::Ellipse;
    Label(icon->transform(), "Glyph", ad.glyph, {0, 0, 110, 110}, 64, theme::kTextOnDark);
    Label(b, "Headline", ad.headline, {170, 76, 760, 56}, theme::kHeadingSize - 6, theme::kTextOnDark,
          TextAnchor::MiddleLeft, true);
    Label(b, "Line", ad.line, {170, 22, 760, 52}, theme::kSmallSize, theme::kTextOnDark, TextAnchor::MiddleLeft);
  }
  banner->SetActive(false);
  return banner;
}

void HouseAdsScreen::BuildVideo() {
  Transform* root = videoCanvas_->transform();
  GameObject* video = widgets::FullPanel(root, "Video", Color::Hex(0x0F1A2B));
  video_ = video;
  Transform* v = video->transform();
  // The clip: a ring track with four tokens racing round it and a die rolling in the middle.
  GameObject* glow = Panel(v, "Glow", {90, 560, 900, 900}, Color::Hex(0x1B2A41), 450);
  glow->GetComponent<Image>()->shape = Image::Shape::Ellipse;
  GameObject* track = Panel(v, "Track", {190, 660, 700, 700}, theme::kPanelDark);
  Image* ring = track->GetComponent<Image>();
  ring->shape = Image::Shape::Ring;
  ring->outline = 70;
  for (std::size_t i = 0; i < kTokenColors.size(); ++i) {
    GameObject* token = Panel(v, "Token" + std::to_string(i), {0, 0, 96, 96}, kTokenColors[i], 48);
    Image* disc = token->GetComponent<Image>();
    disc->shape = Image::Shape::Ellipse;
    disc->outline = 8;
    disc->outlineColor = Color::white();
    token->rectTransform()->Place({0, 0}, {540, 1010}, {96, 96});
    tokens_.emplace_back(token->rectTransform());
  }
  die_ = Label(v, "Die", kDieFaces[0], {390, 860, 300, 300}, 260, theme::kTextOnDark);
  headline_ = Label(v, "Headline", "", {60, 380, 960, 140}, 110, theme::kTextOnDark, TextAnchor::MiddleCenter, true);
  tagline_ = Label(v, "Tagline", "", {60, 270, 960, 90}, theme::kHeadingSize, theme::kPrimary);
  earned_ = Label(v, "Earned", "", {60, 1580, 960, 110}, theme::kHeadingSize, theme::kTextOnDark,
                  TextAnchor::MiddleCenter, true);

  GameObject* pill = Panel(v, "CountdownPill", {40, 1780, 420, 90}, Color{0, 0, 0, 0.45f}, 45);
  countdown_ = Label(pill->transform(), "Countdown", "", {0, 0, 420, 90}, theme::kSmallSize, theme::kTextOnDark,
                     TextAnchor::MiddleCenter, true);
  GameObject* tag = Panel(v, "AdTag", {480, 1797, 90, 56}, theme::kPrimary, 12);
  Label(tag->transform(), "Text", "AD", {0, 0, 90, 56}, 28, theme::kPrimaryText, TextAnchor::MiddleCenter, true);
  Ref<HouseAdsScreen> self(this);
  closeButton_ = widgets::TextButton(v, "CloseButton", "\u2715", {960, 1775, 100, 100}, Color{0, 0, 0, 0.45f},
                                     theme::kTextOnDark, theme::kHeadingSize);
  closeButton_->onClick.AddListener([self] { if (self) self->CloseVideo(); });
  skipButton_ = widgets::TextButton(v, "SkipButton", "SKIP \u25B6", {760, 1780, 280, 90}, Color{0, 0, 0, 0.45f},
                                    theme::kTextOnDark, theme::kSmallSize);
  skipButton_->onClick.AddListener([self] { if (self) self->CloseVideo(); });
  progress_ = widgets::ProgressBar(v, "Progress", {0, 0, 1080, 16}, Color{1, 1, 1, 0.15f});
  video->SetActive(false);
}

void HouseAdsScreen::PlayVideo(bool rewarded, int rewardCoins, std::function<void(bool)> done) {
  if (playing_ || !video_) {
    if (done) done(false);
    return;
  }
  done_ = std::move(done);
  playing_ = true;
  rewarded_ = rewarded;
  length_ = rewarded ? kRewardedSeconds : kSkippableSeconds;
  elapsed_ = 0;
  if (earned_) earned_->text = "";
  rewardCoins_ = rewardCoins;
  if (tagline_) tagline_->text = rewarded ? "Watch to the end for " + std::to_string(rewardCoins) + " coins" : "";
  video_->SetActive(true);
  Update();
}

void HouseAdsScreen::Update() {
  if (!playing_) return;
  elapsed_ = std::min(length_, elapsed_ + static_cast<float>(time().deltaTime));
  const float share = length_ > 0 ? elapsed_ / length_ : 1;
  // Four tokens a quarter-turn apart, each hopping a little as it runs.
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    if (!tokens_[i]) continue;
    const float angle = 6.2831853f * (share * 2.0f + static_cast<float>(i) / 4.0f);
    const float hop = 14.0f * std::fabs(std::sin(elapsed_ * 9.0f + static_cast<float>(i)));
    tokens_[i]->anchoredPosition = {540 + 315 * std::cos(angle), 1010 + 315 * std::sin(angle) + hop};
  }
  if (die_) die_->text = kDieFaces[static_cast<std::size_t>(elapsed_ * 6) % kDieFaces.size()];
  static constexpr std::array<const char*, 3> kLines = {"Roll.", "Race.", "Win."};
  if (headline_) headline_->text = kLines[std::min<std::size_t>(2, static_cast<std::size_t>(share * 3))];
  if (progress_) progress_->fillAmount = share;
  const int left = static_cast<int>(std::ceil(length_ - elapsed_));
  const bool over = elapsed_ >= length_;
  if (rewarded_) {
    if (countdown_) countdown_->text = over ? "Reward earned" : "Reward in " + std::to_string(left) + " s";
    if (over && earned_ && earned_->text.empty()) {
      earned_->text = "\u2714 Close the ad to collect them";
      if (tagline_) tagline_->text = "You earned " + std::to_string(rewardCoins_) + " coins";
    }
    if (closeButton_) closeButton_->gameObject()->SetActive(true);
    if (skipButton_) skipButton_->gameObject()->SetActive(false);
  } else {
    const bool skippable = elapsed_ >= kSkipAfterSeconds;
    if (countdown_) {
      countdown_->text = skippable ? "Ends in " + std::to_string(left) + " s"
                                   : "Skip in " + std::to_string(static_cast<int>(std::ceil(kSkipAfterSeconds - elapsed_)));
    }
    if (closeButton_) closeButton_->gameObject()->SetActive(false);
    if (skipButton_) skipButton_->gameObject()->SetActive(skippable);
    if (over) CloseVideo();  // a skippable video closes itself at its end
  }
}

void HouseAdsScreen::CloseVideo() {
  if (!playing_) return;
  playing_ = false;
  if (video_) video_->SetActive(false);
  const bool finished = elapsed_ >= length_;
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(finished);
}

}  // namespace qp
