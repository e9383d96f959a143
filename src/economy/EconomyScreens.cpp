#include "economy/EconomyScreens.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "economy/AdmobManager.h"
#include "economy/BgSelectionPage.h"
#include "economy/BonusTimer.h"
#include "economy/CoinSelectionPage.h"
#include "economy/DailyBonusController.h"
#include "economy/LeaderboardEntryPrefab.h"
#include "economy/MissionDataManager.h"
#include "economy/MissionPanelController.h"
#include "economy/PurchaseManager.h"
#include "economy/RewardPopupManager.h"
#include "economy/SpinWheel.h"
#include "economy/VideoAdsManager.h"
#include "engine/Engine.h"
#include "engine/ui/ScrollRect.h"
#include "match/GameBGManager.h"
#include "match/MatchArt.h"
#include "platform/ads/LocalHouseAds.h"
#include "platform/store/LocalInAppStore.h"
#include "shell/Call.h"
#include "shell/Digits.h"
#include "shell/MenuPanel.h"
#include "shell/Settings.h"
#include "shell/Widgets.h"

namespace qp::economy {

namespace {

using widgets::Call;
using widgets::Caption;
using widgets::Label;
using widgets::Panel;
using widgets::TextButton;

constexpr float kCardWidth = widgets::kCardWidth;
constexpr float kInset = widgets::kCardInset;
constexpr float kContent = widgets::kCardContent;
constexpr int kRewardSortingOrder = 860;

// The wheel's segments, in the artwork's order (the backend's default prizes).
constexpr std::array<int, 8> kPrizes = {50, 100, 150, 200, 250, 300, 500, 1000};
constexpr std::array<Color, 4> kSegmentColors = {theme::kRed, theme::kBlue, theme::kGreen, theme::kYellow};

// A centred card on a full-screen shade; `name` is the shade, the card its child "Card".
GameObject* PopupCard(Transform* root, const std::string& name, Vector2 size) {
  GameObject* shade = widgets::FullPanel(root, name, theme::kShade);
  GameObject* card = Panel(shade->transform(), "Card", {0, 0, size.x, size.y});
  card->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, size);
  return card;
}

// A round badge with a glyph on it, centred on `x` with its bottom at `y`.
void Badge(Transform* parent, float x, float y, float size, Color color, const char* glyph, Color glyphColor) {
  GameObject* badge = Panel(parent, "Badge", {x - size / 2, y, size, size}, color, size / 2);
  badge->GetComponent<Image>()->shape = Image::Shape::Ellipse;
  Label(badge->transform(), "Glyph", glyph, {0, 0, size, size}, static_cast<int>(size * 0.55f), glyphColor)
      ->raycastTarget = false;
}

// ---- pictures ----

constexpr int kCrownSize = 96;

// A crown: a band with three points, each with a jewel, drawn with 4 x 4 samples per pixel.
std::shared_ptr<Sprite> Crown(Color metal, const std::string& name) {
  auto texture = std::make_shared<Texture2D>(kCrownSize, kCrownSize);
  texture->Fill(Color::clear());
  const std::array<Vector2, 7> outline = {{{12, 80}, {12, 30}, {31, 52}, {48, 16}, {65, 52}, {84, 30}, {84, 80}}};
  auto inside = [&](float x, float y) {
    bool in = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
      const Vector2 a = outline[i], b = outline[j];
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    for (const Vector2 tip : {Vector2{12, 28}, Vector2{48, 14}, Vector2{84, 28}}) in = in || std::hypot(x - tip.x, y - tip.y) < 7;
    return in;
  };
  const Color shade{metal.r * 0.7f, metal.g * 0.7f, metal.b * 0.7f, 1};
  for (int y = 0; y < kCrownSize; ++y) {
    for (int x = 0; x < kCrownSize; ++x) {
      int hits = 0;
      for (int s = 0; s < 16; ++s) hits += inside(static_cast<float>(x) + 0.125f + 0.25f * static_cast<float>(s % 4),
                                                  static_cast<float>(y) + 0.125f + 0.25f * static_cast<float>(s / 4));
      if (hits == 0) continue;
      Color c = y > 64 ? shade : metal;  // the band a shade darker than the points
      c.a = static_cast<float>(hits) / 16.0f;
      texture->SetPixel(x, y, c);
    }
  }
  texture->name = name;
  texture->MarkChanged();
  return Sprite::Create(texture, name);
}

struct Crowns {
  std::shared_ptr<Sprite> gold = Crown(Color::Hex(0xF4C430), "CrownGold");
  std::shared_ptr<Sprite> silver = Crown(Color::Hex(0xC3CAD4), "CrownSilver");
  std::shared_ptr<Sprite> bronze = Crown(Color::Hex(0xCD7F32), "CrownBronze");
};
const Crowns& CrownSprites() {
  static const Crowns crowns;
  return crowns;
}

// ---- the kept objects ----

void BuildRewardCanvas(Engine& engine) {
  GameObject* canvas = widgets::Canvas("RewardCanvas", kRewardSortingOrder);
  engine.DontDestroyOnLoad(canvas);

  GameObject* card = PopupCard(canvas->transform(), "RewardPopup", {820, 900});
  GameObject* popup = card->transform()->parent()->gameObject();
  Transform* c = card->transform();
  Badge(c, 410, 640, 200, theme::kPrimary, "\u2605", theme::kPrimaryText);
  Label(c, "Title", "Congratulations!", {kInset, 520, 700, 90}, theme::kTitleSize, theme::kText, TextAnchor::MiddleCenter,
        true);
  Label(c, "YouWon", "You won", {kInset, 450, 700, 60}, theme::kBodySize, theme::kTextMuted);
  widgets::Coin(c, {190, 300, 110, 110});
  Text* coins = Label(c, "CoinText", "0", {320, 290, 340, 130}, 96, theme::kText, TextAnchor::MiddleLeft, true);
  coins->bestFit = true;
  Label(c, "CoinsCaption", "coins", {kInset, 230, 700, 60}, theme::kBodySize, theme::kTextMuted);
  auto* manager = canvas->AddComponent<RewardPopupManager>();
  manager->popupHolder = popup;
  manager->coinText = coins;
  TextButton(c, "CollectButton", "COLLECT", {160, 60, 500, theme::kButtonHeight})
      ->onClick.AddListener(Call(Ref<RewardPopupManager>(manager), &RewardPopupManager::ClosePopup));
  popup->SetActive(false);

  GameObject* notice = PopupCard(canvas->transform(), "NewMissions", {820, 760});
  Transform* n = notice->transform();
  Badge(n, 410, 500, 180, theme::kRed, "\u2691", theme::kTextOnDark);
  Label(n, "Title", "New missions!", {kInset, 390, 700, 90}, theme::kTitleSize, theme::kText, TextAnchor::MiddleCenter, true);
  Label(n, "Body", "A new week has begun: fresh missions and a new leaderboard.", {kInset, 230, 700, 140},
        theme::kBodySize, theme::kTextMuted);
  auto* missions = GameObject::Create("MissionDataManager")->AddComponent<MissionDataManager>();
  missions->newMissionScreen = notice->transform()->parent()->gameObject();
  missions->newMissionScreen->SetActive(false);
  TextButton(n, "OkButton", "LET'S GO", {160, 60, 500, theme::kButtonHeight})
      ->onClick.AddListener(Call(Ref<MissionDataManager>(missions), &MissionDataManager::CloseNewMissionScreen));
}

}  // namespace

