#pragma once
// Everything the gameplay screen shows around the board: the seat panels with the die at the mover's
// seat, the result panel, the player card, the waiting and connection-lost panels, and the way back to
// the menu; online also the online seat panels, the connection and leave banners, and the chat: the
// chat panel, and the bubbles of texts, emojis and voice messages at the seats. One per gameplay scene.
//
// Voice calls, in two-player online matches only: the call's banner on a request and an answer, the
// seats' call buttons, and the voice call itself (QuillopVoice). A call goes idle -> requested ->
// (rejected: idle) or accepted -> in call -> idle; a request while a call is under way, an answer that
// is not for the pending request and a join without an accepted answer are dropped with one line.

#include <memory>
#include <string>
#include <vector>

#include "comms/AudioCallNotificationController.h"
#include "comms/ChatPanelController.h"
#include "comms/QuillopVoice.h"
#include "comms/VideoCallNotificationController.h"
#include "comms/VideoCallUnlockPanelController.h"
#include "comms/VideoChat.h"
#include "comms/VideoChatUI.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/RectTransform.h"
#include "engine/SingleInstance.h"
#include "engine/Texture.h"
#include "engine/ui/Text.h"
#include "match/GameOverPanelController.h"
#include "match/MatchTypes.h"
#include "match/NotificationBanner.h"
#include "match/OffMultiPPanelController.h"
#include "match/OffTwoPPanelController.h"
#include "match/OnMultiPPanelController.h"
#include "match/OnTwoPPanelController.h"
#include "match/PlayerDetailsPanelController.h"
#include "match/PlayerSettings.h"

namespace qp {

class GameplayHUDManager : public MonoBehaviour {
 public:
  static InstanceField<GameplayHUDManager> reference;
  static constexpr double kRollNoticeSeconds = 1.6;

  Ref<OffTwoPPanelController> off2PUIController;
  Ref<OffMultiPPanelController> offMultiPUIController;
  Ref<OnTwoPPanelController> on2PUIController;
  Ref<OnMultiPPanelController> onMultiPUIController;
  Ref<ConnectionNotificationController> connectionNotificationController;
  Ref<LeaveNotificationPanel> leaveNotificationController;
  Ref<PlayerDetailsPanelController> playerDetailsController;
  Ref<ChatPanelController> chatController;
  Ref<AudioCallNotificationController> audioCallNotificationController;
  Ref<QuillopVoice> voiceCall;
  Ref<VideoCallUnlockPanelController> videoUnlockController;
  Ref<VideoCallNotificationController> videoNotificationController;
  Ref<VideoChat> videoChat;
  Ref<VideoChatUI> videoChatUI;
  Ref<GameObject> waitingToStartPanel, connectionLostPanel;
  Ref<RectTransform> diceHolder;
  // A short line at the mover's seat saying why a roll moved nothing; it goes by itself.
  Ref<GameObject> rollNotice;
  Ref<Text> rollNoticeText;
  std::shared_ptr<Sprite> redTokenSprite, blueTokenSprite, greenTokenSprite, yellowTokenSprite;
  std::vector<std::shared_ptr<Sprite>> emojiSprites;  // by emoji ID
  Ref<GameOverPanelController> goPanelController;
  GameMode currMode = GameMode::PvM;
  bool isTwoPlayer = true;

  GameplayHUDManager();

  // "R", "B", "G", "Y" for the four colours; empty for anything else.
  static std::string GetColorID(PlayerColor color);
  std::shared_ptr<Sprite> GetTokenSprite(const std::string& code) const;
  std::shared_ptr<Sprite> GetTokenSprite(PlayerColor color) const;
  PlayerColor GetOppositePlayerColor(PlayerColor pColor) const;

  void DisplayOffline2PData(const std::string& p1Name, const std::string& p2Name, const std::string& p1Color,
                            const std::string& p2Color);
  void DisplayOfflineMultiPData(const std::vector<std::string>& playerNames, const std::vector<std::string>& playerColors);
  void DisplayPvM2PData(const std::string& p1Name, const std::string& p2Name, PlayerColor pColor);
  void DisplayPvM4PData(const std::string& p1Name, const std::string& p2Name, const std::string& p3Name,
                        const std::string& p4Name, PlayerColor pColor);

  void DisplayOnline2PData(const std::string& p1Name, const std::string& p2Name, const std::string& p1Color,
                           const std::string& p2Color, const std::string& myColor, const std::string& p1UserID,
                           const std::string& p2UserID, const std::string& p1Coins, const std::string& p2Coins,
                           const std::string& p1XP, const std::string& p2XP);
  void DisplayOnlineMultiPData(const std::vector<std::string>& playerNames, const std::vector<std::string>& playerColors,
                               const std::string& myColor, const std::vector<std::string>& playerIDs,
                               const std::vector<std::string>& playerCoins, const std::vector<std::string>& playerXPs);

