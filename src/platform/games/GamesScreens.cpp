#include "platform/games/GamesScreens.h"

#include <ctime>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "platform/games/LocalGamesService.h"
#include "shell/Digits.h"
#include "shell/Widgets.h"

namespace qp {

namespace {

constexpr int kGamesSortingOrder = 820;
constexpr float kSheetWidth = 1000, kSheetHeight = 1500, kInset = 50, kRowHeight = 150;

using widgets::Label;
using widgets::Panel;
using widgets::TextButton;

// The service's mark: a green disc with a play sign, so its screens read as the service's, not the game's.
void Mark(Transform* parent, Rect rect) {
  GameObject* disc = Panel(parent, "Mark", rect, theme::kGreen, rect.width / 2);
  disc->GetComponent<Image>()->shape = Image::Shape::Ellipse;
  Label(disc->transform(), "Glyph", "\u25B6", {0, 0, rect.width, rect.height}, static_cast<int>(rect.height * 0.5f),
        theme::kTextOnDark);
}

std::string Date(long long unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d %b %Y", &local);
  return text;
}

void ClearChildren(Transform* parent) {
  if (!parent) return;
  for (Transform* child : parent->children()) {
    child->gameObject()->SetActive(false);  // out of sight and of every search at once
    Engine::Current()->Destroy(child->gameObject());
  }
}

}  // namespace

GamesScreens* GamesScreens::Build(LocalGamesService& service) {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  GameObject* canvas = widgets::Canvas("GamesCanvas", kGamesSortingOrder);
  engine->DontDestroyOnLoad(canvas);
  auto* self = canvas->AddComponent<GamesScreens>();
  self->service = &service;
  self->BuildSignIn(canvas->transform());

  GameObject* achievements = self->BuildSheet(canvas->transform(), "Achievements", "Achievements");
  self->achievements_ = achievements;
  Transform* a = achievements->transform()->Find("Card");
  self->achievementsSummary_ = Label(a, "Summary", "", {kInset, kSheetHeight - 230, kSheetWidth - 2 * kInset, 60},
                                     theme::kSmallSize, theme::kTextMuted, TextAnchor::MiddleLeft);
  GameObject* list = GameObject::CreateUI("List", a);
  list->rectTransform()->Place({0, 0}, {kInset, 60}, {kSheetWidth - 2 * kInset, kSheetHeight - 320}, {0, 0});
  self->achievementList_ = list->transform();

  GameObject* leaderboard = self->BuildSheet(canvas->transform(), "Leaderboard", "Leaderboard");
  self->leaderboard_ = leaderboard;
  Transform* l = leaderboard->transform()->Find("Card");
  self->leaderboardTitle_ = l->Find("Title")->gameObject()->GetComponent<Text>();
  Label(l, "Summary", "All time \u00B7 players on this device", {kInset, kSheetHeight - 230, kSheetWidth - 2 * kInset, 60},
        theme::kSmallSize, theme::kTextMuted, TextAnchor::MiddleLeft);
  GameObject* board = GameObject::CreateUI("List", l);
  board->rectTransform()->Place({0, 0}, {kInset, 60}, {kSheetWidth - 2 * kInset, kSheetHeight - 320}, {0, 0});
  self->leaderboardList_ = board->transform();
  self->leaderboardEmpty_ = Label(l, "Empty", "No scores yet. Sign in and play to post yours.",
                                  {kInset, kSheetHeight / 2, kSheetWidth - 2 * kInset, 120}, theme::kBodySize,
                                  theme::kTextMuted)->gameObject();
  return self;
}

void GamesScreens::BuildSignIn(Transform* root) {
  GameObject* shade = widgets::FullPanel(root, "SignIn", theme::kShade);
  signIn_ = shade;
  const float w = 900, h = 860;
  GameObject* card = Panel(shade->transform(), "Card", {0, 0, w, h}, Color::white(), 40);
  card->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {w, h});
  Transform* c = card->transform();
  Mark(c, {w / 2 - 60, h - 180, 120, 120});
  Label(c, "Service", "Games", {kInset, h - 260, w - 2 * kInset, 70}, theme::kHeadingSize, theme::kText,
        TextAnchor::MiddleCenter, true);
  Label(c, "Why", "Sign in to keep your achievements and your place on the coin leaderboard.",
        {kInset + 20, h - 400, w - 2 * kInset - 40, 120}, theme::kBodySize - 4, theme::kTextMuted);
  GameObject* account = Panel(c, "Account", {kInset, h - 580, w - 2 * kInset, 140}, theme::kPanel, 28);
  GameObject* avatar = Panel(account->transform(), "Avatar", {25, 20, 100, 100}, theme::kSecondary, 50);
  avatar->GetComponent<Image>()->shape = Image::Shape::Ellipse;
  signInInitial_ = Label(avatar->transform(), "Initial", "", {0, 0, 100, 100}, theme::kHeadingSize, theme::kTextOnDark,
                         TextAnchor::MiddleCenter, true);
  signInName_ = Label(account->transform(), "Name", "", {150, 70, w - 2 * kInset - 180, 56}, theme::kBodySize,
                      theme::kText, TextAnchor::MiddleLeft, true);
  Label(account->transform(), "Where", "Player on this device", {150, 20, w - 2 * kInset - 180, 46}, theme::kSmallSize - 4,
        theme::kTextMuted, TextAnchor::MiddleLeft);
  const float half = (w - 2 * kInset - 40) / 2;
  Ref<GamesScreens> self(this);
  TextButton(c, "CancelButton", "NOT NOW", {kInset, 60, half, theme::kButtonHeight}, theme::kDivider, theme::kText)
      ->onClick.AddListener([self] { if (self) self->Answer(false); });
  TextButton(c, "SignInButton", "SIGN IN", {kInset + half + 40, 60, half, theme::kButtonHeight}, theme::kGreen,
             theme::kTextOnDark)
      ->onClick.AddListener([self] { if (self) self->Answer(true); });
  shade->SetActive(false);
}

