#pragma once
// The seats of a two-player online match: seat one is the match's first player, seat two its second.
// Each shows the player's picture in the turn ring, name, level, token, the die during the seat's turn,
// the turn arrow and, on the local seat, the automatic turns left; the opponent's seat opens the
// player's card. The local player's seat stands in the local player's corner of the turned board.
//
// Chat: the local seat's chat button opens the chat panel. What a player says shows in a bubble at their
// seat: one text, one emoji and one voice-message bubble per seat; a new bubble of a kind restarts the
// timer that closes that kind on both seats (3 seconds for text and emojis, 10 for voice messages).
// Tapping a voice bubble plays the newest message received and closes the voice bubbles.
//
// Calls: the opponent's seat carries the voice-call and video-call buttons (the local seat never does);
// `toCallP1` or `toCallP2` marks that seat once the seats are set up and `toCallerID` is the
// opponent's user ID. The call notices hide and show the buttons through the two toggles. A player
// below level 10 who has not paid for video calls on this device gets the unlock offer instead of a
// video call.

#include <array>
#include <memory>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/Texture.h"
#include "match/InfoHolderOnline.h"
#include "match/SeatPanels.h"

namespace qp {

class OnTwoPPanelController : public MonoBehaviour {
 public:
  static constexpr double kBubbleSeconds = 3;
  static constexpr double kAudioBubbleSeconds = 10;

  InfoHolderOnline pOne, pTwo;
  std::shared_ptr<Sprite> dhRed, dhBlue, dhGreen, dhYellow;
  Ref<GameObject> currentArrow;
  std::string p1Name, p2Name, p1Color, p2Color, p1UID, p2UID, p1Coins, p2Coins, p1XP, p2XP, p1PicURL, p2PicURL;
  bool toCallP1 = false, toCallP2 = false;
  std::string toCallerID;
  Ref<GameObject> pOneAudioCallButton, pTwoAudioCallButton, pOneVideoButton, pTwoVideoButton;
  bool p1TimerActive = false, p2TimerActive = false;

  void SetData(const std::string& _p1Name, const std::string& _p2Name, std::shared_ptr<Sprite> p1TokenSprite,
               std::shared_ptr<Sprite> p2TokenSprite, const std::string& pColor1, const std::string& pColor2,
               const std::string& myColor);
  void SetProfileData(const std::string& _p1UserID, const std::string& _p2UserID, const std::string& _p1Coins,
                      const std::string& _p2Coins, const std::string& _p1XP, const std::string& _p2XP);
  void ShowInfo();
  void HideInfo();
  RectTransform* GetDiceParent(const std::string& color);
  void BlinkPlayerName(const std::string& color);
  void StartTimer(const std::string& color);
  void ShowIndicatorArrow();
  void HideIndicatorArrow();
  void UpdateAutoTurnDisplay(int autoTurnsLeft, const std::string& color);
  void ShowProfileP1() { online_seat::ShowProfile(pOne); }
  void ShowProfileP2() { online_seat::ShowProfile(pTwo); }

  void ShowChatPanel();
  void ShowChatMessage(const std::string& uID, const std::string& chatMsg);
  void ShowChatMessage(const std::string& uID, std::shared_ptr<Sprite> emojiSprite);
  void ShowAudioMessage(const std::string& uID);
  void PlayAudioButtonPress();

  // The opponent seat's voice-call button: the call request (-4) to the opponent; both call buttons go.
  void RequestAudioCall();
  // Shows or hides the opponent seat's button; the local seat's stays hidden. Nothing happens until
  // exactly one seat is the opponent's.
  void ToggleAudioCallButtons(bool toggleStatus);
  void ToggleVideoCallButtons(bool toggleStatus);
  bool CanRequestVideoCall() const;
  // The opponent seat's video-call button: the request ("req_videocall"), or the unlock offer.
  void RequestVideoCall();

  OnTwoPPanelController();

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::array<seats::TurnMarks, 2> Seats() const;
  InfoHolderOnline* SeatOfUser(const std::string& uID);
  // Hides one kind of bubble on both seats.
  void HideBubbles(Ref<GameObject> InfoHolderOnline::*bubble);
  void ToggleCallButtons(const Ref<GameObject>& one, const Ref<GameObject>& two, bool toggleStatus);
  bool swapped_ = false;  // the seats' places exchanged, for a local player in seat two
};

}  // namespace qp
