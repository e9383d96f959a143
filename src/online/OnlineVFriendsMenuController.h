#pragma once
// The private-room menu, with its two tabs "CREATE" and "JOIN" on one switch (the tab-slider rule).
// CREATE: the player's colour on the token carousel, the room's entry fee stepped with the arrows
// through the fees offered, and a room name ("Private Room" when left empty); the create button asks
// the game server for a room when the stored balance covers the fee. JOIN: the colour and the room
// code a friend gave; the join button asks to sit in that room (the server checks the code and the fee).
// The room panel slides in when the server answers. Slides in and out on "Show" and "Close".
//
// Room codes are typed as they are read aloud: case does not matter, and spaces (anywhere) and dashes
// are left out before the code is sent, so " kq7-m4p " finds the room "KQ7M4P". Nothing else is
// changed: a code is matched exactly, letter for letter.

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/FeeChoice.h"
#include "shell/TokenCarousel.h"

namespace qp {

class OnlineVFriendsMenuController : public MonoBehaviour, public widgets::TokenCarousel, public widgets::FeeChoice {
 public:
  static constexpr const char* kNotEnoughCoins = "Sorry, not enough coins !";
  static constexpr const char* kDefaultRoomName = "Private Room";
  static constexpr int kRoomNameLimit = 24;

  std::string showTrigger = "Show";
  std::string closeTrigger = "Close";
  Ref<Slider> cjTabScroller;
  std::vector<Ref<GameObject>> cjTabButtons;
  Ref<Text> cjTabText;
  int cjNumTabs = 2;
  std::vector<std::string> cjTabNames = {"CREATE", "JOIN"};
  Ref<Text> entryFeeText;
  Ref<GameObject> createPanel, joinPanel, createBttn, joinBttn;
  Ref<InputField> joinTableTxt;
  Ref<InputField> roomName;
  Ref<Animator> animController;
  std::vector<float> cjSegments;

  void ShowMenu();
  void CloseMenu();
  // The create/join switch's value-changed handler, and its tab buttons.
  void ControlCJTab();
  void CJTabButtonPress(int index);
  void LeftArrowButtonClicked();
  void RightArrowClicked();
  // Create, and join by code.
  void StartGame();
  void JoinGame();

  void ShowEntryFeeTxt(int currentIndex);

  // The code as it is sent: without spaces and dashes, in capitals.
  static std::string NormalisedRoomCode(const std::string& typed);

 protected:
  void Start() override;
};

}  // namespace qp
