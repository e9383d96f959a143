#include "match/GameplayHUDManager.h"

#include "backend/Database.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "match/DiceManager.h"
#include "match/GameManager.h"
#include "match/MatchArt.h"
#include "shell/SceneManagement.h"
#include "shell/SoundManager.h"

namespace qp {

InstanceField<GameplayHUDManager> GameplayHUDManager::reference;

namespace {
void Click() {
  if (SoundManager::reference) SoundManager::reference->PlaySFX(ClipSFXUI::ButtonClick);
}
}  // namespace

GameplayHUDManager::GameplayHUDManager() {
  RegisterInvokable("HideRollNotice", [this] {
    if (rollNotice) rollNotice->SetActive(false);
  });
}

void GameplayHUDManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  if (waitingToStartPanel) waitingToStartPanel->SetActive(false);
  if (connectionLostPanel) connectionLostPanel->SetActive(false);
  if (rollNotice) rollNotice->SetActive(false);
}

void GameplayHUDManager::OnDestroy() {
  // A ring must not follow the player out of the match.
  if (reference.get() == this && audioCallState_ == AudioCallState::Requested) StopRing();
  ReleaseSingleInstance(reference, this);
}

// ---- video calls ----

void GameplayHUDManager::ShowVideoCallUnlockPanel() {
  if (videoUnlockController) videoUnlockController->ShowVideoUnlockPanel();
}

void GameplayHUDManager::ShowVideoCallNotification(const std::string& fUID, const std::string& tUID) {
  if (!CallsAllowed("ShowVideoCallNotification")) return;
  if (videoCallState_ != VideoCallState::Idle || audioCallState_ != AudioCallState::Idle) {
    return Debug::Log("GameplayHUDManager -> ShowVideoCallNotification -> a call is under way, request of " + fUID +
                      " dropped");
  }
  const std::string me = Database::Ensure().GetString(Database::Key::USER_ID);
  if (me.empty() || fUID == tUID || (me != fUID && me != tUID)) {
    return Debug::Log("GameplayHUDManager -> ShowVideoCallNotification -> a request from " + fUID + " to " + tUID +
                      " that is not ours, dropped");
  }
  videoCallState_ = VideoCallState::Requested;
  videoCallerID_ = fUID;
  videoCalleeID_ = tUID;
  const bool calling = me == fUID;
  if (videoNotificationController) {
    videoNotificationController->DisplayVideoNotification(
        calling ? "Calling Opponent" : "Incoming Video Call From Your Opponent", !calling, calling ? "" : fUID);
  }
  if (SoundManager::reference) {
    SoundManager::reference->PlaySFX(calling ? ClipSFXUI::VideoCallOutgoing : ClipSFXUI::VideoCallIncoming);
  }
  ToggleAudioButtons(false);
  ToggleVideoButtons(false);
}

void GameplayHUDManager::ShowVideoCallAcceptNotification(const std::string& fUID, const std::string& tUID,
                                                         bool didAccept) {
  if (!CallsAllowed("ShowVideoCallAcceptNotification")) return;
  if (videoCallState_ != VideoCallState::Requested || fUID != videoCalleeID_ || tUID != videoCallerID_) {
    return Debug::Log("GameplayHUDManager -> ShowVideoCallAcceptNotification -> an answer of " + fUID + " to " + tUID +
                      " for no pending video call, dropped");
  }
  StopRing();
  const bool calling = Database::Ensure().GetString(Database::Key::USER_ID) == tUID;
  if (!didAccept) {
    if (calling && videoNotificationController) {
      videoNotificationController->DisplayVideoNotification("Opponent Rejected Video Call", false, "");
    }
    VideoCallEnded();
    return;
  }
  videoCallState_ = VideoCallState::Accepted;
  if (calling && videoNotificationController) {
    videoNotificationController->DisplayVideoNotification("Starting Video Call", false, "");
  }
}

void GameplayHUDManager::VideoCallEnded() {
  videoCallState_ = VideoCallState::Idle;
  videoCallerID_.clear();
  videoCalleeID_.clear();
  const GameManager* match = GameManager::reference;
  const bool playing = !callsOver_ && match && match->currState == ManagerState::GAMEPLAY;
  if (audioCallState_ == AudioCallState::Idle) ToggleAudioButtons(playing);
  ToggleVideoButtons(playing);
}