GameObject* GamesScreens::BuildSheet(Transform* root, const std::string& name, const std::string& title) {
  GameObject* shade = widgets::FullPanel(root, name, theme::kShade);
  GameObject* card = Panel(shade->transform(), "Card", {0, 0, kSheetWidth, kSheetHeight}, Color::white(), 40);
  card->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {kSheetWidth, kSheetHeight});
  Transform* c = card->transform();
  Mark(c, {kInset, kSheetHeight - 150, 90, 90});
  Label(c, "Title", title, {kInset + 120, kSheetHeight - 150, kSheetWidth - 2 * kInset - 240, 90}, theme::kTitleSize - 8,
        theme::kText, TextAnchor::MiddleLeft, true);
  Ref<GamesScreens> self(this);
  TextButton(c, "CloseButton", "\u2715", {kSheetWidth - kInset - 100, kSheetHeight - 145, 100, 100}, theme::kDivider,
             theme::kText, theme::kHeadingSize)
      ->onClick.AddListener([self] { if (self) self->Close(); });
  shade->SetActive(false);
  return shade;
}

void GamesScreens::ShowSignIn(const std::string& playerName) {
  if (signInName_) signInName_->text = playerName;
  if (signInInitial_) signInInitial_->text = playerName.empty() ? "?" : playerName.substr(0, 1);
  if (signIn_) signIn_->SetActive(true);
}

void GamesScreens::Answer(bool agreed) {
  if (signIn_) signIn_->SetActive(false);
  if (service) service->Answer(agreed);
}