void EnsureKeptObjects(Engine& engine) {
  Services& services = engine.services();
  const Settings* settings = services.Get<Settings>();
  auto setting = [settings](const char* key, const char* fallback = "") {
    return settings ? settings->Get(key, fallback) : std::string(fallback);
  };
  const int reward = settings ? settings->GetInt("adRewardCoins", 100) : 100;
  if (!services.Get<InAppStore>()) services.Provide<InAppStore>(std::make_shared<LocalInAppStore>(setting("storeSigningKey")));
  if (!services.Get<MainAdsService>() || !services.Get<VideoAdsService>()) {
    auto ads = std::make_shared<LocalHouseAds>(setting("adsSigningKey"), reward);
    services.Provide<MainAdsService>(ads);
    services.Provide<VideoAdsService>(ads);
  }
  if (!RewardPopupManager::reference) BuildRewardCanvas(engine);
  if (!PurchaseManager::reference) GameObject::Create("PurchaseManager")->AddComponent<PurchaseManager>();
  if (!AdmobManager::reference) {
    auto* ads = GameObject::Create("AdmobManager")->AddComponent<AdmobManager>();
    ads->appID = setting("adsAppId");
    ads->gameplayBannerID = setting("gameplayBannerId");
    ads->wheelspinBannerID = setting("wheelSpinBannerId");
    ads->quitBannerID = setting("quitBannerId");
    ads->coinRewardVideoID = setting("coinRewardVideoId");
  }
  if (!VideoAdsManager::reference) {
    auto* videos = GameObject::Create("VideoAdsManager")->AddComponent<VideoAdsManager>();
    videos->gameId = setting("videoAdsGameId");
    videos->testMode = setting("videoAdsTestMode", "1") != "0";
    videos->coinReward = reward;
  }
}

