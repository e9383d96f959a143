#include "lobby/MainMenuScene.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/GPlayServicesManager.h"
#include "backend/OfflineSession.h"
#include "economy/BgSelectionPage.h"
#include "economy/CoinSelectionPage.h"
#include "economy/DailyBonusController.h"
#include "economy/EconomyScreens.h"
#include "economy/MissionPanelController.h"
#include "economy/SpinWheel.h"
#include "engine/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/BuddyMenuController.h"
#include "lobby/FriendsScreens.h"
#include "lobby/MenuActions.h"
#include "lobby/MenuIcons.h"
#include "lobby/MenuPage.h"
#include "lobby/OfflineMenuController.h"
#include "lobby/ProfileMenuController.h"
#include "lobby/PvMMenuController.h"
#include "lobby/SettingsMenuController.h"
#include "lobby/SocialMenuController.h"
#include "lobby/StackLayout.h"
#include "lobby/StaticsPage.h"
#include "match/GameManager.h"
#include "match/GameplayScene.h"
#include "match/MatchArt.h"
#include "online/MatchMakingPanelController.h"
#include "online/OnlineMultiMenuController.h"
#include "online/OnlineVFriendsMenuController.h"
#include "shell/Call.h"
#include "shell/ChoiceTrack.h"
#include "shell/GLog.h"
#include "shell/MenuPanel.h"
#include "shell/PrivacyPolicy.h"
#include "shell/SceneManagement.h"
#include "shell/Settings.h"
#include "shell/SlidePanel.h"
#include "shell/TokenCarousel.h"
#include "shell/Widgets.h"

namespace qp {

namespace {

using widgets::Call;
using widgets::Caption;
using widgets::Choices;
using widgets::ChoiceTrack;
using widgets::Label;
using widgets::ObjectsOf;
using widgets::Panel;
using widgets::PanelButton;
using widgets::TabSliderOn;
using widgets::TextButton;

constexpr float kCardWidth = widgets::kCardWidth;
constexpr float kInset = widgets::kCardInset;
constexpr float kContent = widgets::kCardContent;
// Indexed by the same colour number as the token sprites and the colour passed to the controllers,
// so the order must not change on its own.
constexpr std::array<const char*, 4> kColorNames = {"Red", "Blue", "Green", "Yellow"};

// The two- or four-player choice of a set-up menu, its caption above it and its bottom at `y`.
template <class T>
void TwoOrFourPlayers(Transform* c, float y, T* menu, Ref<T> self) {
  Caption(c, "PlayersCaption", "PLAYERS", {kInset, y + 140, kContent, 60});
  ChoiceTrack count = Choices(c, "PlayerCount", {kInset, y, kContent, theme::kButtonHeight},
                              {{"TwoPlayerButton", "2 PLAYERS"}, {"FourPlayerButton", "4 PLAYERS"}}, false);
  menu->TwoPlayerButton = count.buttons[0];
  menu->FourPlayerButton = count.buttons[1];
  menu->selectionIndicator = count.highlight;
  menu->TwoPlayerButton->onClick.AddListener(Call(self, &T::SelectTwoPlayers));
  menu->FourPlayerButton->onClick.AddListener(Call(self, &T::SelectFourPlayers));
}

// The colour carousel of a set-up menu, its caption above it and its bottom at `y`.
template <class T>
void ColourCarousel(Transform* c, float y, const MatchArt& art, T* menu, Ref<T> self) {
  Caption(c, "ColorCaption", "YOUR COLOUR", {kInset, y + 320, kContent, 60});
  std::vector<std::pair<std::string, std::shared_ptr<Sprite>>> colours;
  for (std::size_t k = 0; k < kColorNames.size(); ++k) colours.emplace_back(kColorNames[k], art.tokens[k]);
  widgets::BuildTokenCarousel(c, "Carousel", {kInset, y, kContent, 300}, colours, menu, self);
}

// The long-lived objects and the local services the menu needs, once per run.
void EnsureKeptObjects(Engine& engine) {
  if (!GameManager::reference) BuildMatchObjects(engine);
  GPlayServicesManager::Ensure(engine);
  economy::EnsureKeptObjects(engine);
  lobby::EnsureFriendsObjects(engine);
}

class Builder {
 public:
  explicit Builder(Engine& engine) : engine_(engine), art_(MatchArt::For(engine)), icons_(MenuIcons::Of(engine)) {}

  void Build();

 private:
  void TopBar(Transform* root, MenuPage* menu);
  void Title(Transform* root);
  Button* Tile(Transform* root, const std::string& name, Rect rect, Color color, Color text, const char* title,
               const char* subtitle);
  // The button's drawn icon, tinted, in `rect` of its parent.
  void Icon(Transform* parent, const std::string& button, Rect rect, Color tint);
  // The dock's buttons by name.
  std::map<std::string, Button*> Dock(Transform* root);
  void SocialRow(Transform* root);
  void CoinScreens(Transform* root, MenuPage* menu, const std::map<std::string, Button*>& dock);
  ProfileMenuController* Profile(Transform* root);
  SettingsMenuController* SettingsPanel(Transform* root);
  PvMMenuController* PvM(Transform* root);
  OfflineMenuController* Offline(Transform* root);
  OnlineMultiMenuController* Online(Transform* root);
  void MatchMaking(Transform* root);
  void QuitPopup(Transform* root, MenuPage* menu);
  // Played without the backend: the online buttons covered by a note that says why, and a strip (in
  // place of the social row) that says results are not recorded, with the way back to the login.
  void OfflineLook(Transform* root, const std::vector<Button*>& online);