void GamesScreens::ShowAchievements() {
  if (!service || !achievements_) return;
  ClearChildren(achievementList_.get());
  int unlocked = 0;
  float y = achievementList_ ? achievementList_->gameObject()->rectTransform()->sizeDelta.y - kRowHeight : 0;
  int i = 0;
  for (const LocalGamesService::Entry& entry : service->achievements()) {
    const long long at = service->UnlockedAt(entry.id);
    unlocked += at > 0;
    GameObject* row = Panel(achievementList_.get(), "Row" + std::to_string(i++), {0, y, kSheetWidth - 2 * kInset, kRowHeight - 16},
                            at > 0 ? theme::kPanel : Color::Hex(0xF1F1F1), 24);
    GameObject* badge = Panel(row->transform(), "Badge", {20, 17, 100, 100}, at > 0 ? theme::kPrimary : theme::kDivider, 50);
    badge->GetComponent<Image>()->shape = Image::Shape::Ellipse;
    Label(badge->transform(), "Glyph", at > 0 ? "\u2605" : "\u2715", {0, 0, 100, 100}, 52,
          at > 0 ? theme::kPrimaryText : theme::kTextMuted);
    Label(row->transform(), "Title", entry.title, {150, 68, 560, 56}, theme::kBodySize, at > 0 ? theme::kText : theme::kTextMuted,
          TextAnchor::MiddleLeft, true);
    Label(row->transform(), "Description", entry.description, {150, 18, 560, 50}, theme::kSmallSize - 6, theme::kTextMuted,
          TextAnchor::MiddleLeft);
    Label(row->transform(), "State", at > 0 ? "Unlocked\n" + Date(at) : "Locked", {700, 0, 180, kRowHeight - 16},
          theme::kSmallSize - 6, at > 0 ? theme::kGreenDark : theme::kTextMuted, TextAnchor::MiddleRight, true);
    y -= kRowHeight;
  }
  if (achievementsSummary_) {
    achievementsSummary_->text = std::to_string(unlocked) + " of " + std::to_string(service->achievements().size()) +
                                 " unlocked on this device";
  }
  achievements_->SetActive(true);
}

void GamesScreens::ShowLeaderboard(const std::string& leaderboardId) {
  if (!service || !leaderboard_) return;
  for (const LocalGamesService::Entry& entry : service->leaderboards()) {
    if (entry.id == leaderboardId && leaderboardTitle_) leaderboardTitle_->text = entry.title;
  }
  ClearChildren(leaderboardList_.get());
  const std::vector<LocalGamesService::Standing> standings = service->Standings(leaderboardId);
  float y = leaderboardList_ ? leaderboardList_->gameObject()->rectTransform()->sizeDelta.y - kRowHeight : 0;
  int rank = 0;
  for (const LocalGamesService::Standing& standing : standings) {
    if (y < 0) break;
    ++rank;
    const bool self = standing.playerName == service->player().name;
    GameObject* row = Panel(leaderboardList_.get(), "Row" + std::to_string(rank - 1),
                            {0, y, kSheetWidth - 2 * kInset, kRowHeight - 16}, self ? Color::Hex(0xFDF1DC) : theme::kPanel, 24);
    Label(row->transform(), "Rank", std::to_string(rank), {20, 0, 100, kRowHeight - 16}, theme::kHeadingSize, theme::kText,
          TextAnchor::MiddleCenter, true);
    Label(row->transform(), "Name", standing.playerName, {140, 0, 460, kRowHeight - 16}, theme::kBodySize, theme::kText,
          TextAnchor::MiddleLeft, true);
    widgets::Coin(row->transform(), {620, 42, 50, 50});
    Label(row->transform(), "Score", shell::GroupedDigits(standing.score), {680, 0, 200, kRowHeight - 16}, theme::kBodySize,
          theme::kText, TextAnchor::MiddleRight, true);
    y -= kRowHeight;
  }
  if (leaderboardEmpty_) leaderboardEmpty_->SetActive(standings.empty());
  leaderboard_->SetActive(true);
}

void GamesScreens::Close() {
  if (achievements_) achievements_->SetActive(false);
  if (leaderboard_) leaderboard_->SetActive(false);
}

}  // namespace qp