// ---- the daily bonus ----

DailyBonusController* BuildDailyBonus(Transform* root) {
  GameObject* holder = GameObject::CreateUI("DailyBonus", root);
  holder->rectTransform()->Stretch();
  const Vector2 size{840, 1000};
  GameObject* card = PopupCard(holder->transform(), "Popup", size);
  Transform* c = card->transform();
  Badge(c, size.x / 2, 720, 200, theme::kPrimary, "\u2605", theme::kPrimaryText);
  Label(c, "Title", "Daily bonus", {kInset, 610, size.x - 2 * kInset, 90}, theme::kTitleSize, theme::kText,
        TextAnchor::MiddleCenter, true);

  GameObject* received = GameObject::CreateUI("Received", c);
  received->rectTransform()->Place({0, 0}, {0, 0}, {size.x, 600}, {0, 0});
  Transform* r = received->transform();
  Label(r, "Caption", "You received", {kInset, 500, size.x - 2 * kInset, 60}, theme::kBodySize, theme::kTextMuted);
  widgets::Coin(r, {200, 330, 120, 120});
  Text* coins = Label(r, "CoinsText", "", {340, 320, 340, 140}, 110, theme::kText, TextAnchor::MiddleLeft, true);
  Label(r, "Caption2", "coins, and more tomorrow!", {kInset, 240, size.x - 2 * kInset, 60}, theme::kBodySize,
        theme::kTextMuted);

  GameObject* notReady = GameObject::CreateUI("NotReady", c);
  notReady->rectTransform()->Place({0, 0}, {0, 0}, {size.x, 600}, {0, 0});
  Transform* n = notReady->transform();
  Label(n, "Caption", "Your next bonus is ready in", {kInset, 500, size.x - 2 * kInset, 60}, theme::kBodySize,
        theme::kTextMuted);
  GameObject* clock = Panel(n, "Clock", {kInset + 40, 320, size.x - 2 * kInset - 80, 150}, theme::kPanelDark, 36);
  Text* timer = Label(clock->transform(), "TimerText", "", {0, 0, size.x - 2 * kInset - 80, 150}, 80, theme::kTextOnDark,
                      TextAnchor::MiddleCenter, true);
  Label(n, "Caption2", "Come back then for 200 more coins.", {kInset, 240, size.x - 2 * kInset, 60}, theme::kBodySize,
        theme::kTextMuted);

  auto* bonus = holder->AddComponent<DailyBonusController>();
  bonus->bonusPopup = card->transform()->parent()->gameObject();
  bonus->bonusRecieveHolder = received;
  bonus->bonusNotReadyHolder = notReady;
  bonus->coinsText = coins;
  bonus->timerText = timer;
  Ref<DailyBonusController> self(bonus);
  TextButton(r, "CollectButton", "COLLECT", {170, 70, 500, theme::kButtonHeight})
      ->onClick.AddListener(Call(self, &DailyBonusController::CloseDailyBonusPopup));
  TextButton(n, "OkButton", "OK", {170, 70, 500, theme::kButtonHeight}, theme::kPanelDark, theme::kTextOnDark)
      ->onClick.AddListener(Call(self, &DailyBonusController::CloseDailyBonusPopup));
  bonus->bonusPopup->SetActive(false);
  return bonus;
}

// ---- the spin wheel ----