  Engine& engine_;
  const MatchArt& art_;
  const MenuIcons& icons_;
};

void Builder::Build() {
  GameObject* canvas = widgets::Canvas("MainMenuCanvas");
  Transform* root = canvas->transform();
  widgets::FullPanel(root, "Background", theme::kBackground);
  auto* menu = canvas->AddComponent<MenuPage>();

  TopBar(root, menu);
  Title(root);
  Button* pvmButton = Tile(root, "PvMButton", {50, 880, 470, 360}, theme::kBlue, theme::kTextOnDark,
                           "VS COMPUTER", "1 or 3 computer players");
  Button* offlineButton = Tile(root, "PassAndPlayButton", {560, 880, 470, 360}, theme::kGreen, theme::kTextOnDark,
                               "PASS & PLAY", "2 to 4 players, one device");
  Button* onlineButton = Tile(root, "OnlineButton", {50, 480, 470, 360}, theme::kPrimary, theme::kPrimaryText,
                              "PLAY ONLINE", "Tables for 2 or 4 players");
  Button* privateRoomButton = Tile(root, "PrivateRoomButton", {560, 480, 470, 360}, theme::kRed, theme::kTextOnDark,
                                   "PRIVATE ROOM", "Invite friends with a code");
  const std::map<std::string, Button*> dock = Dock(root);
  SocialRow(root);

  ProfileMenuController* profile = Profile(root);
  SettingsMenuController* settings = SettingsPanel(root);
  PvMMenuController* pvm = PvM(root);
  OfflineMenuController* offline = Offline(root);
  OnlineMultiMenuController* online = Online(root);
  MatchMaking(root);
  OnlineVFriendsMenuController* privateRoom = lobby::BuildPrivateRoomMenu(root);
  lobby::BuildPrivateRoomPanel(root);
  BuddyMenuController* buddies = lobby::BuildBuddyMenu(root);
  menu->buddyMenu = buddies;
  CoinScreens(root, menu, dock);
  QuitPopup(root, menu);
  if (OfflineSession::Active(engine_)) {
    OfflineLook(root, {onlineButton, privateRoomButton, dock.at("BuddiesButton"), dock.at("BonusButton"),
                       dock.at("SpinButton"), dock.at("MissionsButton"), dock.at("StoreButton"),
                       dock.at("FreeCoinsButton"),
                       root->Find("TopBar/Coins/AddCoinsButton")->gameObject()->GetComponent<Button>()});
  }

  pvmButton->onClick.AddListener(Call<PvMMenuController>(pvm, &PvMMenuController::ShowMenu));
  offlineButton->onClick.AddListener(Call<OfflineMenuController>(offline, &OfflineMenuController::ShowMenu));
  onlineButton->onClick.AddListener(Call<OnlineMultiMenuController>(online, &OnlineMultiMenuController::ShowMenu));
  privateRoomButton->onClick.AddListener(
      Call<OnlineVFriendsMenuController>(privateRoom, &OnlineVFriendsMenuController::ShowMenu));
  dock.at("BuddiesButton")->onClick.AddListener(Call<BuddyMenuController>(buddies, &BuddyMenuController::ShowMenu));
  Transform* bar = root->Find("TopBar");
  bar->Find("SettingsButton")->gameObject()->GetComponent<Button>()->onClick.AddListener(
      Call<SettingsMenuController>(settings, &SettingsMenuController::ShowMenu));
  // Each opening of the profile enables its statistics page afresh, which fetches the statistics.
  Ref<GameObject> statistics(profile->transform()->Find("Card/Statistics")->gameObject());
  bar->Find("ProfileButton")->gameObject()->GetComponent<Button>()->onClick.AddListener(
      [statistics, open = Call<ProfileMenuController>(profile, &ProfileMenuController::ShowMenu)] {
        if (statistics) {
          statistics->SetActive(false);
          statistics->SetActive(true);
        }
        open();
      });
}

void Builder::OfflineLook(Transform* root, const std::vector<Button*>& online) {
  for (Button* button : online) {
    const Rect area = button->rectTransform()->rect();
    const Image* face = button->GetComponent<Image>();
    Button* cover = PanelButton(button->transform(), "Unavailable", {0, 0, area.width, area.height}, theme::kShade,
                                face ? face->cornerRadius : 0);
    cover->onClick.AddListener([] { lobby::Alert(OfflineSession::kUnavailable); });
    // A tile says it on its second line.
    if (Transform* subtitle = button->transform()->Find("Subtitle")) {
      if (Text* text = subtitle->gameObject()->GetComponent<Text>()) text->text = "Needs the server";
    }
  }
  // The strip takes the place of the row that rates and shares the game, which needs the network.
  if (Transform* social = root->Find("SocialMenu")) social->gameObject()->SetActive(false);
  GameObject* strip = Panel(root, "OfflineStrip", {30, 340, 1020, 120}, theme::kPanelDark, 30);
  Label(strip->transform(), "Note", OfflineSession::kMenuNote, {30, 0, 640, 120}, theme::kSmallSize, theme::kTextOnDark,
        TextAnchor::MiddleLeft, true);
  Button* reconnect = TextButton(strip->transform(), "ReconnectButton", "RECONNECT", {690, 20, 310, 80});
  reconnect->onClick.AddListener([] {
    lobby::ClickSound();
    Engine* engine = Engine::Current();
    if (!engine) return;
    OfflineSession::End(*engine);
    if (SceneManagement::Instance) SceneManagement::Instance->TransitToLoginPage();
    else engine->sceneManager().LoadScene(kLoginScene);
  });
}

void Builder::TopBar(Transform* root, MenuPage* menu) {
  GameObject* bar = Panel(root, "TopBar", {30, 1650, 1020, 240}, theme::kPanelDark, 40);
  Transform* t = bar->transform();
  menu->profilepic = widgets::PictureFrame(t, "ProfileButton", {25, 25, 190, 190}, theme::kPanel);
  GameObject* frame = menu->profilepic->transform()->parent()->gameObject();
  frame->AddComponent<Button>()->targetGraphic = frame->GetComponent<Image>();
  menu->userName = Label(t, "UserName", "", {240, 140, 430, 72}, theme::kHeadingSize, theme::kTextOnDark,
                         TextAnchor::MiddleLeft, true);
  menu->userName->bestFit = true;

  GameObject* badge = Panel(t, "LevelBadge", {240, 30, 86, 86}, theme::kPrimary, 43);
  badge->GetComponent<Image>()->shape = Image::Shape::Ellipse;
  menu->xpLevel = Label(badge->transform(), "XPLevel", "", {0, 0, 86, 86}, theme::kBodySize, theme::kPrimaryText,
                        TextAnchor::MiddleCenter, true);
  menu->xpLevel->bestFit = true;
  Label(t, "XPCaption", "LEVEL", {345, 76, 300, 40}, 26, theme::kTextOnDark, TextAnchor::MiddleLeft, true);
  menu->xpValue = widgets::ProgressBar(t, "XPBar", {345, 36, 400, 30}, theme::kBackground);

  GameObject* coins = Panel(t, "Coins", {690, 140, 305, 72}, theme::kBackground, 36);
  widgets::Coin(coins->transform(), {12, 11, 50, 50});
  menu->coinValue = Label(coins->transform(), "CoinValue", "", {70, 0, 160, 72}, theme::kBodySize, theme::kTextOnDark,
                          TextAnchor::MiddleRight, true);
  menu->coinValue->bestFit = true;
  TextButton(coins->transform(), "AddCoinsButton", "+", {240, 6, 60, 60}, theme::kPrimary, theme::kPrimaryText,
             theme::kHeadingSize);

  TextButton(t, "SettingsButton", "\u2699", {905, 30, 90, 90}, theme::kSecondary, theme::kTextOnDark, 56);
}

void Builder::Title(Transform* root) {
  Label(root, "Title", "Quillop", {0, 1440, 1080, 170}, 120, theme::kTextOnDark, TextAnchor::MiddleCenter, true);
  Label(root, "Tagline", "Ludo with friends", {0, 1380, 1080, 70}, theme::kBodySize, theme::kPrimary);
  for (PlayerColor c : kPlayerColors) {
    const int i = ColorIndex(c);
    GameObject* token = GameObject::CreateUI(std::string("Token") + kColorNames[static_cast<std::size_t>(i)], root);
    // Spaces the tokens 130 apart around the middle of the 1080 width: indices 0 to 3 land at x
    // 345, 475, 605 and 735. The index, not the loop order, decides the place, the name and the
    // sprite.
    token->rectTransform()->Place({0, 0}, {540 + (static_cast<float>(i) - 1.5f) * 130, 1320}, {96, 96});
    auto* image = token->AddComponent<Image>();
    image->sprite = art_.tokens[static_cast<std::size_t>(i)];
    image->raycastTarget = false;
  }
}

void Builder::Icon(Transform* parent, const std::string& button, Rect rect, Color tint) {
  GameObject* icon = GameObject::CreateUI("Icon", parent);
  icon->rectTransform()->Place({0, 0}, {rect.x, rect.y}, {rect.width, rect.height}, {0, 0});
  auto* image = icon->AddComponent<Image>();
  image->sprite = icons_.For(button);
  image->color = tint;
  image->preserveAspect = true;
  image->raycastTarget = false;
}

Button* Builder::Tile(Transform* root, const std::string& name, Rect rect, Color color, Color text, const char* title,
                      const char* subtitle) {
  Button* tile = PanelButton(root, name, rect, color, 44);
  Transform* t = tile->transform();
  Icon(t, name, {rect.width / 2 - 65, 185, 130, 130}, text);
  Label(t, "Title", title, {20, 100, rect.width - 40, 72}, theme::kHeadingSize, text, TextAnchor::MiddleCenter, true);
  Label(t, "Subtitle", subtitle, {20, 36, rect.width - 40, 60}, theme::kSmallSize, text);
  return tile;
}

// Rating and sharing the game, in a row between the tiles and the dock.
void Builder::SocialRow(Transform* root) {
  constexpr float kRowWidth = 980, kGap = 30, kHeight = 110;
  GameObject* row = GameObject::CreateUI("SocialMenu", root);
  row->rectTransform()->Place({0, 0}, {50, 345}, {kRowWidth, kHeight}, {0, 0});
  auto* social = row->AddComponent<SocialMenuController>();
  Ref<SocialMenuController> self(social);
  const float w = (kRowWidth - 2 * kGap) / 3;
  auto button = [&](const char* name, const char* label, float x, void (SocialMenuController::*click)()) {
    Button* b = TextButton(row->transform(), name, label, {x, 0, w, kHeight}, theme::kPanelDark, theme::kTextOnDark,
                           theme::kSmallSize);
    b->onClick.AddListener(Call(self, click));
    return b->gameObject();
  };
  social->ratingButton = button("RateButton", "\u2605  RATE US", 0, &SocialMenuController::RatingButtonClick);
  social->fbShareButton = button("PageButton", "f  OUR PAGE", w + kGap, &SocialMenuController::FBShareButtonClick);
  social->generalShareButton =
      button("ShareButton", "\u2197  SHARE", 2 * (w + kGap), &SocialMenuController::GeneralShareButtonClick);
}

std::map<std::string, Button*> Builder::Dock(Transform* root) {
  struct Entry {
    const char* name;
    const char* label;
  };
  static constexpr std::array<Entry, 7> kEntries = {{
      {"BuddiesButton", "Buddies"},
      {"BonusButton", "Bonus"},
      {"SpinButton", "Spin"},
      {"MissionsButton", "Missions"},
      {"StoreButton", "Store"},
      {"FreeCoinsButton", "Free coins"},
      {"BackdropsButton", "Boards"},
  }};
  GameObject* dock = Panel(root, "Dock", {30, 50, 1020, 270}, theme::kPanelDark, 40);
  const float slot = 1020.0f / kEntries.size();
  std::map<std::string, Button*> buttons;
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    const float x = slot * static_cast<float>(i);
    Button* button = TextButton(dock->transform(), kEntries[i].name, "", {x + slot / 2 - 56, 100, 112, 112},
                                theme::kSecondary, theme::kTextOnDark, 56);
    Icon(button->transform(), kEntries[i].name, {18, 18, 76, 76}, theme::kTextOnDark);
    buttons[kEntries[i].name] = button;
    Label(dock->transform(), std::string(kEntries[i].name) + "Label", kEntries[i].label, {x, 30, slot, 60}, 26,
          theme::kTextOnDark);
  }
  return buttons;
}

void Builder::CoinScreens(Transform* root, MenuPage* menu, const std::map<std::string, Button*>& dock) {
  Ref<MenuPage> page(menu);
  DailyBonusController* bonus = economy::BuildDailyBonus(root);
  dock.at("BonusButton")->onClick.AddListener([open = Call(Ref<DailyBonusController>(bonus), &DailyBonusController::OpenDailyBonusPopup)] {
    lobby::ClickSound();
    open();
  });

  economy::SpinWheelDialog wheel = economy::BuildSpinWheel(root);
  menu->spinWheelDialog = wheel.dialog;
  menu->spinButton = wheel.spinButton;
  menu->spinWheelTimertxt = wheel.timerText;
  menu->spinWheelFooterTxt = wheel.footer;
  menu->spinWheelTxtObj = wheel.waiting;
  wheel.wheel->onReported = Call(page, &MenuPage::DeactivateFooterGameobj);
  wheel.closeButton->onClick.AddListener(Call(page, &MenuPage::SpinWheelCloseButtonClick));
  dock.at("SpinButton")->onClick.AddListener(Call(page, &MenuPage::SpinWheelButtonClick));

  MissionPanelController* missions = economy::BuildMissionPanel(root);
  dock.at("MissionsButton")->onClick.AddListener(Call(Ref<MissionPanelController>(missions), &MissionPanelController::ShowMenu));

  CoinSelectionPage* store = economy::BuildStorePage(root);
  auto openStore = Call(Ref<CoinSelectionPage>(store), &CoinSelectionPage::ShowMenu);
  dock.at("StoreButton")->onClick.AddListener(openStore);
  root->Find("TopBar/Coins/AddCoinsButton")->gameObject()->GetComponent<Button>()->onClick.AddListener(openStore);

  dock.at("FreeCoinsButton")->onClick.AddListener(Call(page, &MenuPage::RewardedCoinsButtonClcik));

  BgSelectionPage* backdrops = economy::BuildBackdropPage(root);
  dock.at("BackdropsButton")->onClick.AddListener(Call(Ref<BgSelectionPage>(backdrops), &BgSelectionPage::ShowMenu));
}

ProfileMenuController* Builder::Profile(Transform* root) {
  const float h = 1400;
  auto [profile, self, card] = widgets::BuildMenuPanel<ProfileMenuController>(root, "ProfilePanel", h, "Profile");
  Transform* c = card->transform();

  GameObject* statistics = GameObject::CreateUI("Statistics", c);
  statistics->SetActive(false);
  auto* page = statistics->AddComponent<StaticsPage>();
  page->profilepic = widgets::PictureFrame(c, "PictureFrame", {370, 1010, 220, 220}, theme::kDivider);
  page->userName = Label(c, "UserName", "", {kInset, 920, kContent, 80}, theme::kHeadingSize, theme::kText,
                         TextAnchor::MiddleCenter, true);
  page->userName->bestFit = true;
  GameObject* badge = Panel(c, "LevelBadge", {152, 830, 70, 70}, theme::kPrimary, 35);
  badge->GetComponent<Image>()->shape = Image::Shape::Ellipse;
  page->xpLevel = Label(badge->transform(), "XPLevel", "", {0, 0, 70, 70}, theme::kSmallSize, theme::kPrimaryText,
                        TextAnchor::MiddleCenter, true);
  page->xpLevel->bestFit = true;
  page->xpValue = widgets::ProgressBar(c, "XPBar", {242, 850, 280, 30}, theme::kDivider);
  widgets::Coin(c, {562, 837, 56, 56});
  page->coinValue = Label(c, "CoinValue", "", {628, 830, 220, 70}, theme::kBodySize, theme::kText, TextAnchor::MiddleLeft,
                          true);

  ChoiceTrack tabs =
      Choices(c, "Tabs", {kInset, 670, kContent, 110}, {{"Tab0", "VS MOBILE"}, {"Tab1", "VS MULTIPLAYER"}}, true);
  profile->tabScroller = TabSliderOn(tabs);
  profile->tabText = tabs.title;
  profile->tabButtons = ObjectsOf(tabs.buttons);
  profile->tabScroller->onValueChanged.AddListener([self](float) {
    if (self) self->ControlTab();
  });
  for (int i = 0; i < 2; ++i) tabs.buttons[static_cast<std::size_t>(i)]->onClick.AddListener(
      Call(self, &ProfileMenuController::TabButtonPress, i));

  auto results = [&](const char* name, Ref<Text>& wins, Ref<Text>& losses) {
    GameObject* info = Panel(c, name, {kInset, 310, kContent, 330}, Color::white(), 28);
    auto number = [&](const char* label, float x, Color color) {
      Text* value = Label(info->transform(), label, "0", {x, 110, kContent / 2, 150}, 110, color,
                          TextAnchor::MiddleCenter, true);
      value->bestFit = true;
      Label(info->transform(), std::string(label) + "Caption", label[0] == 'W' ? "WINS" : "LOSSES",
            {x, 50, kContent / 2, 60}, theme::kSmallSize, theme::kTextMuted, TextAnchor::MiddleCenter, true);
      return value;
    };
    wins = number("Wins", 0, theme::kGreenDark);
    losses = number("Losses", kContent / 2, theme::kRedDark);
    profile->infoPanels.emplace_back(info);
    return info;
  };
  results("MobileStats", page->mobileWinTxt, page->mobileLossTxt);
  results("MultiplayerStats", page->multiplayerWinTxt, page->multiplayerLossTxt)->SetActive(false);

  Panel(c, "Divider", {kInset, 270, kContent, 4}, theme::kDivider, 2);
  Caption(c, "NumberCaption", "PHONE NUMBER", {kInset, 180, 500, 60});
  profile->numberDisplayText = Label(c, "NumberText", "", {kInset, 105, 560, 75}, theme::kBodySize, theme::kText,
                                     TextAnchor::MiddleLeft, true);
  TextButton(c, "EditNumberButton", "\u270E EDIT", {kCardWidth - kInset - 260, 110, 260, 110}, theme::kSecondary,
             theme::kTextOnDark)
      ->onClick.AddListener(Call(self, &ProfileMenuController::OpenEditNumberWindow));

  // The number window, over the card.
  GameObject* window = widgets::FullPanel(profile->transform(), "EditNumberWindow", theme::kShade);
  GameObject* box = Panel(window->transform(), "Card", {0, 0, 900, 600});
  box->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {900, 600});
  Transform* b = box->transform();
  Label(b, "Title", "Your phone number", {kInset, 470, 780, 90}, theme::kHeadingSize, theme::kText,
        TextAnchor::MiddleLeft, true);
  Label(b, "Hint", "Enter the 10 digits of your number.", {kInset, 400, 780, 60}, theme::kSmallSize,
        theme::kTextMuted, TextAnchor::MiddleLeft);
  profile->numberInput = widgets::Input(b, "NumberInput", "10 digits", {kInset, 250, 780, 110});
  profile->editNumberWindow = window;
  TextButton(b, "CancelButton", "CANCEL", {kInset, 70, 370, theme::kButtonHeight}, theme::kPanelDark,
             theme::kTextOnDark)
      ->onClick.AddListener(Call(self, &ProfileMenuController::CloseEditNumberWindow));
  TextButton(b, "SaveButton", "SAVE", {900 - kInset - 370, 70, 370, theme::kButtonHeight})
      ->onClick.AddListener(Call(self, &ProfileMenuController::SubmitNumberEdit));
  return profile;
}

