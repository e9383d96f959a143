#pragma once
// Players of running two-player matches on a reference server, for the call tests: each a guest
// account with its own game-server connection (our Socket.IO client), seated in pairs at public
// tables whose matches are started. Its connections stay open while the object lives, so the
// matches keep running; Poll() (or any wait here) advances them.
//
//   auto players = SeatedPlayers::Start(server, 2, &error);   // two matches: 0-1 and 2-3
//   std::string address = players->AcceptedVideoCall(0, 1, &error);

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/webrtc/CallTypes.h"
#include "support/ReferenceServer.h"

namespace qp::test {

class SeatedPlayers {
 public:
  struct Player {
    webrtc::SignalingCredentials credentials;  // user id, session id, token
    std::string gameId;
  };

  // `matches` matches of two players each; null, with the reason, when the server does not seat them.
  static std::unique_ptr<SeatedPlayers> Start(const ReferenceServer& server, int matches, std::string* error);
  ~SeatedPlayers();

  const Player& operator[](std::size_t i) const { return players_[i]; }
  std::string signalingUrl() const;

  // Player `caller` asks `callee` (its opponent) for a video call and `callee` accepts; the call's
  // address ("password"), or "" with the reason.
  std::string AcceptedVideoCall(std::size_t caller, std::size_t callee, std::string* error);
  // The player leaves its match (which then ends for both).
  void Leave(std::size_t player);
  void Poll();

 private:
  struct Connection;
  explicit SeatedPlayers(std::string url);
  bool WaitFor(const std::function<bool()>& done, std::string* error, const std::string& what);

  std::string url_;
  std::vector<Player> players_;
  std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace qp::test