SpinWheelDialog BuildSpinWheel(Transform* root) {
  SpinWheelDialog parts{};
  const Vector2 size{kCardWidth, 1560};
  GameObject* card = PopupCard(root, "SpinWheelPanel", size);
  card->rectTransform()->anchoredPosition.y = 60;  // clear of the wheel's banner at the bottom
  parts.dialog = card->transform()->parent()->gameObject();
  Transform* c = card->transform();
  Label(c, "Title", "Lucky spin", {kInset, size.y - 140, kContent - 120, 100}, theme::kTitleSize, theme::kText,
        TextAnchor::MiddleLeft, true);
  parts.closeButton = TextButton(c, "CloseButton", "\u2715", {kCardWidth - 150, size.y - 140, 100, 100}, theme::kDivider,
                                 theme::kText, theme::kHeadingSize);

  // The wheel turns as a whole: its segments and prizes are children laid over it, each turned to its
  // place, so they turn with it.
  const float diameter = 780, centreY = 880;
  GameObject* rim = Panel(c, "Rim", {0, 0, diameter + 60, diameter + 60}, theme::kPanelDark, 0);
  rim->rectTransform()->Place({0, 0}, {kCardWidth / 2, centreY}, {diameter + 60, diameter + 60});
  rim->GetComponent<Image>()->shape = Image::Shape::Ellipse;
  GameObject* wheelObject = GameObject::CreateUI("Wheel", c);
  wheelObject->rectTransform()->Place({0, 0}, {kCardWidth / 2, centreY}, {diameter, diameter});
  const float step = 360.0f / static_cast<float>(kPrizes.size());
  for (std::size_t i = 0; i < kPrizes.size(); ++i) {
    // Segment i spans `step` degrees centred `step` x i + 15 clockwise from the pointer at rest.
    const float centre = step * static_cast<float>(i) + 15;
    GameObject* segment = GameObject::CreateUI("Segment" + std::to_string(i), wheelObject->transform());
    segment->rectTransform()->Stretch();
    auto* image = segment->AddComponent<Image>();
    image->shape = Image::Shape::Ellipse;
    image->color = kSegmentColors[i % kSegmentColors.size()];
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Radial360;
    image->fillOrigin = 2;
    image->fillClockwise = true;
    image->fillAmount = 1.0f / static_cast<float>(kPrizes.size());
    image->raycastTarget = false;
    segment->transform()->SetLocalEulerAngles({0, 0, -(centre - step / 2)});
    GameObject* prize = GameObject::CreateUI("Prize" + std::to_string(i), wheelObject->transform());
    prize->rectTransform()->Stretch(60, 60, 60, 60);
    auto* text = prize->AddComponent<Text>();
    text->text = shell::GroupedDigits(kPrizes[i]);
    text->fontSize = theme::kHeadingSize;
    text->bold = true;
    text->alignment = TextAnchor::UpperCenter;
    text->color = image->color == theme::kYellow ? theme::kText : theme::kTextOnDark;
    text->raycastTarget = false;
    prize->transform()->SetLocalEulerAngles({0, 0, -centre});
  }
  GameObject* hub = Panel(c, "Hub", {0, 0, 170, 170}, theme::kPanel, 85);
  hub->rectTransform()->Place({0, 0}, {kCardWidth / 2, centreY}, {170, 170});
  hub->GetComponent<Image>()->shape = Image::Shape::Ellipse;
  hub->GetComponent<Image>()->outline = 10;
  hub->GetComponent<Image>()->outlineColor = theme::kPanelDark;
  widgets::Coin(hub->transform(), {45, 45, 80, 80});
  Text* pointer = Label(c, "Pointer", "\u25BC", {kCardWidth / 2 - 70, centreY + diameter / 2 - 40, 140, 130}, 120,
                        theme::kPrimary, TextAnchor::MiddleCenter, true);
  pointer->raycastTarget = false;

  auto* wheel = wheelObject->AddComponent<SpinWheel>();
  wheel->prize.assign(kPrizes.begin(), kPrizes.end());
  // Ease-out curves of different weights, and one that overshoots a little and settles back.
  wheel->animationCurves = {
      [](float t) { return 1 - std::pow(1 - t, 3.0f); },
      [](float t) { return 1 - std::pow(1 - t, 4.0f); },
      [](float t) { return 1 - std::pow(1 - t, 5.0f); },
      [](float t) {
        const float s = 1.2f, u = t - 1;
        return 1 + u * u * ((s + 1) * u + s);
      },
  };
  parts.wheel = wheel;
  Button* spin = TextButton(c, "SpinButton", "SPIN", {kCardWidth / 2 - 260, 200, 520, 140}, theme::kPrimary,
                            theme::kPrimaryText, 56);
  spin->onClick.AddListener(Call(Ref<SpinWheel>(wheel), &SpinWheel::SpinButtonClick));
  wheel->spinButton = spin;
  parts.spinButton = spin->gameObject();
  parts.footer = Label(c, "Footer", "A free spin every few hours. Good luck!", {kInset, 90, kContent, 70},
                       theme::kSmallSize, theme::kTextMuted)->gameObject();
  GameObject* waiting = GameObject::CreateUI("Waiting", c);
  waiting->rectTransform()->Place({0, 0}, {kInset, 80}, {kContent, 300}, {0, 0});
  Label(waiting->transform(), "Caption", "Next free spin in", {0, 200, kContent, 60}, theme::kBodySize, theme::kTextMuted);
  GameObject* clock = Panel(waiting->transform(), "Clock", {kContent / 2 - 280, 40, 560, 140}, theme::kPanelDark, 36);
  parts.timerText = Label(clock->transform(), "TimerText", "", {0, 0, 560, 140}, 72, theme::kTextOnDark,
                          TextAnchor::MiddleCenter, true);
  parts.waiting = waiting;
  waiting->SetActive(false);

  // The countdown runs while the dialog is closed too.
  auto* timer = GameObject::CreateUI("BonusTimer", root)->AddComponent<BonusTimer>();
  timer->timerText = parts.timerText;
  parts.dialog->SetActive(false);
  return parts;
}