SettingsMenuController* Builder::SettingsPanel(Transform* root) {
  const float h = 1500;
  auto [settings, self, card] = widgets::BuildMenuPanel<SettingsMenuController>(root, "SettingsPanel", h, "Settings");
  Transform* c = card->transform();

  Caption(c, "SoundCaption", "SOUND", {kInset, 1270, kContent, 60});
  auto soundSwitch = [&](const char* name, const char* label, float y, const char* on, const char* off,
                         const char* onName, const char* offName) {
    Label(c, std::string(name) + "Label", label, {kInset, y, 300, 100}, theme::kBodySize, theme::kText,
          TextAnchor::MiddleLeft);
    return Choices(c, name, {kInset + 300, y, kContent - 300, 100}, {{onName, on}, {offName, off}}, true);
  };
  ChoiceTrack sound = soundSwitch("SoundSwitch", "Effects", 1150, "SOUND ON", "SOUND OFF", "SoundOnButton",
                                  "SoundOffButton");
  settings->soundTabScroller = TabSliderOn(sound);
  settings->soundTabText = sound.title;
  settings->soundTabButtons = ObjectsOf(sound.buttons);
  settings->soundTabScroller->onValueChanged.AddListener([self](float) {
    if (self) self->ControlSoundTab();
  });
  ChoiceTrack music = soundSwitch("MusicSwitch", "Music", 1020, "MUSIC ON", "MUSIC OFF", "MusicOnButton",
                                  "MusicOffButton");
  settings->musicTabScroller = TabSliderOn(music);
  settings->musicTabText = music.title;
  settings->musicTabButtons = ObjectsOf(music.buttons);
  settings->musicTabScroller->onValueChanged.AddListener([self](float) {
    if (self) self->ControlMusicTab();
  });
  for (int i = 0; i < 2; ++i) {
    sound.buttons[static_cast<std::size_t>(i)]->onClick.AddListener(Call(self, &SettingsMenuController::SoundTabButtonPress, i));
    music.buttons[static_cast<std::size_t>(i)]->onClick.AddListener(Call(self, &SettingsMenuController::MusicTabButtonPress, i));
  }

  Panel(c, "Divider", {kInset, 960, kContent, 4}, theme::kDivider, 2);
  Caption(c, "AccountCaption", "ACCOUNT", {kInset, 870, kContent, 60});
  // The account rows depend on the login type; the card shrinks to the rows shown.
  const float accountTop = 850, bottomMargin = 100;
  GameObject* account = GameObject::CreateUI("Account", c);
  account->rectTransform()->Place({0, 0}, {kInset, accountTop}, {kContent, 0}, {0, 0});
  auto* stack = account->AddComponent<StackLayout>();
  stack->fitted = card->rectTransform();
  stack->fittedBase = h - accountTop + bottomMargin;
  Transform* a = account->transform();
  // The social rows: the whole row is the button, its right-hand text says what it does.
  auto row = [&](const char* name, const char* caption, Color color, Ref<Button>& button, Ref<Text>& text) {
    Button* b = PanelButton(a, name, {0, 0, kContent, theme::kButtonHeight}, color, theme::kButtonHeight / 2);
    Label(b->transform(), "Caption", caption, {40, 0, 460, theme::kButtonHeight}, theme::kBodySize, theme::kTextOnDark,
          TextAnchor::MiddleLeft);
    text = Label(b->transform(), "Text", "", {kContent - 340, 0, 300, theme::kButtonHeight}, theme::kBodySize,
                 theme::kTextOnDark, TextAnchor::MiddleRight, true);
    button = b;
  };
  row("FacebookButton", "Facebook", theme::kSecondary, settings->facebookButton, settings->facebookButtonText);
  row("GoogleButton", "Games service", theme::kPanelDark, settings->googleButton, settings->googleButtonText);
  Button* leaderboard = TextButton(a, "LeaderboardButton", "LEADERBOARD", {0, 0, kContent, 100}, theme::kDivider,
                                   theme::kText);
  leaderboard->onClick.AddListener(Call(self, &SettingsMenuController::LeaderboardButtonClick));
  settings->leaderboardButton = leaderboard->gameObject();
  Button* achievements = TextButton(a, "AchievementButton", "ACHIEVEMENTS", {0, 0, kContent, 100}, theme::kDivider,
                                    theme::kText);
  achievements->onClick.AddListener(Call(self, &SettingsMenuController::AchievementButtonClick));
  settings->achievementButton = achievements->gameObject();
  Button* logout = TextButton(a, "LogoutButton", "LOGOUT FROM ACCOUNT", {0, 0, kContent, theme::kButtonHeight},
                              theme::kDanger, theme::kTextOnDark);
  settings->nonSocialButton = logout;
  settings->nonSocialButtonText = widgets::ButtonLabel(logout);
  // The privacy page in the browser and the support address, below whatever account rows there are.
  auto* privacy = settings->gameObject()->AddComponent<PrivacyPolicy>();
  Ref<PrivacyPolicy> about(privacy);
  GameObject* links = GameObject::CreateUI("About", a);
  links->rectTransform()->Place({0, 0}, {0, 0}, {kContent, 90}, {0, 0});
  const float half = (kContent - 30) / 2;
  TextButton(links->transform(), "PrivacyButton", "Privacy policy", {0, 0, half, 90}, theme::kPanel, theme::kSecondary,
             theme::kSmallSize)
      ->onClick.AddListener([about] {
        lobby::ClickSound();
        if (about) about->PrivacyPolicyUrl();
      });
  TextButton(links->transform(), "SupportButton", "Contact support", {half + 30, 0, half, 90}, theme::kPanel,
             theme::kSecondary, theme::kSmallSize)
      ->onClick.AddListener([about] {
        lobby::ClickSound();
        if (about) about->ShowSupportMail();
      });
  widgets::PinToTop(card, h);
  return settings;
}

