#include "match/InfoHolderOnline.h"

#include "backend/WebImage.h"
#include "match/GameplayHUDManager.h"
#include "match/SeatPanels.h"

namespace qp::online_seat {

void Hide(const InfoHolderOnline& seat) {
  seats::SetShown(seat.indicatorArrow, false);
  seats::SetShown(seat.chatButton, false);
  seats::SetShown(seat.chatMsgBubble, false);
  seats::SetShown(seat.chatEmojiBubble, false);
  seats::SetShown(seat.chatAudioBubble, false);
  seats::SetShown(seat.autoTurnIndicatorHolder, false);
  seats::SetShown(seat.autoTurnIndicatorBGHolder, false);
  seats::SetShown(seat.infoPanel, false);
  SetRing(seat, 0);
}

void Fill(InfoHolderOnline& seat, const std::string& name, const std::string& code, std::shared_ptr<Sprite> token,
          std::shared_ptr<Sprite> holder, bool local) {
  seat.pName = name;
  seat.pColor = code;
  if (seat.nameText) seat.nameText->text = name;
  if (seat.tokenImage) seat.tokenImage->sprite = std::move(token);
  if (seat.diceHolderImage) seat.diceHolderImage->sprite = std::move(holder);
  if (seat.profileButton) seat.profileButton->interactable = !local;
  seats::SetShown(seat.autoTurnIndicatorHolder, local);
  seats::SetShown(seat.autoTurnIndicatorBGHolder, local);
  seats::SetShown(seat.chatButton, local);
}

void SetProfile(InfoHolderOnline& seat, const std::string& uid, const std::string& coins, const std::string& xp,
                const std::string& picUrl) {
  seat.pUID = uid;
  seat.pCoins = coins;
  seat.pXP = xp;
  seat.pPicURL = picUrl;
  if (seat.levelText) seat.levelText->text = xp.empty() ? std::string() : "Level " + xp;
  if (!seat.profileImage || picUrl.empty()) return;
  auto* picture = seat.profileImage->GetComponent<GWebUtility::WebImage>();
  if (!picture) picture = seat.profileImage->gameObject()->AddComponent<GWebUtility::WebImage>();
  if (!picture->defaultImage) picture->defaultImage = seat.profileImage->sprite;
  picture->SetURL(picUrl);
}

void SetRing(const InfoHolderOnline& seat, float fill) {
  if (seat.timerImage) seat.timerImage->fillAmount = fill;
}

void ShowAutoTurns(const InfoHolderOnline& seat, int turnsLeft) {
  for (std::size_t i = 0; i < seat.autoTurnIndicators.size(); ++i) {
    seats::SetShown(seat.autoTurnIndicators[i], static_cast<int>(i) < turnsLeft);
  }
}

void ShowProfile(const InfoHolderOnline& seat) {
  if (GameplayHUDManager::reference) {
    GameplayHUDManager::reference->ShowPlayerDetailsPanel(seat.pUID, seat.pName, seat.pCoins, seat.pXP, seat.pPicURL);
  }
}

void ShowMessage(const InfoHolderOnline& seat, const std::string& message) {
  if (seat.chatMsgText) seat.chatMsgText->text = message;
  seats::SetShown(seat.chatMsgBubble, true);
}

void ShowEmoji(const InfoHolderOnline& seat, std::shared_ptr<Sprite> emoji) {
  if (seat.chatEmojiImage) seat.chatEmojiImage->sprite = std::move(emoji);
  seats::SetShown(seat.chatEmojiBubble, true);
}

}  // namespace qp::online_seat
