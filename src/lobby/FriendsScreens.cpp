#include "lobby/FriendsScreens.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "backend/FacebookController.h"
#include "economy/MissionDataManager.h"
#include "engine/Engine.h"
#include "lobby/BuddyMenuController.h"
#include "match/MatchArt.h"
#include "online/OnlineVFriendsMenuController.h"
#include "online/PrivateRoomPanelController.h"
#include "online/RequestBanners.h"
#include "platform/share/ClipboardShareSheet.h"
#include "shell/Call.h"
#include "shell/ChoiceTrack.h"
#include "shell/MenuPanel.h"
#include "shell/ScrollList.h"
#include "shell/TabSlider.h"
#include "shell/TokenCarousel.h"
#include "shell/Widgets.h"

namespace qp::lobby {

namespace {

using widgets::Call;
using widgets::Caption;
using widgets::Label;
using widgets::Panel;
using widgets::TextButton;

constexpr float kCardWidth = widgets::kCardWidth;
constexpr float kInset = widgets::kCardInset;
constexpr float kContent = widgets::kCardContent;
constexpr float kRowHeight = 150;
constexpr int kTabLabelSize = 26;

// A person in a list: picture, name and a line under it. Returns the row.
struct PersonRow {
  GameObject* row;
  Image* picture;
  Text* name;
  Text* line;
};
PersonRow Person(Transform* rows, const std::string& prefix, float nameWidth, const char* lineName = "Line") {
  GameObject* row = widgets::ListRow(rows, prefix, kRowHeight, theme::kPanel);
  Transform* t = row->transform();
  Image* picture = widgets::PictureFrame(t, "PictureFrame", {15, 15, 120, 120}, theme::kDivider);
  Text* name = Label(t, "Name", "", {160, 76, nameWidth, 58}, theme::kBodySize, theme::kText, TextAnchor::MiddleLeft, true);
  name->bestFit = true;
  Text* line = Label(t, lineName, "", {160, 22, nameWidth, 48}, theme::kSmallSize - 4, theme::kTextMuted,
                     TextAnchor::MiddleLeft);
  return {row, picture, name, line};
}

Button* RowButton(Transform* row, const std::string& name, const std::string& label, float x, float width, Color color,
                  Color text) {
  return TextButton(row, name, label, {x, 25, width, 100}, color, text, kTabLabelSize);
}

// A tab switch whose buttons carry short labels in small print.
widgets::ChoiceTrack Tabs(Transform* c, Rect rect, const std::vector<std::pair<std::string, std::string>>& tabs) {
  widgets::ChoiceTrack track = widgets::Choices(c, "Tabs", rect, tabs, true);
  std::vector<Text*> labels = {track.title};
  for (Button* button : track.buttons) labels.push_back(widgets::ButtonLabel(button));
  for (Text* label : labels) {
    label->fontSize = kTabLabelSize;
    label->wrap = false;
    label->bestFit = true;
  }
  return track;
}

// The highlight of a tab switch carries the chosen tab's short label.
void LabelHighlight(const widgets::ChoiceTrack& track, Slider* slider, std::vector<std::string> labels) {
  Ref<Text> title(track.title);
  Ref<Slider> value(slider);
  const std::vector<float> segments = widgets::TabSegments(static_cast<int>(labels.size()));
  slider->onValueChanged.AddListener([title, value, labels, segments](float) {
    if (!title || !value) return;
    title->text = labels[static_cast<std::size_t>(widgets::SelectedTab(segments, value->value()))];
  });
}

// A note in the middle of an empty list.
GameObject* EmptyNote(Transform* page, const std::string& text, float height) {
  Text* note = Label(page, "Empty", text, {60, height / 2 - 100, kContent - 120, 200}, theme::kBodySize - 4,
                     theme::kTextMuted);
  note->gameObject()->SetActive(false);
  return note->gameObject();
}

GameObject* Page(Transform* c, const std::string& name, float height) {
  GameObject* page = GameObject::CreateUI(name, c);
  page->rectTransform()->Place({0, 0}, {kInset, 80}, {kContent, height}, {0, 0});
  return page;
}

}  // namespace

void EnsureFriendsObjects(Engine& engine) {
  FacebookController::Ensure(engine);
  // Missions that came with a social login before the menu was built go to the menu's missions now.
  FacebookController& social = *FacebookController::Instance;
  social.onMissions = [](std::vector<api::Mission>& missions) {
    if (!MissionDataManager::reference) return;
    for (const api::Mission& mission : missions) MissionDataManager::reference->SetMissionData(mission.title, mission.value);
    missions.clear();
  };
  social.onMissions(social.missions);
  online::EnsureRequestBanners(engine);
  if (!engine.services().Get<ShareSheet>()) engine.services().Provide<ShareSheet>(std::make_shared<ClipboardShareSheet>());
}

OnlineVFriendsMenuController* BuildPrivateRoomMenu(Transform* root) {
  const float h = 1560;
  auto [menu, self, card] = widgets::BuildMenuPanel<OnlineVFriendsMenuController>(root, "PrivateRoomMenu", h, "Private Room");
  Transform* c = card->transform();

  widgets::ChoiceTrack tabs = widgets::Choices(c, "Tabs", {kInset, h - 300, kContent, 110},
                                               {{"CreateTab", "CREATE"}, {"JoinTab", "JOIN"}}, true);
  menu->cjTabScroller = widgets::TabSliderOn(tabs);
  menu->cjTabText = tabs.title;
  menu->cjTabButtons = widgets::ObjectsOf(tabs.buttons);
  menu->cjTabScroller->onValueChanged.AddListener([self](float) {
    if (self) self->ControlCJTab();
  });
  for (int i = 0; i < 2; ++i) tabs.buttons[static_cast<std::size_t>(i)]->onClick.AddListener(
      Call(self, &OnlineVFriendsMenuController::CJTabButtonPress, i));

  Caption(c, "ColorCaption", "YOUR COLOUR", {kInset, h - 400, kContent, 60});
  const MatchArt& art = MatchArt::For(*Engine::Current());
  static constexpr std::array<const char*, 4> kColorNames = {"Red", "Blue", "Green", "Yellow"};
  widgets::TokenChoices colours;
  for (std::size_t k = 0; k < kColorNames.size(); ++k) colours.emplace_back(kColorNames[k], art.tokens[k]);
  widgets::BuildTokenCarousel(c, "Carousel", {kInset, h - 720, kContent, 300}, colours, menu, self);

  GameObject* create = GameObject::CreateUI("CreatePanel", c);
  create->rectTransform()->Stretch();
  Transform* cp = create->transform();
  Caption(cp, "NameCaption", "ROOM NAME", {kInset, 740, kContent, 60});
  menu->roomName = widgets::Input(cp, "RoomName", OnlineVFriendsMenuController::kDefaultRoomName, {kInset, 620, kContent, 110});
  Caption(cp, "FeeCaption", "ENTRY FEE", {kInset, 520, kContent, 60});
  widgets::FeeStepper fee = widgets::BuildFeeStepper(cp, "EntryFee", {kInset, 390, kContent, theme::kButtonHeight});
  menu->leftBttn = fee.left;
  menu->rightBttn = fee.right;
  menu->entryFeeText = fee.amount;
  fee.left->onClick.AddListener(Call(self, &OnlineVFriendsMenuController::LeftArrowButtonClicked));
  fee.right->onClick.AddListener(Call(self, &OnlineVFriendsMenuController::RightArrowClicked));
  Label(cp, "FeeHint", "Every player pays it; the winner takes the pot.", {kInset, 300, kContent, 70},
        theme::kSmallSize - 4, theme::kTextMuted);
  menu->createPanel = create;

  GameObject* join = GameObject::CreateUI("JoinPanel", c);
  join->rectTransform()->Stretch();
  Transform* jp = join->transform();
  Caption(jp, "CodeCaption", "ROOM CODE", {kInset, 740, kContent, 60});
  menu->joinTableTxt = widgets::Input(jp, "RoomCode", "The code your friend shared", {kInset, 600, kContent, 120});
  menu->joinTableTxt->characterLimit = 16;
  Label(jp, "CodeHint", "Capitals or not, with or without spaces: it is the same code.", {kInset, 470, kContent, 100},
        theme::kSmallSize - 2, theme::kTextMuted);
  menu->joinPanel = join;

  Button* createButton = TextButton(c, "CreateButton", "CREATE ROOM", {180, 100, 600, 140}, theme::kPrimary,
                                    theme::kPrimaryText, 52);
  createButton->onClick.AddListener(Call(self, &OnlineVFriendsMenuController::StartGame));
  menu->createBttn = createButton->gameObject();
  Button* joinButton = TextButton(c, "JoinButton", "JOIN ROOM", {180, 100, 600, 140}, theme::kPrimary,
                                  theme::kPrimaryText, 52);
  joinButton->onClick.AddListener(Call(self, &OnlineVFriendsMenuController::JoinGame));
  menu->joinBttn = joinButton->gameObject();
  return menu;
}

void BuildPrivateRoomPanel(Transform* root) {
  const float h = 1640;
  auto [room, self, card] = widgets::BuildMenuPanel<PrivateRoomPanelController>(
      root, "PrivateRoomPanel", h, "Private Room", &PrivateRoomPanelController::ClosePrivateRoomPanel);
  Transform* c = card->transform();
  room->privateTableName = c->Find("Title")->gameObject()->GetComponent<Text>();
  room->privateTableName->bestFit = true;

  Caption(c, "CodeCaption", "ROOM CODE", {kInset, h - 230, kContent, 60});
  GameObject* code = Panel(c, "CodeBox", {kInset, h - 470, kContent, 230}, theme::kPanelDark, 36);
  room->roomCodeTxt = Label(code->transform(), "Code", "", {0, 0, kContent, 230}, 130, theme::kTextOnDark,
                            TextAnchor::MiddleCenter, true);
  TextButton(c, "ShareButton", "\u2197  SHARE THE CODE", {kInset, h - 610, kContent, 110}, theme::kSecondary,
             theme::kTextOnDark)
      ->onClick.AddListener(Call(self, &PrivateRoomPanelController::ShareCodeButton));
  GameObject* fee = Panel(c, "EntryFee", {kInset, h - 730, kContent, 90}, theme::kDivider, 45);
  widgets::Coin(fee->transform(), {24, 17, 56, 56});
  room->entryFeeTxt = Label(fee->transform(), "Text", "", {90, 0, kContent - 180, 90}, theme::kBodySize, theme::kText,
                            TextAnchor::MiddleCenter, true);

  Caption(c, "PlayersCaption", "PLAYERS", {kInset, h - 820, kContent, 60});
  const float seatW = (kContent - 60) / 3, seatH = 360;
  for (int i = 0; i < 3; ++i) {
    GameObject* seat = Panel(c, "Seat" + std::to_string(i), {kInset + (seatW + 30) * static_cast<float>(i), h - 1200,
                                                            seatW, seatH}, Color::white(), 28);
    Transform* s = seat->transform();
    Button* add = widgets::PanelButton(s, "AddButton", {0, 0, seatW, seatH}, theme::kPanel, 28);
    add->GetComponent<Image>()->outline = 4;
    add->GetComponent<Image>()->outlineColor = theme::kDivider;
    Label(add->transform(), "Plus", "+", {0, 110, seatW, 180}, 140, theme::kTextMuted, TextAnchor::MiddleCenter, true)
        ->raycastTarget = false;
    Label(add->transform(), "Text", "INVITE", {0, 40, seatW, 70}, theme::kSmallSize, theme::kTextMuted,
          TextAnchor::MiddleCenter, true)->raycastTarget = false;
    add->onClick.AddListener(Call(self, &PrivateRoomPanelController::BuddiesPanel));
    room->addPlayerBttn.emplace_back(add->gameObject());
    GameObject* holder = GameObject::CreateUI("Holder", s);
    holder->rectTransform()->Stretch();
    room->playerProfilePic.emplace_back(widgets::PictureFrame(holder->transform(), "PictureFrame",
                                                              {(seatW - 200) / 2, 120, 200, 200}, theme::kDivider));
    Text* name = Label(holder->transform(), "Name", "", {10, 30, seatW - 20, 70}, theme::kBodySize, theme::kText,
                       TextAnchor::MiddleCenter, true);
    name->bestFit = true;
    room->playerNameTxt.emplace_back(name);
    room->playerProfileHolder.emplace_back(holder);
    holder->SetActive(false);
  }
  room->bottomTxt = Label(c, "Hint", "Share the code or invite your buddies. The player who made the room starts the match.",
                          {kInset, 270, kContent, 130}, theme::kSmallSize - 2, theme::kTextMuted);
  const float half = (kContent - 60) / 2;
  // Where the creator's start button comes once another player is in; the button covers it then.
  Label(c, "Waiting", "Waiting for the start\u2026", {kInset + half + 60, 90, half, 140}, theme::kSmallSize,
        theme::kTextMuted, TextAnchor::MiddleCenter, true);
  TextButton(c, "LeaveButton", "LEAVE", {kInset, 90, half, 140}, theme::kDanger, theme::kTextOnDark, 46)
      ->onClick.AddListener(Call(self, &PrivateRoomPanelController::ClosePrivateRoomPanel));
  Button* start = TextButton(c, "StartButton", "START", {kInset + half + 60, 90, half, 140}, theme::kPrimary,
                             theme::kPrimaryText, 52);
  start->onClick.AddListener(Call(self, &PrivateRoomPanelController::StartButton));
  room->startGameBttn = start->gameObject();
  start->gameObject()->SetActive(false);

  // The invitation list, over the seats.
  GameObject* list = Panel(c, "BuddyList", {kInset - 20, 250, kContent + 40, h - 500}, Color::white(), 32);
  Image* frame = list->GetComponent<Image>();
  frame->outline = 4;
  frame->outlineColor = theme::kPrimary;
  Transform* l = list->transform();
  Caption(l, "Caption", "INVITE TO THIS ROOM", {20, h - 590, kContent, 60});
  room->buddyLstEmpty = Label(l, "Empty", "No buddies or friends who play yet. Share the code instead.",
                              {80, h / 2 - 300, kContent - 120, 200}, theme::kBodySize - 4, theme::kTextMuted)
                            ->gameObject();
  room->buddyLstPrefabParent = widgets::ScrollList(l, "List", {20, 150, kContent, h - 760});
  room->buddyLstPrefab = [](Transform* rows) {
    PersonRow person = Person(rows, "Buddy", kContent - 430, "Level");
    auto* entry = person.row->AddComponent<OvFBuddyPrefab>();
    entry->buddieName = person.name;
    entry->buddiePic = person.picture;
    entry->buddieLevelNumber = person.line;
    Button* invite = RowButton(person.row->transform(), "InviteButton", "INVITE", kContent - 250, 230, theme::kGreen,
                               theme::kTextOnDark);
    invite->onClick.AddListener(Call(Ref<OvFBuddyPrefab>(entry), &OvFBuddyPrefab::ChallengeButtonClick));
    entry->challengeButton = invite;
    return entry;
  };
  TextButton(l, "BackButton", "BACK TO THE ROOM", {20, 20, kContent, 110}, theme::kPanelDark, theme::kTextOnDark)
      ->onClick.AddListener(Call(self, &PrivateRoomPanelController::CloseBuddiesPanel));
  room->buddyLstPanel = list;
  list->SetActive(false);
}

BuddyMenuController* BuildBuddyMenu(Transform* root) {
  const float h = 1640;
  auto [menu, self, card] = widgets::BuildMenuPanel<BuddyMenuController>(root, "BuddyPanel", h, "Buddies");
  Transform* c = card->transform();

  const std::vector<std::pair<std::string, std::string>> names = {
      {"ChallengesTab", "CHALLENGES"}, {"RequestsTab", "REQUESTS"}, {"FriendsTab", "FRIENDS"}, {"BuddiesTab", "BUDDIES"}};
  widgets::ChoiceTrack tabs = Tabs(c, {kInset, h - 290, kContent, 110}, names);
  menu->tabScroller = widgets::TabSliderOn(tabs);
  std::vector<std::string> labels;
  for (const auto& [object, label] : names) labels.push_back(label);
  LabelHighlight(tabs, menu->tabScroller.get(), labels);
  menu->tabButtons = widgets::ObjectsOf(tabs.buttons);
  menu->tabScroller->onValueChanged.AddListener([self](float) {
    if (self) self->ControlTab();
  });
  for (int i = 0; i < 4; ++i) {
    tabs.buttons[static_cast<std::size_t>(i)]->onClick.AddListener(Call(self, &BuddyMenuController::TabButtonPress, i));
  }
  menu->tabText = Label(c, "TabTitle", "", {kInset, h - 400, kContent, 80}, theme::kHeadingSize, theme::kText,
                        TextAnchor::MiddleLeft, true);

  const float pageH = h - 500;
  // A page that is a list only.
  auto listPage = [&](const char* name, const char* empty) {
    GameObject* page = Page(c, name, pageH);
    Transform* rows = widgets::ScrollList(page->transform(), "List", {0, 0, kContent, pageH});
    menu->infoPanels.emplace_back(page);
    menu->emptyNotes.emplace_back(EmptyNote(page->transform(), empty, pageH));
    return rows;
  };
  // A row of a pending list: who, what they ask, and the two answers.
  struct Answers {
    const char* line;
    const char* accept;
    const char* reject;
  };
  auto answerRow = []<class Entry>(Transform* rows, const Answers& answers, Ref<Text> Entry::*name,
                                   Ref<Image> Entry::*picture, void (Entry::*accept)(), void (Entry::*reject)()) {
    PersonRow person = Person(rows, "Entry", kContent - 520);
    person.line->text = answers.line;
    auto* entry = person.row->AddComponent<Entry>();
    entry->*name = person.name;
    entry->*picture = person.picture;
    Ref<Entry> ref(entry);
    Button* yes = RowButton(person.row->transform(), "AcceptButton", answers.accept, kContent - 350, 160,
                            theme::kGreen, theme::kTextOnDark);
    yes->onClick.AddListener(Call(ref, accept));
    Button* no = RowButton(person.row->transform(), "RejectButton", answers.reject, kContent - 175, 160,
                           theme::kDivider, theme::kText);
    no->onClick.AddListener(Call(ref, reject));
    entry->answerButtons = {yes, no};
    return entry;
  };
  menu->challengeRequestParent =
      listPage("Challenges", "No challenges yet. When a buddy challenges you, it shows here.");
  menu->challengeRequestEntryPrefab = [answerRow](Transform* rows) {
    return answerRow(rows, Answers{"challenges you to a room", "JOIN", "NO"}, &ChallengeEntryPrefab::challengeRequestName,
                     &ChallengeEntryPrefab::challengeRequestPic, &ChallengeEntryPrefab::AcceptChallengeRequest,
                     &ChallengeEntryPrefab::RejectChallengeRequest);
  };
  menu->buddyRequestParent =
      listPage("Requests", "No buddy requests. Ask a player from their card during an online match.");
  menu->buddyRequestEntryPrefab = [answerRow](Transform* rows) {
    return answerRow(rows, Answers{"wants to be your buddy", "ACCEPT", "REJECT"},
                     &BuddyRequestEntryPrefab::buddieRequestName, &BuddyRequestEntryPrefab::buddieRequestPic,
                     &BuddyRequestEntryPrefab::AcceptBuddyRequest, &BuddyRequestEntryPrefab::RejectBuddyRequest);
  };

  // The social friends who play, under the button that shares the game with the others.
  GameObject* friends = Page(c, "Friends", pageH);
  Button* share = TextButton(friends->transform(), "ShareButton", "f   SHARE QUILLOP WITH FRIENDS",
                             {0, pageH - 110, kContent, 110}, theme::kSecondary, theme::kTextOnDark);
  share->onClick.AddListener(Call(self, &BuddyMenuController::ShareWithFriends));
  menu->facebookShareButton = share->gameObject();
  menu->facebookFriendsSpawnParent = widgets::ScrollList(friends->transform(), "List", {0, 0, kContent, pageH - 140});
  menu->infoPanels.emplace_back(friends);
  menu->emptyNotes.emplace_back(EmptyNote(friends->transform(),
                                          "No friends who play yet. Log in with Facebook, then share the game with them.",
                                          pageH - 140));
  // A person to challenge into a private room, with their level.
  auto challengeButton = [](PersonRow& person, auto* entry, auto operation) {
    Button* button = RowButton(person.row->transform(), "ChallengeButton", "CHALLENGE", kContent - 250, 230, theme::kRed,
                               theme::kTextOnDark);
    button->onClick.AddListener(Call(Ref<std::remove_pointer_t<decltype(entry)>>(entry), operation));
  };
  menu->facebookFriendsGameobj = [challengeButton](Transform* rows) {
    PersonRow person = Person(rows, "Entry", kContent - 430, "Level");
    auto* entry = person.row->AddComponent<FBFriendEntry>();
    entry->facebookFriendsName = person.name;
    entry->facebookFriendsPic = person.picture;
    entry->facebookFriendsLevelNumber = person.line;
    challengeButton(person, entry, &FBFriendEntry::ChallengeButtonClick);
    return entry;
  };

  menu->buddieEntryParent = listPage("Buddies", "No buddies yet. Ask a player from their card during an online match.");
  menu->buddieEntryGameobj = [challengeButton](Transform* rows) {
    PersonRow person = Person(rows, "Entry", kContent - 430, "Level");
    auto* entry = person.row->AddComponent<BuddyEntryPrefab>();
    entry->buddieName = person.name;
    entry->buddiePic = person.picture;
    entry->buddieLevelNumber = person.line;
    challengeButton(person, entry, &BuddyEntryPrefab::ChallengeButtonClick);
    return entry;
  };
  for (const Ref<GameObject>& page : menu->infoPanels) page->SetActive(false);
  return menu;
}

}  // namespace qp::lobby