PvMMenuController* Builder::PvM(Transform* root) {
  const float h = 1150;
  auto [pvm, self, card] = widgets::BuildMenuPanel<PvMMenuController>(root, "PvMPanel", h, "Play vs Computer");
  Transform* c = card->transform();

  TwoOrFourPlayers(c, 760, pvm, self);

  ColourCarousel(c, 300, art_, pvm, self);

  TextButton(c, "PlayButton", "PLAY", {180, 90, 600, 140}, theme::kPrimary, theme::kPrimaryText, 52)
      ->onClick.AddListener(Call(self, &PvMMenuController::StartGame));
  return pvm;
}

OfflineMenuController* Builder::Offline(Transform* root) {
  const float h = 1560;
  auto [offline, self, card] = widgets::BuildMenuPanel<OfflineMenuController>(root, "OfflinePanel", h, "Pass & Play");
  Transform* c = card->transform();

  Caption(c, "PlayersCaption", "PLAYERS", {kInset, 1300, kContent, 60});
  ChoiceTrack count = Choices(c, "PlayerCount", {kInset, 1170, kContent, theme::kButtonHeight},
                              {{"TwoPlayerButton", "2 PLAYERS"},
                               {"ThreePlayerButton", "3 PLAYERS"},
                               {"FourPlayerButton", "4 PLAYERS"}},
                              false);
  offline->TwoPlayerButton = count.buttons[0];
  offline->ThreePlayerButton = count.buttons[1];
  offline->FourPlayerButton = count.buttons[2];
  offline->selectionIndicator = count.highlight;
  offline->TwoPlayerButton->onClick.AddListener(Call(self, &OfflineMenuController::SelectTwoPlayers));
  offline->ThreePlayerButton->onClick.AddListener(Call(self, &OfflineMenuController::SelectThreePlayers));
  offline->FourPlayerButton->onClick.AddListener(Call(self, &OfflineMenuController::SelectFourPlayers));

  Caption(c, "RowsCaption", "NAMES AND COLOURS", {kInset, 1060, kContent, 60});
  using Select = void (OfflineMenuController::*)(int);
  const std::array<Select, 4> select = {&OfflineMenuController::SelectPlayerOneColor,
                                        &OfflineMenuController::SelectPlayerTwoColor,
                                        &OfflineMenuController::SelectPlayerThreeColor,
                                        &OfflineMenuController::SelectPlayerFourColor};
  const std::array<std::vector<Ref<Button>>*, 4> rowButtons = {&offline->pOneButtons, &offline->pTwoButtons,
                                                               &offline->pThreeButtons, &offline->pFourButtons};
  const std::array<Ref<CanvasGroup>*, 4> groups = {&offline->OnePlayerCG, &offline->TwoPlayerCG,
                                                   &offline->ThreePlayerCG, &offline->FourPlayerCG};
  for (int r = 0; r < 4; ++r) {
    const auto k = static_cast<std::size_t>(r);
    GameObject* row = GameObject::CreateUI("Row" + std::to_string(r), c);
    row->rectTransform()->Place({0, 0}, {kInset, 880 - 170 * static_cast<float>(r)}, {kContent, 150}, {0, 0});
    *groups[k] = row->AddComponent<CanvasGroup>();
    InputField* name = widgets::Input(row->transform(), "Name", "Player " + std::to_string(r + 1), {0, 20, 400, 110});
    name->characterLimit = 14;
    offline->nameTexts.emplace_back(name);

    GameObject* holder = GameObject::CreateUI("Colors", row->transform());
    holder->rectTransform()->Place({0, 0}, {420, 0}, {420, 150}, {0, 0});
    offline->tokenHolders.emplace_back(holder->rectTransform());
    Image* marker = widgets::Ring(holder->transform(), "Marker", {0, 0, 124, 124}, theme::kPrimary, 9);
    marker->rectTransform()->Place({0, 0}, {62, 75}, {124, 124});
    offline->selectionIndicators.emplace_back(marker->rectTransform());
    for (int i = 0; i < 4; ++i) {
      const auto j = static_cast<std::size_t>(i);
      GameObject* go = GameObject::CreateUI(kColorNames[j], holder->transform());
      go->rectTransform()->Place({0, 0}, {10 + 105 * static_cast<float>(i), 27}, {96, 96}, {0, 0});
      auto* image = go->AddComponent<Image>();
      image->sprite = art_.tokens[j];
      auto* button = go->AddComponent<Button>();
      button->targetGraphic = image;
      button->onClick.AddListener(Call(self, select[k], i));
      rowButtons[k]->emplace_back(button);
    }
  }

  TextButton(c, "PlayButton", "PLAY", {180, 110, 600, 140}, theme::kPrimary, theme::kPrimaryText, 52)
      ->onClick.AddListener(Call(self, &OfflineMenuController::StartGame));
  return offline;
}