void GameplayHUDManager::CloseVideoNotification() {
  if (videoNotificationController) videoNotificationController->CloseVideoNotification();
  Click();
}

void GameplayHUDManager::ToggleVideoButtons(bool doShow) {
  if (on2PUIController) on2PUIController->ToggleVideoCallButtons(doShow);
}

void GameplayHUDManager::ShowVideoStreamDisplay() {
  if (videoChatUI) videoChatUI->ShowVideoStreamDisplay();
}

void GameplayHUDManager::HideVideoStreamDisplay() {
  if (videoChatUI) videoChatUI->HideVideoStreamDisplay();
}

void GameplayHUDManager::StartCall(const std::string& password) {
  // Without an accepted answer of the pending request, the answer's own drop has said why.
  if (videoCallState_ != VideoCallState::Accepted) return;
  if (videoChat) videoChat->StartCall(password);
}

void GameplayHUDManager::ResetVideoCall() {
  if (videoCallState_ == VideoCallState::Requested) {
    // Still ringing: the ring and the banner's question go.
    StopRing();
    if (videoNotificationController && videoNotificationController->buttonsRequired) {
      videoNotificationController->CloseVideoNotification();
    }
    VideoCallEnded();
  }
  if (videoChat) videoChat->ResetCall();
  videoCallState_ = VideoCallState::Idle;
}

// ---- colours ----

std::string GameplayHUDManager::GetColorID(PlayerColor color) { return ColorCode(color); }

std::shared_ptr<Sprite> GameplayHUDManager::GetTokenSprite(const std::string& code) const {
  // The sprites are passed in the order red, blue, green, yellow; they share one type, so a swap
  // would compile and show the wrong token.
  return SpriteForCode(code, redTokenSprite, blueTokenSprite, greenTokenSprite, yellowTokenSprite);
}

std::shared_ptr<Sprite> GameplayHUDManager::GetTokenSprite(PlayerColor color) const {
  return GetTokenSprite(GetColorID(color));
}

PlayerColor GameplayHUDManager::GetOppositePlayerColor(PlayerColor pColor) const {
  return OppositePlayerColor(pColor);
}

// ---- seats ----

void GameplayHUDManager::DisplayOffline2PData(const std::string& p1Name, const std::string& p2Name,
                                              const std::string& p1Color, const std::string& p2Color) {
  // Both fields are set before the null check, because the arrow methods choose their panel by
  // them even when this one is not wired.
  isTwoPlayer = true;
  currMode = GameMode::OffMulti;
  if (!off2PUIController) return;
  off2PUIController->SetData(p1Name, p2Name, GetTokenSprite(p1Color), GetTokenSprite(p2Color), p1Color, p2Color);
  off2PUIController->ShowInfo();
}

void GameplayHUDManager::DisplayOfflineMultiPData(const std::vector<std::string>& playerNames,
                                                  const std::vector<std::string>& playerColors) {
  isTwoPlayer = false;
  currMode = GameMode::OffMulti;
  if (!offMultiPUIController) return;
  std::vector<std::shared_ptr<Sprite>> sprites;
  // One sprite per code, in the same order, so that index i means the same seat in all three
  // lists.
  for (const std::string& code : playerColors) sprites.push_back(GetTokenSprite(code));
  offMultiPUIController->SetData(playerNames, playerColors, sprites);
}

void GameplayHUDManager::DisplayPvM2PData(const std::string& p1Name, const std::string& p2Name, PlayerColor pColor) {
  isTwoPlayer = true;
  currMode = GameMode::PvM;
  if (!off2PUIController) return;
  // Only the human's colour is given; the second seat takes the opposite colour. The codes are
  // passed along with the sprites because the turn updates later look up a seat by its code.
  const std::string one = GetColorID(pColor);
  const std::string two = GetColorID(GetOppositePlayerColor(pColor));
  off2PUIController->SetData(p1Name, p2Name, GetTokenSprite(one), GetTokenSprite(two), one, two);
  off2PUIController->ShowInfo();
}

