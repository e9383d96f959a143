#pragma once
// The matchmaking panel of a public table: the seats of a two- or four-player layout filling with the
// players' names, levels and pictures (downloaded through the picture cache) as the game server reports
// the table ("res_create_table"), the entry fee, and the server's countdown for filling the table. At
// zero, or on the close button, the player leaves the table and the panel slides out. A complete table
// shows "Game will be starting soon....." with neither countdown nor close button, and the match
// starts from the server's "res_game_start". A table the server closes unfilled slides the panel out
// with a notice. Slides in and out on "Show" and "Close".
//
// The panel is SocketManager's matchmaking target for as long as it exists. One instance within its
// scene (MatchMakingPanelController::Instance).

#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "engine/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/SocketTargets.h"

namespace qp {

class MatchMakingPanelController : public MonoBehaviour, public MatchMakingTarget {
 public:
  static constexpr const char* kGameStarting = "Game will be starting soon.....";
  static constexpr const char* kSearching = "Searching";
  static constexpr const char* kTableClosed = "Not enough players joined in time. Please try again.";

  static InstanceField<MatchMakingPanelController> Instance;

  std::string showTrigger = "Show";
  std::string closeTrigger = "Close";
  // Each layout's seats, in the order of the server's "players"; a seat's group (its searching
  // look) is shown while the seat is empty.
  std::vector<Ref<Text>> twoPlayerNameTxt, twoPlayerXpLevelTxt;
  std::vector<Ref<Image>> twoPlayerProfilePicImage;
  std::vector<Ref<GameObject>> twoPlayerProfilePicGroup;
  std::vector<Ref<Text>> fourPlayerNameTxt, fourPlayerXpLevelTxt;
  std::vector<Ref<Image>> fourPlayerProfilePicImage;
  std::vector<Ref<GameObject>> fourPlayerProfilePicGroup;
  Ref<Text> entryFeeTxt;
  Ref<Text> timeTxt;
  Ref<GameObject> twoPlayerPanel;
  Ref<GameObject> fourPlayerPanel;
  float timeLeft = 0;
  Ref<Text> timerText;
  std::shared_ptr<Sprite> defaultImage;
  Ref<Text> gameStartText;
  bool canStart = false;
  Ref<GameObject> closeButton;
  std::shared_ptr<Texture2D> downloadImage;
  Ref<Animator> animController;

  // MatchMakingTarget, called by SocketManager on "res_create_table" and "res_leave_table".
  void ShowMenu() override;
  void UpdateMenuPanel(const std::string& data) override;
  void WaitForGameStart() override;
  void HideCloseButton() override;
  // The server closed the table before it filled.
  void CloseMenu() override;
  void CloseMatchMakingPanel() override;

  // The end of the countdown, and the close button after its click (LeaveRoomButton).
  void LeaveRoom();
  void LeaveRoomButton();
  void StartTimer(float totalTime);
  void StopTimer();
  // Minutes and seconds within the hour, two digits each: 127.4 s read "02 : 07".
  static std::string FormatTime(float seconds);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Every seat of both layouts empty, the start notice hidden, both layouts hidden.
  void InitialSetUp();
  void LoadImage(std::size_t seat, const std::string& url);
  void ShowTime();

  // The picture each seat of the shown layout waits for, so a late download never lands on a seat
  // that another player took since.
  std::vector<std::string> awaitedPictures_;
  bool twoPlayerShown_ = true;
};

}  // namespace qp
