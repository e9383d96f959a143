#include "lobby/BuddyMenuController.h"

#include "backend/FacebookController.h"
#include "backend/FriendLists.h"
#include "backend/StoredCoins.h"
#include "engine/Engine.h"
#include "lobby/MenuActions.h"
#include "lobby/MenuPage.h"
#include "shell/GLog.h"
#include "shell/ScrollList.h"
#include "shell/Settings.h"
#include "shell/TabSlider.h"

namespace qp {

namespace {

enum Tab { kChallenges = 0, kBuddyRequests = 1, kFacebookFriends = 2, kBuddies = 3 };

template <class Entry>
Entry* NewEntry(const BuddyMenuController::EntryTemplate<Entry>& make, const Ref<Transform>& parent) {
  if (!make || !parent) return nullptr;
  Entry* entry = make(parent.get());
  if (entry) entry->transform()->localScale = Vector3::one();
  return entry;
}

void SetText(const Ref<Text>& label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

void BuddyMenuController::Start() {
  if (!animController) animController = GetComponent<Animator>();
  segments = widgets::TabSegments(numTabs);
  if (!tabButtons.empty() && tabButtons[0]) tabButtons[0]->SetActive(false);
  ControlTab();
}

void BuddyMenuController::OnEnable() {
  SocketManager* socket = SocketManager::Instance;
  if (!socket) return;
  Ref<BuddyMenuController> self(this);
  buddyListener_ = socket->acceptBuddyEvent.AddListener([self](const std::vector<SocketManager::RequestBuddy>& list) {
    if (self) self->BuddyRequestEntryPrefabSpawn(list);
  });
  challengeListener_ =
      socket->acceptChallengeEvent.AddListener([self](const std::vector<SocketManager::RequestChallenge>& list) {
        if (self) self->ChallengeEntryPrefabSpawn(list);
      });
  joinListener_ = socket->joinChallengeEvent.AddListener([self] {
    if (self) self->CloseMenu();
  });
  subscribedTo_ = socket;
}

void BuddyMenuController::OnDisable() {
  if (!subscribedTo_) return;
  subscribedTo_->acceptBuddyEvent.RemoveListener(buddyListener_);
  subscribedTo_->acceptChallengeEvent.RemoveListener(challengeListener_);
  subscribedTo_->joinChallengeEvent.RemoveListener(joinListener_);
  subscribedTo_ = nullptr;
}

void BuddyMenuController::Update() {
  // A request or challenge that arrived replaces the pending list without a word to the menu.
  const SocketManager* socket = SocketManager::Instance;
  if (!socket || !IsShown()) return;
  auto onScreen = [this](int tab) {
    return static_cast<std::size_t>(tab) < infoPanels.size() && infoPanels[static_cast<std::size_t>(tab)] &&
           infoPanels[static_cast<std::size_t>(tab)]->activeSelf();
  };
  if (onScreen(kChallenges) && socket->requestChallengeLst != drawnChallenges_) {
    ChallengeEntryPrefabSpawn(socket->requestChallengeLst);
  }
  if (onScreen(kBuddyRequests) && socket->requestBuddyLst != drawnRequests_) {
    BuddyRequestEntryPrefabSpawn(socket->requestBuddyLst);
  }
}

bool BuddyMenuController::IsShown() const { return animController && animController->currentState() == "Shown"; }

void BuddyMenuController::FireTrigger(const std::string& trigger) {
  if (!animController) return;
  animController->ResetTrigger(showTrigger);
  animController->ResetTrigger(closeTrigger);
  animController->SetTrigger(trigger);
}

void BuddyMenuController::ShowMenu() {
  for (const Ref<GameObject>& panel : infoPanels) {
    if (panel) panel->SetActive(false);
  }
  ControlTab();
  lobby::ClickSound();
  FireTrigger(showTrigger);
}

void BuddyMenuController::CloseMenu() {
  // The join of an accepted challenge closes the menu whether or not it is up; only a shown menu clicks.
  if (IsShown()) lobby::ClickSound();
  FireTrigger(closeTrigger);
}

void BuddyMenuController::ControlTab() {
  if (!tabScroller || segments.empty()) return;
  const int selected = widgets::SelectedTab(segments, tabScroller->value());
  if (static_cast<std::size_t>(selected) < tabNames.size()) SetText(tabText, tabNames[static_cast<std::size_t>(selected)]);
  for (std::size_t i = 0; i < infoPanels.size(); ++i) {
    if (!infoPanels[i]) continue;
    const bool show = static_cast<int>(i) == selected;
    const bool wasShown = infoPanels[i]->activeSelf();
    infoPanels[i]->SetActive(show);
    if (show && !wasShown) LoadTab(static_cast<int>(i));
  }
  widgets::ShowAllButtonsBut(tabButtons, selected);
}

void BuddyMenuController::TabButtonPress(int index) {
  lobby::ClickSound();
  widgets::ShowAllButtonsBut(tabButtons, index);
  if (tabScroller) tabScroller->set_value(widgets::TabButtonValue(segments, index));
}

void BuddyMenuController::LoadTab(int tab) {
  SocketManager* socket = SocketManager::Instance;
  switch (tab) {
    case kChallenges:
      ChallengeEntryPrefabSpawn(socket ? socket->requestChallengeLst : std::vector<SocketManager::RequestChallenge>{});
      break;
    case kBuddyRequests:
      BuddyRequestEntryPrefabSpawn(socket ? socket->requestBuddyLst : std::vector<SocketManager::RequestBuddy>{});
      break;
    case kFacebookFriends: GetFacebookFriends(); break;
    case kBuddies: GetBuddiesList(); break;
    default: break;
  }
}

void BuddyMenuController::ShowEmptyNote(int tab, bool empty) {
  if (static_cast<std::size_t>(tab) < emptyNotes.size() && emptyNotes[static_cast<std::size_t>(tab)]) {
    emptyNotes[static_cast<std::size_t>(tab)]->SetActive(empty);
  }
}

void BuddyMenuController::ChallengeEntryPrefabSpawn(const std::vector<SocketManager::RequestChallenge>& list) {
  widgets::ClearRows(challengeRequestParent.get());
  for (const SocketManager::RequestChallenge& challenge : list) {
    ChallengeEntryPrefab* entry = NewEntry(challengeRequestEntryPrefab, challengeRequestParent);
    if (!entry) break;
    entry->game_code = challenge.requestChallengeRoomCode;
    SetText(entry->challengeRequestName, challenge.requestChallengeBuddyName);
    entry->from_user_id = challenge.requestChallengeFromUserId;
    entry->to_user_id = challenge.requestChallengeToUserId;
    lobby::LoadPicture(entry->challengeRequestPic, challenge.requestChallengeImageURL);
  }
  ShowEmptyNote(kChallenges, list.empty());
  drawnChallenges_ = list;
}

void BuddyMenuController::BuddyRequestEntryPrefabSpawn(const std::vector<SocketManager::RequestBuddy>& list) {
  widgets::ClearRows(buddyRequestParent.get());
  for (const SocketManager::RequestBuddy& request : list) {
    BuddyRequestEntryPrefab* entry = NewEntry(buddyRequestEntryPrefab, buddyRequestParent);
    if (!entry) break;
    SetText(entry->buddieRequestName, request.requestBuddyName);
    entry->from_user_id = request.requestBuddyFromUserId;
    entry->to_user_id = request.requestBuddyToUserId;
    lobby::LoadPicture(entry->buddieRequestPic, request.requestBuddyImageURL);
  }
  ShowEmptyNote(kBuddyRequests, list.empty());
  drawnRequests_ = list;
}

void BuddyMenuController::GetBuddiesList() {
  GLog::Log("Enter the Get Buddy List API");
  lobby::ShowLoading();
  widgets::ClearRows(buddieEntryParent.get());
  ShowEmptyNote(kBuddies, false);
  Ref<BuddyMenuController> self(this);
  auto count = std::make_shared<int>(0);
  api::LoadBuddies(
      "Get Buddy List Success................",
      [self, count](const api::Buddy& buddy) {
        BuddyEntryPrefab* entry = self ? NewEntry(self->buddieEntryGameobj, self->buddieEntryParent) : nullptr;
        if (!entry) return;
        ++*count;
        SetText(entry->buddieName, buddy.firstName);
        SetText(entry->buddieLevelNumber, "Lvl " + buddy.xpLevel);
        entry->friendID = buddy.friendId;
        lobby::LoadPicture(entry->buddiePic, buddy.userImage);
      },
      [self, count](bool) {
        lobby::HideLoading();
        if (self) self->ShowEmptyNote(kBuddies, *count == 0);
      });
}

void BuddyMenuController::GetFacebookFriends() {
  GLog::Log("Enter the Get Facebook Friends API List");
  lobby::ShowLoading();
  widgets::ClearRows(facebookFriendsSpawnParent.get());
  ShowEmptyNote(kFacebookFriends, false);
  if (facebookShareButton) {
    facebookShareButton->SetActive(lobby::RememberedLoginType() == LoginDataManager::LoginType::FACEBOOK);
  }
  Ref<BuddyMenuController> self(this);
  auto count = std::make_shared<int>(0);
  api::LoadFacebookFriends(
      [self, count](const api::FacebookFriend& f) {
        FBFriendEntry* entry = self ? NewEntry(self->facebookFriendsGameobj, self->facebookFriendsSpawnParent) : nullptr;
        if (!entry) return;
        ++*count;
        SetText(entry->facebookFriendsName, f.name);
        entry->friendID = f.userId;
        SetText(entry->facebookFriendsLevelNumber, "Lvl " + f.xpLevel);
        lobby::LoadPicture(entry->facebookFriendsPic, f.userImage);
      },
      [self, count](bool) {
        lobby::HideLoading();
        if (self) self->ShowEmptyNote(kFacebookFriends, *count == 0);
      });
}

void BuddyMenuController::ShareWithFriends() {
  const Settings* settings = engine().services().Get<Settings>();
  if (FacebookController::Instance) {
    FacebookController::Instance->ShareGameOnFacebook(settings ? settings->Get("storePageUrl") : std::string());
  }
}

void BuddyMenuController::ChallengeBuddy(const std::string& friendID) {
  lobby::ClickSound();
  if (!api::StoredCoinsCover(kChallengeFee)) {
    lobby::Alert(kNotEnoughCoins);
    return;
  }
  if (MenuPage::reference) MenuPage::reference->CloseBuddyMenu();
  if (SocketManager::Instance) {
    SocketManager::Instance->PrivateCreateTableChallengeEmit("R", std::to_string(kChallengeFee), "Private Room", friendID);
  }
}

}  // namespace qp