void GameplayHUDManager::DisplayPvM4PData(const std::string& p1Name, const std::string& p2Name,
                                          const std::string& p3Name, const std::string& p4Name, PlayerColor pColor) {
  isTwoPlayer = false;
  currMode = GameMode::PvM;
  if (!offMultiPUIController) return;
  std::vector<std::string> codes;
  std::vector<std::shared_ptr<Sprite>> sprites;
  // Seats are filled in seating order starting with the human's colour, so the first name and the
  // first code both belong to the human. For a colour that is not playable, both lists stay empty
  // while the four names are still passed.
  if (IsPlayableColor(pColor)) {
    for (PlayerColor c : SeatingOrderFrom(pColor)) {
      codes.push_back(GetColorID(c));
      sprites.push_back(GetTokenSprite(c));
    }
  }
  offMultiPUIController->SetData({p1Name, p2Name, p3Name, p4Name}, codes, sprites);
}

void GameplayHUDManager::DisplayOnline2PData(const std::string& p1Name, const std::string& p2Name,
                                             const std::string& p1Color, const std::string& p2Color,
                                             const std::string& myColor, const std::string& p1UserID,
                                             const std::string& p2UserID, const std::string& p1Coins,
                                             const std::string& p2Coins, const std::string& p1XP,
                                             const std::string& p2XP) {
  isTwoPlayer = true;
  currMode = GameMode::OnMulti;
  if (!on2PUIController) return;
  on2PUIController->SetData(p1Name, p2Name, GetTokenSprite(p1Color), GetTokenSprite(p2Color), p1Color, p2Color, myColor);
  on2PUIController->SetProfileData(p1UserID, p2UserID, p1Coins, p2Coins, p1XP, p2XP);
  on2PUIController->ShowInfo();
}

void GameplayHUDManager::DisplayOnlineMultiPData(const std::vector<std::string>& playerNames,
                                                 const std::vector<std::string>& playerColors,
                                                 const std::string& myColor, const std::vector<std::string>& playerIDs,
                                                 const std::vector<std::string>& playerCoins,
                                                 const std::vector<std::string>& playerXPs) {
  isTwoPlayer = false;
  currMode = GameMode::OnMulti;
  if (!onMultiPUIController) return;
  std::vector<std::shared_ptr<Sprite>> sprites;
  for (const std::string& code : playerColors) sprites.push_back(GetTokenSprite(code));
  onMultiPUIController->SetData(playerNames, playerColors, sprites, myColor);
  onMultiPUIController->SetProfileData(playerIDs, playerCoins, playerXPs);
}

void GameplayHUDManager::UpdateOnline2PData(const std::string& pColor) {
  if (!on2PUIController) return;
  PositionDice(on2PUIController->GetDiceParent(pColor), pColor);
  on2PUIController->BlinkPlayerName(pColor);
  on2PUIController->StartTimer(pColor);
}

void GameplayHUDManager::UpdateOnlineMultiPDisplay(const std::string& pColor) {
  if (!onMultiPUIController) return;
  PositionDice(onMultiPUIController->GetDiceParent(pColor), pColor);
  onMultiPUIController->BlinkPlayerName(pColor);
  onMultiPUIController->StartTimer(pColor);
}

void GameplayHUDManager::UpdateOnline2PAutoTurn(int turnsLeft, const std::string& pColor) {
  if (on2PUIController) on2PUIController->UpdateAutoTurnDisplay(turnsLeft, pColor);
}

void GameplayHUDManager::UpdateOnlineMultiPAutoTurn(int turnsLeft, const std::string& pColor) {
  if (onMultiPUIController) onMultiPUIController->UpdateAutoTurnDisplay(turnsLeft, pColor);
}

void GameplayHUDManager::UpdateOnlineMultiPLeaveDisplay(const std::string& pColor) {
  if (onMultiPUIController) onMultiPUIController->SetPlayerLeave(pColor);
}

