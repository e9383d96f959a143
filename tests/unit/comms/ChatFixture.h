#pragma once
// An online match with its chat, on a test engine: the online match fixture with the shell (sounds,
// popups, loading overlay) and the game-server client's display target wired as the app wires it. The
// local player "42" (Asha) is seat one; the chat panel and the seats are pressed as a player would.

#include <string>

#include "comms/ChatPanelController.h"
#include "match/GameplayHUDManager.h"
#include "unit/match/OnlineFixture.h"

namespace qp::test {

class ChatFixture : public OnlineFixture {
 protected:
  static constexpr const char* kPanel = "OverlayCanvas/ChatPanel/Card/";
  static constexpr const char* kTwo = "GameplayCanvas/On2P/";
  static constexpr const char* kFour = "GameplayCanvas/OnMultiP/";

  ChatFixture();

  // The match of two or four seats (OnlineFixture) started and its handshake done: the seats shown.
  void TwoSeats();
  void FourSeats();
  ChatPanelController& chat() const { return *GameplayHUDManager::reference->chatController; }
  // Taps a control and runs one frame; false (with the reason logged by the test) when it cannot.
  bool Press(const std::string& path);
  // Taps the local seat's chat button and waits for the panel to slide in.
  void OpenChat(const std::string& seat);
  // A "res_chat" from `userId`.
  void Says(const std::string& userId, const std::string& message, const std::string& code = "-1");
  bool PanelShown() const;
  // The seconds of a clip up to its last sound.
  static double Sounding(const AudioClip& clip);
};

}  // namespace qp::test
