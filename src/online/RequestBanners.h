#pragma once
// The banners of incoming buddy requests and challenges: each shows the asking player's name at the
// top of the screen, for 3 seconds (a second name within them takes its place and starts the seconds
// again), on a canvas of their own kept across scenes, so they also appear during a match. In the main
// menu the challenge banner carries a JOIN button that accepts the challenge it shows, and stays 6
// seconds so there is time to press it; during a match it only tells. Both are SocketManager's request
// notices (made once per run by `EnsureRequestBanners`).
//
// Object paths (under NoticeCanvas/): BuddyRequestBanner/Name, ChallengeBanner/Name,
// ChallengeBanner/JoinButton.

#include <string>

#include "engine/GameObject.h"
#include "engine/SingleInstance.h"
#include "shell/NotificationBanner.h"

namespace qp {

class Engine;

class BuddyRequestPopupManager : public NotificationBanner {
 public:
  static InstanceField<BuddyRequestPopupManager> reference;
  BuddyRequestPopupManager() { openTrigger = "Show"; }
  void ShowBuddyRequestRecievedNotification(const std::string& buddyRequestName) { Display(buddyRequestName); }

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class ChallengeRequestPopupManager : public NotificationBanner {
 public:
  static constexpr double kJoinSeconds = 6;
  static InstanceField<ChallengeRequestPopupManager> reference;
  Ref<GameObject> joinButton;

  ChallengeRequestPopupManager() { openTrigger = "Show"; }
  void ShowChallengeRecievedNotification(const std::string& challengerName);
  // The JOIN button: accepts the challenge shown while it is still pending, and takes the banner away.
  void AcceptShownChallenge();
  // A challenge answered elsewhere (the buddy menu's list): when it is the one shown, the banner goes.
  void Answered(int fromUserId, const std::string& roomCode);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Who sent the challenge shown, and into which room.
  int shownFrom_ = 0;
  std::string shownCode_;
};

namespace online {
// The two banners and their canvas, once per run, wired to the game-server client.
void EnsureRequestBanners(Engine& engine);
}  // namespace online

}  // namespace qp