void GameplayHUDManager::UpdateOffline2PData(const std::string& pColor) {
  if (!off2PUIController) return;
  // Move the die first, then blink the name of the seat that now holds it. The multi-seat update
  // below has no blink step.
  PositionDice(off2PUIController->GetDiceParent(pColor), pColor);
  off2PUIController->BlinkPlayerName(pColor);
}

void GameplayHUDManager::UpdateOfflineMultiPDisplay(const std::string& pColor) {
  if (!offMultiPUIController) return;
  PositionDice(offMultiPUIController->GetDiceParent(pColor), pColor);
  offMultiPUIController->BlinkPlayerName(pColor);
}

void GameplayHUDManager::ShowIndicatorArrow() {
  if (currMode == GameMode::OnMulti) {
    if (isTwoPlayer && on2PUIController) on2PUIController->ShowIndicatorArrow();
    if (!isTwoPlayer && onMultiPUIController) onMultiPUIController->ShowIndicatorArrow();
    return;
  }
  if (isTwoPlayer) {
    if (off2PUIController) off2PUIController->ShowIndicatorArrow();
  } else if (offMultiPUIController) {
    offMultiPUIController->ShowIndicatorArrow();
  }
}

void GameplayHUDManager::HideIndicatorArrow() {
  if (currMode == GameMode::OnMulti) {
    if (isTwoPlayer && on2PUIController) on2PUIController->HideIndicatorArrow();
    if (!isTwoPlayer && onMultiPUIController) onMultiPUIController->HideIndicatorArrow();
    return;
  }
  if (isTwoPlayer) {
    if (off2PUIController) off2PUIController->HideIndicatorArrow();
  } else if (offMultiPUIController) {
    offMultiPUIController->HideIndicatorArrow();
  }
}

void GameplayHUDManager::PositionDice(RectTransform* parentTransform, const std::string& cID) {
  DiceManager* dice = DiceManager::reference;
  if (parentTransform && diceHolder && diceHolder->parent() != parentTransform && dice && dice->dice) {
    dice->dice->ShowReady();
  }
  if (parentTransform && diceHolder) {
    diceHolder->SetParent(parentTransform, false);
    diceHolder->anchorMin = diceHolder->anchorMax = diceHolder->pivot = {0.5f, 0.5f};
    diceHolder->anchoredPosition = {0, 0};
  }
  if (dice) dice->SetDiceColor(cID);
}

// ---- panels ----

void GameplayHUDManager::ShowWaitingToStartPanel() {
  if (waitingToStartPanel) waitingToStartPanel->SetActive(true);
}

void GameplayHUDManager::HideWaitingToStartPanel() {
  if (waitingToStartPanel) waitingToStartPanel->SetActive(false);
}

void GameplayHUDManager::ShowConnectionLostPanel() {
  if (connectionLostPanel) connectionLostPanel->SetActive(true);
}

void GameplayHUDManager::ShowConnectionNotifications(const std::string& notification) {
  if (connectionNotificationController) connectionNotificationController->DisplayConnectionNotification(notification);
}

void GameplayHUDManager::ShowPlayerLeaveNotifications(const std::string& notification) {
  if (leaveNotificationController) leaveNotificationController->DisplayLeaveNotification(notification);
}

void GameplayHUDManager::ShowGameOver2P(const std::string& headerString, const std::string& bodyString, bool didWin) {
  if (goPanelController) goPanelController->Show2PPanel(headerString, bodyString, didWin);
}

void GameplayHUDManager::ShowGameOver4P(const std::string& headerString, const std::vector<std::string>& playerNames,
                                        bool didWin) {
  if (goPanelController) goPanelController->Show4PPanel(headerString, playerNames, didWin);
}

void GameplayHUDManager::ShowGameOverOnline(const std::string& headerString, const std::vector<std::string>& playerNames,
                                            const std::vector<std::string>& coinValues, bool didWin) {
  if (goPanelController) goPanelController->ShowOnlinePanel(headerString, playerNames, coinValues, didWin);
}

void GameplayHUDManager::ShowDiceVerdict(const std::string& text, bool ok) {
  if (goPanelController) goPanelController->ShowDiceVerdict(text, ok);
}