OnlineMultiMenuController* Builder::Online(Transform* root) {
  const float h = 1500;
  auto [online, self, card] = widgets::BuildMenuPanel<OnlineMultiMenuController>(root, "OnlinePanel", h, "Play Online");
  Transform* c = card->transform();
  TwoOrFourPlayers(c, 1110, online, self);
  ColourCarousel(c, 650, art_, online, self);

  Caption(c, "FeeCaption", "ENTRY FEE", {kInset, 580, kContent, 60});
  widgets::FeeStepper fee = widgets::BuildFeeStepper(c, "EntryFee", {kInset, 440, kContent, theme::kButtonHeight});
  online->leftBttn = fee.left;
  online->rightBttn = fee.right;
  online->entryFeeText = fee.amount;
  online->leftBttn->onClick.AddListener(Call(self, &OnlineMultiMenuController::LeftArrowButtonClicked));
  online->rightBttn->onClick.AddListener(Call(self, &OnlineMultiMenuController::RightArrowClicked));

  // What the table plays for: the whole pot goes to the winner.
  GameObject* prize = Panel(c, "Prize", {kInset, 280, kContent, 110}, theme::kGreenDark, 55);
  Transform* p = prize->transform();
  Label(p, "Caption", "WINNER TAKES", {50, 0, 400, 110}, theme::kBodySize, theme::kTextOnDark, TextAnchor::MiddleLeft,
        true);
  widgets::Coin(p, {480, 28, 54, 54});
  online->winAmountText = Label(p, "Amount", "", {550, 0, 260, 110}, theme::kHeadingSize, theme::kTextOnDark,
                                TextAnchor::MiddleLeft, true);
  online->winAmountText->bestFit = true;

  TextButton(c, "PlayButton", "PLAY", {180, 80, 600, 140}, theme::kPrimary, theme::kPrimaryText, 52)
      ->onClick.AddListener(Call(self, &OnlineMultiMenuController::StartGame));
  return online;
}