// ---- missions and the weekly leaderboard ----

namespace {

constexpr float kRowHeight = 124, kRowGap = 12;

LeaderboardEntryPrefab* LeaderboardRow(Transform* parent, int index, bool self) {
  const float width = kContent;
  GameObject* row = Panel(parent, "Row" + std::to_string(index), {0, 0, width, kRowHeight},
                          self ? Color::Hex(0xFDF1DC) : Color::white(), 24);
  row->rectTransform()->Place({0, 1}, {0, -(kRowHeight + kRowGap) * static_cast<float>(index)}, {width, kRowHeight},
                              {0, 1});
  if (self) {
    row->GetComponent<Image>()->outline = 4;
    row->GetComponent<Image>()->outlineColor = theme::kPrimary;
  }
  // The list grows to hold its rows, so it scrolls over all of them.
  if (auto* list = parent->gameObject()->rectTransform()) {
    list->sizeDelta.y = std::max(list->sizeDelta.y, (kRowHeight + kRowGap) * static_cast<float>(index + 1));
  }
  Transform* t = row->transform();
  auto* entry = row->AddComponent<LeaderboardEntryPrefab>();
  entry->rankText = Label(t, "Rank", "", {10, 0, 90, kRowHeight}, theme::kHeadingSize, theme::kText,
                          TextAnchor::MiddleCenter, true);
  GameObject* crown = GameObject::CreateUI("Crown", t);
  crown->rectTransform()->Place({0, 0}, {55, kRowHeight - 14}, {64, 64});
  entry->crownImage = crown->AddComponent<Image>();
  entry->crownImage->raycastTarget = false;
  const Crowns& crowns = CrownSprites();
  entry->crownGold = crowns.gold;
  entry->crownSilver = crowns.silver;
  entry->crownBronze = crowns.bronze;
  entry->profilePicImage = widgets::PictureFrame(t, "Picture", {110, 12, 100, 100}, theme::kDivider);
  if (Engine* engine = Engine::Current()) entry->defaultProfilePic = MatchArt::For(*engine).avatar;
  entry->profileNameText = Label(t, "Name", "", {235, 0, width - 480, kRowHeight}, theme::kBodySize, theme::kText,
                                 TextAnchor::MiddleLeft, true);
  entry->profileNameText->bestFit = true;
  entry->rewardText = Label(t, "Reward", "", {width - 230, 0, 200, kRowHeight}, theme::kBodySize, theme::kGreenDark,
                            TextAnchor::MiddleRight, true);
  return entry;
}

}  // namespace