void GameplayHUDManager::ShowRollNotice(const std::string& text) {
  if (!rollNotice || !diceHolder) return;
  // The die still sits at the mover's seat: its die place's panel is the seat.
  Transform* place = diceHolder->parent();
  Transform* seat = place ? place->parent() : nullptr;
  if (!seat || !seat->gameObject()->rectTransform()) return;
  RectTransform* rt = rollNotice->rectTransform();
  rt->SetParent(seat, false);
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {0, 0};
  if (rollNoticeText) rollNoticeText->text = text;
  rollNotice->SetActive(true);
  CancelInvoke("HideRollNotice");
  Invoke("HideRollNotice", kRollNoticeSeconds);
}

void GameplayHUDManager::ShowResultNote(const std::string& text) {
  if (goPanelController) goPanelController->SetNote(text);
}

void GameplayHUDManager::ShowPlayerDetailsPanel(const std::string& pID, const std::string& pName,
                                                const std::string& pCoins, const std::string& pXP,
                                                const std::string& pPicURL) {
  Click();
  if (playerDetailsController) playerDetailsController->ShowPlayerDetailsPanel(pID, pName, pCoins, pXP, pPicURL);
}

// ---- chat ----

void GameplayHUDManager::ShowChatPanel() {
  Click();
  if (chatController) chatController->ShowChatPanel();
}

void GameplayHUDManager::ShowChatMessage(const std::string& uID, const std::string& msgString) {
  Click();
  if (isTwoPlayer && on2PUIController) on2PUIController->ShowChatMessage(uID, msgString);
  if (!isTwoPlayer && onMultiPUIController) onMultiPUIController->ShowChatMessage(uID, msgString);
}

void GameplayHUDManager::ShowChatMessage(const std::string& uID, int emojiIndex) {
  if (emojiIndex < 0 || static_cast<std::size_t>(emojiIndex) >= emojiSprites.size()) {
    Debug::Log("GameplayHUDManager -> ShowChatMessage -> no emoji " + std::to_string(emojiIndex) + ", dropped");
    return;
  }
  Click();
  const auto& sprite = emojiSprites[static_cast<std::size_t>(emojiIndex)];
  if (isTwoPlayer && on2PUIController) on2PUIController->ShowChatMessage(uID, sprite);
  if (!isTwoPlayer && onMultiPUIController) onMultiPUIController->ShowChatMessage(uID, sprite);
}

void GameplayHUDManager::DownloadChatAudio(const std::string& uID, const std::string& audioURL) {
  if (chatController) chatController->DownloadChatAudio(audioURL, uID);
}

void GameplayHUDManager::ShowChatAudio(const std::string& uID) {
  Click();
  if (isTwoPlayer && on2PUIController) on2PUIController->ShowAudioMessage(uID);
  if (!isTwoPlayer && onMultiPUIController) onMultiPUIController->ShowAudioMessage(uID);
}

void GameplayHUDManager::PlayAudioChat() {
  if (chatController) chatController->PlayAudioChat();
}

// ---- voice calls ----

bool GameplayHUDManager::CallsAllowed(const char* operation) const {
  const GameManager* match = GameManager::reference;
  if (currMode == GameMode::OnMulti && isTwoPlayer && !callsOver_ && match && match->currState == ManagerState::GAMEPLAY) {
    return true;
  }
  Debug::Log(std::string("GameplayHUDManager -> ") + operation + " -> no two-player online match in play, dropped");
  return false;
}

void GameplayHUDManager::StopRing() {
  if (SoundManager::reference) SoundManager::reference->StopVideoCallSFX();
}