// The picture of a seat nobody holds yet: a head and shoulders, drawn once.
std::shared_ptr<Sprite> EmptySeatPicture() {
  constexpr int kSize = 128;
  auto texture = std::make_shared<Texture2D>(kSize, kSize);
  texture->Fill(theme::kDivider);
  const Color figure = theme::kTextMuted;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = static_cast<float>(x) - 64, head = static_cast<float>(y) - 46, body = static_cast<float>(y) - 138;
      if (dx * dx + head * head < 24 * 24 || (y > 84 && dx * dx + body * body < 56 * 56)) texture->SetPixel(x, y, figure);
    }
  }
  return Sprite::Create(texture, "EmptySeat");
}

void Builder::MatchMaking(Transform* root) {
  const float h = 1320;
  auto [panel, self, card] = widgets::BuildMenuPanel<MatchMakingPanelController>(
      root, "MatchMakingPanel", h, "Finding players", &MatchMakingPanelController::LeaveRoomButton);
  panel->defaultImage = EmptySeatPicture();
  panel->closeButton = card->transform()->Find("CloseButton")->gameObject();
  Transform* c = card->transform();

  GameObject* fee = Panel(c, "EntryFee", {kInset + 140, h - 270, kContent - 280, 90}, theme::kDivider, 45);
  widgets::Coin(fee->transform(), {24, 17, 56, 56});
  panel->entryFeeTxt = Label(fee->transform(), "Text", "", {90, 0, kContent - 400, 90}, theme::kBodySize, theme::kText,
                             TextAnchor::MiddleCenter, true);

  // One seat: the picture, its searching look over it while the seat is empty, the level and the name.
  struct Seat {
    Ref<Text> name, level;
    Ref<Image> picture;
    Ref<GameObject> searching;
  };
  auto seat = [&](Transform* layout, int index, Rect rect, float pictureSize) {
    GameObject* box = Panel(layout, "Seat" + std::to_string(index), rect, Color::white(), theme::kCorner);
    Transform* b = box->transform();
    const float x = (rect.width - pictureSize) / 2, y = rect.height - pictureSize - 30;
    GameObject* frame = Panel(b, "PictureFrame", {x, y, pictureSize, pictureSize}, theme::kDivider, 24);
    GameObject* picture = GameObject::CreateUI("Picture", frame->transform());
    picture->rectTransform()->Stretch(8, 8, 8, 8);
    auto* image = picture->AddComponent<Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    GameObject* searching = Panel(frame->transform(), "Searching", {0, 0, pictureSize, pictureSize}, theme::kDivider, 24);
    GameObject* ring = Panel(searching->transform(), "Ring", {pictureSize * 0.2f, pictureSize * 0.2f, pictureSize * 0.6f,
                                                              pictureSize * 0.6f}, theme::kPrimary);
    Image* ringImage = ring->GetComponent<Image>();
    ringImage->shape = Image::Shape::Ring;
    ringImage->outline = pictureSize * 0.05f;
    Label(searching->transform(), "Mark", "?", {0, 0, pictureSize, pictureSize}, static_cast<int>(pictureSize * 0.32f),
          theme::kPrimary, TextAnchor::MiddleCenter, true);
    GameObject* badge = Panel(b, "LevelBadge", {20, 24, 64, 64}, theme::kPrimary, 32);
    badge->GetComponent<Image>()->shape = Image::Shape::Ellipse;
    Text* level = Label(badge->transform(), "XPLevel", "0", {0, 0, 64, 64}, theme::kSmallSize, theme::kPrimaryText,
                        TextAnchor::MiddleCenter, true);
    level->bestFit = true;
    Text* name = Label(b, "Name", "", {96, 20, rect.width - 116, 72}, theme::kBodySize, theme::kText,
                       TextAnchor::MiddleLeft, true);
    name->bestFit = true;
    return Seat{name, level, image, searching};
  };
  auto add = [](const Seat& s, std::vector<Ref<Text>>& names, std::vector<Ref<Text>>& levels,
                std::vector<Ref<Image>>& pictures, std::vector<Ref<GameObject>>& groups) {
    names.push_back(s.name);
    levels.push_back(s.level);
    pictures.push_back(s.picture);
    groups.push_back(s.searching);
  };

  GameObject* two = GameObject::CreateUI("TwoPlayerPanel", c);
  two->rectTransform()->Stretch();
  for (int i = 0; i < 2; ++i) {
    add(seat(two->transform(), i, {kInset + 470 * static_cast<float>(i), 460, 370, 500}, 300), panel->twoPlayerNameTxt,
        panel->twoPlayerXpLevelTxt, panel->twoPlayerProfilePicImage, panel->twoPlayerProfilePicGroup);
  }
  GameObject* versus = Panel(two->transform(), "Versus", {kCardWidth / 2 - 50, 660, 100, 100}, theme::kPanelDark, 50);
  versus->GetComponent<Image>()->shape = Image::Shape::Ellipse;
  Label(versus->transform(), "Text", "VS", {0, 0, 100, 100}, theme::kBodySize, theme::kTextOnDark,
        TextAnchor::MiddleCenter, true);
  GameObject* four = GameObject::CreateUI("FourPlayerPanel", c);
  four->rectTransform()->Stretch();
  for (int i = 0; i < 4; ++i) {
    const float x = kInset + 430 * static_cast<float>(i % 2), y = 730 - 285 * static_cast<float>(i / 2);
    add(seat(four->transform(), i, {x, y, 410, 270}, 160), panel->fourPlayerNameTxt, panel->fourPlayerXpLevelTxt,
        panel->fourPlayerProfilePicImage, panel->fourPlayerProfilePicGroup);
  }
  four->SetActive(false);
  panel->twoPlayerPanel = two;
  panel->fourPlayerPanel = four;

  // The countdown carries its caption, so both go when the table is complete.
  panel->timerText = Label(c, "Timer", "00 : 00", {0, 100, kCardWidth, 160}, 110, theme::kText, TextAnchor::MiddleCenter,
                           true);
  panel->timeTxt = Label(panel->timerText->transform(), "Caption", "TABLE CLOSES IN", {0, 170, kCardWidth, 60},
                         theme::kSmallSize, theme::kTextMuted, TextAnchor::MiddleCenter, true);
  panel->gameStartText = Label(c, "GameStartText", "", {kInset, 150, kContent, 140}, theme::kHeadingSize,
                               theme::kGreenDark, TextAnchor::MiddleCenter, true);
  panel->gameStartText->gameObject()->SetActive(false);
}

