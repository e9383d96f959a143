#pragma once
// The seats of a three- or four-player online match: four seat records, one per place around the board,
// placed by colour around the local player (the local colour takes place 0, the others follow in the
// seating order R, B, Y, G). Places whose colour is not in the match stay hidden; a seat that leaves is
// hidden but keeps its place.
//
// Chat: the local seat's chat button opens the chat panel. What a player says shows in a bubble at their
// seat; each bubble closes 3 seconds after it was shown (10 for a voice message), whoever speaks in
// between. Tapping a voice bubble plays the newest message received and closes the voice bubble shown
// last.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Texture.h"
#include "match/InfoHolderOnline.h"
#include "match/SeatPanels.h"

namespace qp {

class OnMultiPPanelController : public MonoBehaviour {
 public:
  std::array<InfoHolderOnline, 4> infoPanels;  // one per place around the board
  std::shared_ptr<Sprite> dhRed, dhBlue, dhGreen, dhYellow;
  std::vector<InfoHolderOnline> activeInfoPanels;  // the seats in play, in the match's player order
  std::vector<std::string> colorMap;               // the colour code of each place
  Ref<GameObject> currentArrow;
  Ref<GameObject> currentChatBubble, currentEmojiBubble, currentAudioBubble;  // the last shown of each kind
  int timerIndex = -1;  // the seat whose ring runs

  static constexpr double kBubbleSeconds = 3;
  static constexpr double kAudioBubbleSeconds = 10;

  void SetData(const std::vector<std::string>& pNames, const std::vector<std::string>& pColors,
               const std::vector<std::shared_ptr<Sprite>>& pTokenSprites, const std::string& myColor);
  void SetProfileData(const std::vector<std::string>& _pUserIDs, const std::vector<std::string>& _pCoins,
                      const std::vector<std::string>& _pXP);
  RectTransform* GetDiceParent(const std::string& color);
  // The mover's name blinks, the others idle.
  void BlinkPlayerName(const std::string& color);
  void StartTimer(const std::string& color);
  void ShowIndicatorArrow();
  void HideIndicatorArrow();
  void UpdateAutoTurnDisplay(int autoTurnsLeft, const std::string& color);
  void SetPlayerLeave(const std::string& leavePColor);
  void ShowProfile(int holderIndex);

  void ShowChatPanel();
  void ShowChatMessage(const std::string& uID, const std::string& chatMsg);
  void ShowChatMessage(const std::string& uID, std::shared_ptr<Sprite> emojiSprite);
  void ShowAudioMessage(const std::string& uID);
  void PlayAudioButtonPress();

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Shows the bubble of every seat of `uID` through `show`, makes it the current one of its kind and
  // closes it `seconds` later.
  template <class Show>
  void ShowBubble(const std::string& uID, Ref<GameObject> InfoHolderOnline::*bubble, Ref<GameObject>& current,
                  double seconds, Show&& show);
};

}  // namespace qp
