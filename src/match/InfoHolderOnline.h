#pragma once
// One seat of an online match on screen: the player's picture inside the turn ring, name and level, the
// token of the seat's colour, the place where the die sits during the seat's turn, the turn arrow, the
// dots counting the automatic turns left, the chat button (the local seat's only) and the bubbles of
// what the seat's player said: text, emoji and voice message. A plain record of references, copied by
// value; the two online seat panels are made of these.

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qp {

struct InfoHolderOnline {
  Ref<GameObject> infoPanel;
  Ref<Text> nameText;
  Ref<Text> levelText;
  Ref<Image> tokenImage;
  Ref<Image> profileImage;
  Ref<Image> timerImage;  // the ring, filled radially
  Ref<Image> diceHolderImage;
  Ref<RectTransform> diceParent;
  Ref<GameObject> indicatorArrow;
  Ref<GameObject> chatButton;
  Ref<Button> profileButton;
  Ref<GameObject> chatMsgBubble, chatEmojiBubble;
  Ref<Text> chatMsgText;
  Ref<Image> chatEmojiImage;
  Ref<GameObject> chatAudioBubble;
  Ref<GameObject> autoTurnIndicatorHolder;
  Ref<GameObject> autoTurnIndicatorBGHolder;
  std::vector<Ref<GameObject>> autoTurnIndicators;
  std::string pColor, pName, pUID, pCoins, pXP, pPicURL;
};

// What both panels do to a seat.
namespace online_seat {

// At creation: arrow, dots, chat button, bubbles and panel hidden, ring empty.
void Hide(const InfoHolderOnline& seat);
// Name, level, token and die holder; the local seat shows its automatic-turn dots and its chat button
// and opens no card.
void Fill(InfoHolderOnline& seat, const std::string& name, const std::string& code, std::shared_ptr<Sprite> token,
          std::shared_ptr<Sprite> holder, bool local);
// Identity, coins, level and picture (downloaded through the picture cache).
void SetProfile(InfoHolderOnline& seat, const std::string& uid, const std::string& coins, const std::string& xp,
                const std::string& picUrl);
void SetRing(const InfoHolderOnline& seat, float fill);
// Dot i shown exactly when i < turnsLeft.
void ShowAutoTurns(const InfoHolderOnline& seat, int turnsLeft);
// Opens the player card for the seat.
void ShowProfile(const InfoHolderOnline& seat);
// The seat's text bubble with `message`, or its emoji bubble with `emoji`, shown.
void ShowMessage(const InfoHolderOnline& seat, const std::string& message);
void ShowEmoji(const InfoHolderOnline& seat, std::shared_ptr<Sprite> emoji);

}  // namespace online_seat

}  // namespace qp