void Builder::QuitPopup(Transform* root, MenuPage* menu) {
  GameObject* popup = widgets::FullPanel(root, "QuitPopup", theme::kShade);
  GameObject* window = Panel(popup->transform(), "Window", {0, 0, 100, 100});
  // Stretched over the whole popup at first, replacing the temporary size of 100 by 100.
  window->rectTransform()->Stretch();
  menu->quitPopupHolder = popup;
  menu->quitWindowTransform = window->rectTransform();
  // Called after both fields above are set, so that it finds the popup and the window in place.
  menu->ResizeQuitPopup(false);
  Transform* w = window->transform();
  // Places a part from the window's top centre, with negative y going down, so the contents keep
  // their distance from the top when the window's size changes. It overrides the position given
  // when the part was created.
  auto top = [](Component* part, float y, Vector2 size, float x = 0) {
    part->rectTransform()->Place({0.5f, 1}, {x, y}, size);
  };
  top(Label(w, "Title", "Leaving so soon?", {0, 0, 900, 90}, theme::kTitleSize, theme::kText, TextAnchor::MiddleCenter,
            true),
      -100, {900, 90});
  top(Label(w, "Body", "Your coins and progress are kept.", {0, 0, 860, 110}, theme::kBodySize,
            theme::kTextMuted),
      -220, {860, 110});
  Ref<MenuPage> self(menu);
  Button* stay = TextButton(w, "StayButton", "STAY", {0, 0, 400, theme::kButtonHeight}, theme::kPanelDark,
                            theme::kTextOnDark);
  // Offsets of -220 and 220 with a width of 400 put the two buttons at -420 to -20 and 20 to 420,
  // leaving 40 between them.
  top(stay, -400, {400, theme::kButtonHeight}, -220);
  stay->onClick.AddListener(Call(self, &MenuPage::CloseQuitPopupButton));
  Button* quit = TextButton(w, "QuitButton", "QUIT", {0, 0, 400, theme::kButtonHeight}, theme::kDanger,
                            theme::kTextOnDark);
  top(quit, -400, {400, theme::kButtonHeight}, 220);
  quit->onClick.AddListener(Call(self, &MenuPage::QuitGameButton));
}

}  // namespace

void BuildMainMenuScene(Engine& engine) {
  // Runs first so that the kept objects and services exist before any menu component is created.
  EnsureKeptObjects(engine);
  Builder(engine).Build();
}

}  // namespace qp
