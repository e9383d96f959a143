#pragma once
// The buddy menu of the main menu, with four tabs on one switch (the tab-slider rule): "Challenges"
// and "Buddy Requests", the pending lists the game server sent in this run (accept or reject each),
// "Facebook Friends", the player's social friends who play (from the backend, with a button that
// shares the game with them), and "Buddies" (from the backend). Each buddy or friend can be challenged
// into a private room of the player's, for a fixed fee of 500 coins. A tab's content is loaded each
// time it comes into view, and every showing of the menu loads the selected tab again. While the menu
// is enabled it redraws a pending list when the server's answer replaces it, and closes when an
// accepted challenge's room is open (the room panel takes over); a pending list on screen is also
// drawn again when a new request or challenge arrives. Slides in and out on "Show" and "Close".

#include <functional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "lobby/BuddyEntryPrefab.h"
#include "lobby/BuddyRequestEntryPrefab.h"
#include "lobby/ChallengeEntryPrefab.h"
#include "lobby/FBFriendEntry.h"
#include "online/SocketManager.h"

namespace qp {

class BuddyMenuController : public MonoBehaviour {
 public:
  static constexpr const char* kNotEnoughCoins = "Sorry, not enough coins !";
  static constexpr long long kChallengeFee = 500;

  template <class Entry>
  using EntryTemplate = std::function<Entry*(Transform* parent)>;

  std::string showTrigger = "Show";
  std::string closeTrigger = "Close";
  std::vector<Ref<GameObject>> infoPanels;
  Ref<Slider> tabScroller;
  std::vector<Ref<GameObject>> tabButtons;
  Ref<Text> tabText;
  int numTabs = 4;
  std::vector<std::string> tabNames = {"Challenges", "Buddy Requests", "Facebook Friends", "Buddies"};
  Ref<Transform> buddieEntryParent;
  EntryTemplate<BuddyEntryPrefab> buddieEntryGameobj;
  Ref<Transform> facebookFriendsSpawnParent;
  EntryTemplate<FBFriendEntry> facebookFriendsGameobj;
  Ref<Transform> buddyRequestParent;
  EntryTemplate<BuddyRequestEntryPrefab> buddyRequestEntryPrefab;
  Ref<Transform> challengeRequestParent;
  EntryTemplate<ChallengeEntryPrefab> challengeRequestEntryPrefab;
  Ref<Animator> animController;
  std::vector<float> segments;
  // Shown in a tab whose list is empty, one per tab; and the social tab's note and share button, shown
  // to a player whose social account is connected.
  std::vector<Ref<GameObject>> emptyNotes;
  Ref<GameObject> facebookShareButton;

  void ShowMenu();
  void CloseMenu();
  void ControlTab();
  void TabButtonPress(int index);
  void ChallengeEntryPrefabSpawn(const std::vector<SocketManager::RequestChallenge>& _requestChallengeLst);
  void BuddyRequestEntryPrefabSpawn(const std::vector<SocketManager::RequestBuddy>& buddyLst);
  void GetFacebookFriends();
  void GetBuddiesList();
  // The social tab's share button: the game's store page, shared through the social login.
  void ShareWithFriends();

  // A challenge button of the buddy or social-friend lists: with at least 500 coins, the buddy menu
  // closes and the game server is asked for a challenge room (colour "R", fee "500", "Private Room").
  static void ChallengeBuddy(const std::string& friendID);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void LoadTab(int tab);
  void ShowEmptyNote(int tab, bool empty);
  bool IsShown() const;
  void FireTrigger(const std::string& trigger);

  // The pending lists as last drawn.
  std::vector<SocketManager::RequestBuddy> drawnRequests_;
  std::vector<SocketManager::RequestChallenge> drawnChallenges_;
  SocketManager::AcceptBuddy::Handle buddyListener_ = 0;
  SocketManager::AcceptChallenge::Handle challengeListener_ = 0;
  SocketManager::JoinChallenge::Handle joinListener_ = 0;
  Ref<SocketManager> subscribedTo_;
};

}  // namespace qp