MissionPanelController* BuildMissionPanel(Transform* root) {
  const float h = 1640;
  auto [missions, self, card] = widgets::BuildMenuPanel<MissionPanelController>(root, "MissionsPanel", h, "Missions");
  Transform* c = card->transform();
  Caption(c, "MissionsCaption", "THIS WEEK", {kInset, h - 230, kContent, 60});
  GameObject* box = Panel(c, "Missions", {kInset, h - 470, kContent, 230}, Color::white(), 28);
  missions->missionInfoText = Label(box->transform(), "Text", "", {40, 20, kContent - 80, 190}, theme::kBodySize,
                                    theme::kText, TextAnchor::MiddleLeft);
  missions->missionInfoText->rectTransform()->Stretch(40, 20, 40, 20);
  missions->noMissionInfo = Label(box->transform(), "NoMissions",
                                  "Connect your Facebook account in the settings to get this week's missions.",
                                  {40, 20, kContent - 80, 190}, theme::kBodySize - 2, theme::kTextMuted)->gameObject();
  GameObject* days = Panel(c, "DaysPill", {kInset, h - 570, kContent, 80}, theme::kPanelDark, 40);
  missions->missionRemainingDaysText = Label(days->transform(), "DaysLeft", "", {0, 0, kContent, 80}, theme::kSmallSize,
                                             theme::kTextOnDark, TextAnchor::MiddleCenter, true);

  Caption(c, "LeaderboardCaption", "WEEKLY LEADERBOARD", {kInset, h - 680, kContent - 260, 60});
  Label(c, "PrizesCaption", "PRIZES", {kCardWidth - kInset - 250, h - 680, 250, 60}, theme::kSmallSize, theme::kTextMuted,
        TextAnchor::MiddleRight, true);
  GameObject* board = GameObject::CreateUI("Leaderboard", c);
  board->rectTransform()->Place({0, 0}, {kInset, 70}, {kContent, h - 770}, {0, 0});
  GameObject* viewport = GameObject::CreateUI("Viewport", board->transform());
  viewport->rectTransform()->Stretch();
  viewport->AddComponent<RectMask>();
  viewport->AddComponent<Image>()->color = Color::clear();
  GameObject* rows = GameObject::CreateUI("Rows", viewport->transform());
  rows->rectTransform()->Place({0, 1}, {0, 0}, {kContent, 0}, {0, 1});
  auto* scroll = board->AddComponent<ScrollRect>();
  scroll->content = rows->rectTransform();
  scroll->viewport = viewport->rectTransform();
  missions->leaderboardEntryParent = rows->transform();
  missions->leaderboardEntryPrefab = [](Transform* parent, int index) { return LeaderboardRow(parent, index, false); };
  missions->selfLeaderboardEntryPrefab = [](Transform* parent, int index) { return LeaderboardRow(parent, index, true); };
  missions->noLeaderboardInfo = Label(c, "NoLeaderboard", "Nobody has won a match this week yet. Win one to lead the board!",
                                      {kInset + 40, h - 900, kContent - 80, 160}, theme::kBodySize, theme::kTextMuted)->gameObject();
  missions->noLeaderboardInfo->SetActive(false);
  return missions;
}

// ---- the coin store ----