void GameplayHUDManager::ShowAudioCallNotification(const std::string& fUID, const std::string& tUID) {
  if (!CallsAllowed("ShowAudioCallNotification")) return;
  if (audioCallState_ != AudioCallState::Idle || videoCallState_ != VideoCallState::Idle) {
    return Debug::Log("GameplayHUDManager -> ShowAudioCallNotification -> a call is under way, request of " + fUID +
                      " dropped");
  }
  const std::string me = Database::Ensure().GetString(Database::Key::USER_ID);
  if (me.empty() || fUID == tUID || (me != fUID && me != tUID)) {
    return Debug::Log("GameplayHUDManager -> ShowAudioCallNotification -> a request from " + fUID + " to " + tUID +
                      " that is not ours, dropped");
  }
  audioCallState_ = AudioCallState::Requested;
  callerID_ = fUID;
  calleeID_ = tUID;
  const bool calling = me == fUID;
  if (audioCallNotificationController) {
    audioCallNotificationController->DisplayAudioNotification(
        calling ? "Calling Opponent" : "Incoming Audio Call From Your Opponent", !calling, calling ? "" : fUID);
  }
  if (SoundManager::reference) {
    SoundManager::reference->PlaySFX(calling ? ClipSFXUI::VideoCallOutgoing : ClipSFXUI::VideoCallIncoming);
  }
  ToggleAudioButtons(false);
  ToggleVideoButtons(false);
}

void GameplayHUDManager::ShowAudioCallAcceptNotification(const std::string& fUID, const std::string& tUID,
                                                         bool didAccept) {
  if (!CallsAllowed("ShowAudioCallAcceptNotification")) return;
  if (audioCallState_ != AudioCallState::Requested || fUID != calleeID_ || tUID != callerID_) {
    return Debug::Log("GameplayHUDManager -> ShowAudioCallAcceptNotification -> an answer of " + fUID + " to " + tUID +
                      " for no pending call, dropped");
  }
  StopRing();
  const bool calling = Database::Ensure().GetString(Database::Key::USER_ID) == tUID;
  if (!didAccept) {
    audioCallState_ = AudioCallState::Idle;
    if (calling && audioCallNotificationController) {
      audioCallNotificationController->DisplayAudioNotification("Opponent Rejected Audio Call", false, "");
    }
    ToggleAudioButtons(true);
    ToggleVideoButtons(true);
    return;
  }
  audioCallState_ = AudioCallState::Accepted;
  if (calling && audioCallNotificationController) {
    audioCallNotificationController->DisplayAudioNotification("Starting Audio Call", false, "");
  }
}

void GameplayHUDManager::JoinAudioCall(const std::string& channel) {
  // Without an accepted answer the answer's own drop has said why.
  if (audioCallState_ != AudioCallState::Accepted) return;
  if (channel.empty()) {
    // Nothing to join: the call never starts, and the buttons come back.
    Debug::Log("GameplayHUDManager -> JoinAudioCall -> an accepted call without a game id");
    return AudioCallEnded();
  }
  audioCallState_ = AudioCallState::InCall;
  if (voiceCall) voiceCall->JoinChannelPass(channel);
}

void GameplayHUDManager::EndAudioCall(bool matchOver) {
  if (matchOver) callsOver_ = true;
  if (audioCallState_ == AudioCallState::Requested) StopRing();
  // A question left unanswered goes, and so does any call news once the match is over.
  if (audioCallNotificationController && (matchOver || audioCallNotificationController->buttonsRequired)) {
    audioCallNotificationController->CloseNotification();
  }
  if (voiceCall) {
    voiceCall->LeaveChannelOnServerResponse();
  } else {
    AudioCallEnded();
  }
}

void GameplayHUDManager::AudioCallEnded() {
  audioCallState_ = AudioCallState::Idle;
  callerID_.clear();
  calleeID_.clear();
  const GameManager* match = GameManager::reference;
  const bool playing = !callsOver_ && match && match->currState == ManagerState::GAMEPLAY &&
                       videoCallState_ == VideoCallState::Idle;
  ToggleAudioButtons(playing);
  ToggleVideoButtons(playing);
}

void GameplayHUDManager::ToggleAudioButtons(bool doShow) {
  if (on2PUIController) on2PUIController->ToggleAudioCallButtons(doShow);
}


// ---- leaving ----

void GameplayHUDManager::LeaveGameButton() {
  // The same call serves offline matches too, despite its name.
  if (GameManager::reference) GameManager::reference->LeaveOnlineGame();
}

void GameplayHUDManager::LoadScene() { LoadScene(kMainMenuScene); }

void GameplayHUDManager::LoadScene(int sceneIndex) { engine().sceneManager().LoadScene(sceneIndex); }

}  // namespace qp