  void UpdateOffline2PData(const std::string& pColor);
  void UpdatePvM2PData(const std::string& pColor) { UpdateOffline2PData(pColor); }
  void UpdateOfflineMultiPDisplay(const std::string& pColor);
  void UpdatePvM4PDisplay(const std::string& pColor) { UpdateOfflineMultiPDisplay(pColor); }
  void UpdateOnline2PData(const std::string& pColor);
  void UpdateOnlineMultiPDisplay(const std::string& pColor);
  void UpdateOnline2PAutoTurn(int turnsLeft, const std::string& pColor);
  void UpdateOnlineMultiPAutoTurn(int turnsLeft, const std::string& pColor);
  void UpdateOnlineMultiPLeaveDisplay(const std::string& pColor);
  void ShowIndicatorArrow();
  void HideIndicatorArrow();

  void ShowWaitingToStartPanel();
  void HideWaitingToStartPanel();
  void ShowConnectionLostPanel();
  void ShowConnectionNotifications(const std::string& notification);
  void ShowPlayerLeaveNotifications(const std::string& notification);
  void ShowGameOver2P(const std::string& headerString, const std::string& bodyString, bool didWin);
  void ShowGameOver4P(const std::string& headerString, const std::vector<std::string>& playerNames, bool didWin);
  void ShowGameOverOnline(const std::string& headerString, const std::vector<std::string>& playerNames,
                          const std::vector<std::string>& coinValues, bool didWin);
  void ShowDiceVerdict(const std::string& text, bool ok);
  // Shows `text` over the seat panel where the die is now, for a moment (kRollNoticeSeconds of game time).
  void ShowRollNotice(const std::string& text);
  // A line under the offline result (empty: none).
  void ShowResultNote(const std::string& text);
  void ShowPlayerDetailsPanel(const std::string& pID, const std::string& pName, const std::string& pCoins,
                              const std::string& pXP, const std::string& pPicURL);

  // Chat, routed to the chat panel and the seat panel in use. An emoji ID without a picture is dropped
  // with one line.
  void ShowChatPanel();
  void ShowChatMessage(const std::string& uID, const std::string& msgString);
  void ShowChatMessage(const std::string& uID, int emojiIndex);
  void DownloadChatAudio(const std::string& uID, const std::string& audioURL);
  void ShowChatAudio(const std::string& uID);
  void PlayAudioChat();

  // Voice calls. fUID is the caller on a request and the callee on an answer; tUID the other one.
  void ShowAudioCallNotification(const std::string& fUID, const std::string& tUID);
  void ShowAudioCallAcceptNotification(const std::string& fUID, const std::string& tUID, bool didAccept);
  // The accepted answer's echo: the voice channel named `channel` is joined.
  void JoinAudioCall(const std::string& channel);
  // The hang-up's echo, the match's end, a leave: the call ends on this device, without a word to the
  // other one; a request still ringing goes too. Once the match is over (`matchOver`) no call starts
  // again and the call buttons stay hidden.
  void EndAudioCall(bool matchOver = false);
  // The call is over here: the call buttons come back while the match is still being played.
  void AudioCallEnded();
  void ToggleAudioButtons(bool doShow);
  void ToggleVideoButtons(bool doShow);

  enum class AudioCallState { Idle, Requested, Accepted, InCall };
  AudioCallState audioCallState() const { return audioCallState_; }
  // Video calls: the unlock offer, the banner of the request and of the answer (the caller's and the
  // called player's texts and rings), the video areas of the call screen, the call itself.
  void ShowVideoCallUnlockPanel();
  void ShowVideoCallNotification(const std::string& fUID, const std::string& tUID);
  void ShowVideoCallAcceptNotification(const std::string& fUID, const std::string& tUID, bool didAccept);
  void CloseVideoNotification();
  void ShowVideoStreamDisplay();
  void HideVideoStreamDisplay();
  void StartCall(const std::string& password);
  // Ends this device's video call, if there is one, without a word to anyone (the match flow's end).
  void ResetVideoCall();
  // The video call is over here (or never started): the call buttons come back while the match is
  // being played.
  void VideoCallEnded();

  enum class VideoCallState { Idle, Requested, Accepted };
  VideoCallState videoCallState() const { return videoCallState_; }

  void LeaveGameButton();
  // Back to the main menu.
  void LoadScene();
  void LoadScene(int sceneIndex);

  // Moves the die into a seat's die place and tints it for the colour code.
  void PositionDice(RectTransform* parentTransform, const std::string& cID);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool CallsAllowed(const char* operation) const;
  void StopRing();
  AudioCallState audioCallState_ = AudioCallState::Idle;
  VideoCallState videoCallState_ = VideoCallState::Idle;
  std::string videoCallerID_, videoCalleeID_;
  bool callsOver_ = false;
  std::string callerID_, calleeID_;
};

}  // namespace qp