CoinSelectionPage* BuildStorePage(Transform* root) {
  const float h = 1500;
  auto [store, self, card] = widgets::BuildMenuPanel<CoinSelectionPage>(root, "StorePanel", h, "Coin store");
  Transform* c = card->transform();
  Label(c, "Hint", "Coins for tables, emojis and calls. Bought coins never expire.", {kInset, h - 250, kContent, 90},
        theme::kSmallSize, theme::kTextMuted, TextAnchor::MiddleLeft);
  using Buy = void (CoinSelectionPage::*)();
  const std::array<Buy, CoinSelectionPage::kPacks.size()> buy = {
      &CoinSelectionPage::BuyCoins5000,   &CoinSelectionPage::BuyCoins25000,  &CoinSelectionPage::BuyCoins50000,
      &CoinSelectionPage::BuyCoins150000, &CoinSelectionPage::BuyCoins350000, &CoinSelectionPage::BuyCoins500000};
  const float tileW = (kContent - 40) / 2, tileH = 340;
  for (std::size_t i = 0; i < CoinSelectionPage::kPacks.size(); ++i) {
    const long long coins = PurchaseManager::CoinsOf(CoinSelectionPage::kPacks[i]);
    const float x = kInset + static_cast<float>(i % 2) * (tileW + 40);
    const float y = h - 290 - tileH - static_cast<float>(i / 2) * (tileH + 40);
    GameObject* tile = Panel(c, "Pack" + std::to_string(coins), {x, y, tileW, tileH}, Color::white(), 32);
    Transform* t = tile->transform();
    // A stack of coins that grows with the pack.
    const int stack = 1 + static_cast<int>(i / 2);
    for (int k = 0; k < stack; ++k) {
      widgets::Coin(t, {tileW / 2 - 50 + 26 * (static_cast<float>(k) - (static_cast<float>(stack) - 1) / 2), 215 + 6.0f * static_cast<float>(k), 100, 100});
    }
    Label(t, "Coins", shell::GroupedDigits(coins), {20, 140, tileW - 40, 70}, theme::kHeadingSize, theme::kText, TextAnchor::MiddleCenter,
          true);
    Button* button = TextButton(t, "BuyButton", "\u2014", {30, 25, tileW - 60, 100}, theme::kGreen, theme::kTextOnDark);
    button->onClick.AddListener(Call(self, buy[i]));
    store->priceTexts[i] = widgets::ButtonLabel(button);
  }
  Label(c, "FinePrint", "Prices from your app store. Coins are added once your purchase is confirmed.",
        {kInset, 50, kContent, 80}, theme::kSmallSize - 4, theme::kTextMuted);
  return store;
}

// ---- board backgrounds ----

BgSelectionPage* BuildBackdropPage(Transform* root) {
  const float h = 1500;
  auto [page, self, card] = widgets::BuildMenuPanel<BgSelectionPage>(root, "BackdropsPanel", h, "Boards");
  Transform* c = card->transform();
  Label(c, "Hint", "Choose what lies behind the board. Every backdrop is free.", {kInset, h - 250, kContent, 90},
        theme::kSmallSize, theme::kTextMuted, TextAnchor::MiddleLeft);
  const std::vector<BackdropTemplate>& looks = GameBGManager::reference ? GameBGManager::reference->gameBGs
                                                                         : std::vector<BackdropTemplate>{};
  const float tileW = (kContent - 40) / 2, tileH = 540;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const BackdropTemplate& look = looks[i];
    const float x = kInset + static_cast<float>(i % 2) * (tileW + 40);
    const float y = h - 290 - tileH - static_cast<float>(i / 2) * (tileH + 40);
    GameObject* tile = Panel(c, "Option" + std::to_string(i), {x, y, tileW, tileH}, Color::white(), 32);
    Transform* t = tile->transform();
    // The backdrop as a match shows it: the sky above the table, and a board lying on it.
    GameObject* preview = Panel(t, "Preview", {20, 170, tileW - 40, 350}, look.top, 24);
    Panel(preview->transform(), "Table", {0, 0, tileW - 40, 150}, look.bottom, 24);
    GameObject* board = Panel(preview->transform(), "Board", {(tileW - 40) / 2 - 95, 70, 190, 190}, theme::kPanel, 14);
    board->GetComponent<Image>()->outline = 6;
    board->GetComponent<Image>()->outlineColor = look.pattern;
    const std::array<Color, 4> corners = {theme::kRed, theme::kBlue, theme::kYellow, theme::kGreen};
    for (int k = 0; k < 4; ++k) {
      Panel(board->transform(), "Home" + std::to_string(k), {k % 2 ? 112.0f : 14.0f, k / 2 ? 14.0f : 112.0f, 64, 64},
            corners[static_cast<std::size_t>(k)], 10);
    }
    Label(t, "Name", look.name, {20, 115, tileW - 40, 55}, theme::kBodySize, theme::kText, TextAnchor::MiddleCenter, true);
    Button* button = TextButton(t, "SelectButton", "Select", {30, 20, tileW - 60, 90}, theme::kPrimary, theme::kPrimaryText);
    button->onClick.AddListener(Call(self, &BgSelectionPage::SelectOption, static_cast<int>(i)));
    page->optionButtons.emplace_back(button);
    page->optionButtonTexts.emplace_back(widgets::ButtonLabel(button));
  }
  return page;
}

}  // namespace qp::economy
