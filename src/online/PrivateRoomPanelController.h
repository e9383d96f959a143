#pragma once
// The room panel of a private room: the room's name and its code, shown large in two groups so it is
// easy to read aloud, with a button that shares it; the room's fee; a seat for each other player (name
// and picture; the local player never takes a seat) or, where nobody sits yet, a button that opens the
// invitation list of the player's buddies and social friends who play, each with a challenge button
// into this room. The creator's start button shows once another player is in the room; the leave
// button (and the card's close button) asks the server to let the player go, and the panel closes
// when the server confirms it. The creator's leave closes the room for everyone in it. A join the
// server refuses (a wrong or closed code, a full room, a fee the player cannot pay) says why.
//
// The panel is SocketManager's private-room target for as long as it exists. One instance within its
// scene (PrivateRoomPanelController::Instance). Slides in and out on "Show" and "Close".

#include <functional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/OvFBuddyPrefab.h"
#include "online/SocketTargets.h"

namespace qp {

class PrivateRoomPanelController : public MonoBehaviour, public PrivateRoomTarget {
 public:
  static constexpr const char* kShareTitle = "Share Room Code";
  static constexpr const char* kRoomClosed = "The room was closed by the player who made it.";
  using BuddyTemplate = std::function<OvFBuddyPrefab*(Transform* parent)>;

  static InstanceField<PrivateRoomPanelController> Instance;

  std::string showTrigger = "Show";
  std::string closeTrigger = "Close";
  Ref<Text> roomCodeTxt;
  Ref<Text> entryFeeTxt;
  Ref<Text> bottomTxt;
  Ref<GameObject> startGameBttn;
  // One per seat of another player, in seat order.
  std::vector<Ref<GameObject>> addPlayerBttn;
  std::vector<Ref<GameObject>> playerProfileHolder;
  std::vector<Ref<Text>> playerNameTxt;
  std::vector<Ref<Image>> playerProfilePic;
  Ref<GameObject> buddyLstPanel;
  Ref<GameObject> buddyLstEmpty;  // shown while the invitation list holds nobody
  BuddyTemplate buddyLstPrefab;
  Ref<Transform> buddyLstPrefabParent;
  Ref<Text> privateTableName;
  Ref<Animator> animController;
  std::string creatorId;
  std::string roomCode;
  // The other players' pictures and first names, in seat order, and every player's user ID.
  std::vector<std::string> profilePic, firstname;
  std::vector<int> userId;

  // PrivateRoomTarget, called by SocketManager.
  void ShowMenu(const std::string& data) override;
  void SetPublicProfileHolderData(const std::string& data) override;
  void PlayerLeave(int player_id, const std::string& data) override;
  void JoinRefused(const std::string& reason) override;

  // Buttons.
  void ClosePrivateRoomPanel();
  void StartButton();
  void BuddiesPanel();
  void CloseBuddiesPanel();
  void ShareCodeButton();

  void EnableDisableAddPlayerBttn(bool status);
  void EnableDisablePlayerProfileBttn(bool status);

  // "KQ7M4P" as it is shown: "KQ7 M4P" (groups of three).
  static std::string ReadableCode(const std::string& code);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void InitialSetUp(const std::string& data);
  void FireTrigger(const std::string& trigger);
  void AddBuddy(const std::string& name, const std::string& level, const std::string& id, const std::string& picture);
};

}  // namespace qp
