#pragma once
// quillop-sim --mode onmulti: online matches between 2 or 4 devices in one process, against a game
// server. Each device is the whole game (App: its own engine on a manual clock, data folder, local
// store, credentials and Socket.IO connection). It signs in as a new guest from the login scene's guest
// button, opens the PLAY ONLINE menu, chooses the player count and a colour and presses play, exactly
// as a player would; the devices meet at a public table of the server and play to the result with
// simulated humans pressing the die and the tokens; then each goes back to the menu for the next match.
//
// The trace is the offline trace with the member "device" (the seat's user ID) at the end of every
// line, and a board line after every move a device has seen land:
//
//   {"ev":"board","tokens":{"R0":"SpawnR0","R1":"Ring05",...},"device":"12"}
//
// so that the k-th board line of every device of a match can be compared. The runner compares them
// itself: a match whose devices saw different boards fails the run.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/sim/SimOptions.h"
#include "app/sim/TraceWriter.h"

namespace qp {
class Engine;
}

namespace qp::sim {

class OnlineSimRunner {
 public:
  OnlineSimRunner(SimOptions options, std::ostream& out);
  ~OnlineSimRunner();
  OnlineSimRunner(const OnlineSimRunner&) = delete;
  OnlineSimRunner& operator=(const OnlineSimRunner&) = delete;

  // The devices made and started; false, with the reason, when one cannot be.
  bool Boot(std::string* error);
  // One match, from the menus to every device's result; false, with the reason, when it did not end
  // in time or the devices' boards differed.
  bool PlayMatch(std::string* error);
  // The parts of a match, for tests that act on a device meanwhile: the start (the devices go back to
  // the menu and look for a table), one frame of every device, frames until `done` holds (false, with
  // the reason, when the match time-out passes first), whether every device has its result.
  void BeginMatch();
  void Step();
  // One frame of one device and its player's actions, without pacing (benchmarks).
  void StepDevice(std::size_t device);
  bool RunUntil(const std::function<bool()>& done, std::string* error);
  bool MatchOver() const;

  std::size_t deviceCount() const { return devices_.size(); }
  Engine& engine(std::size_t device);
  const TraceWriter& trace(std::size_t device) const;
  // The device has its match on the board and no result yet.
  bool InMatch(std::size_t device) const;
  // Boot, every match and the summary line; the exit status.
  int Run(std::ostream& err);

  int matchesPlayed() const { return played_; }
  // The board lines of every device in the last match, device by device.
  std::vector<std::vector<std::string>> LastBoards() const;
  // The user IDs of the devices, in device order.
  std::vector<std::string> UserIds() const;
  // The last lines each device logged, for a failure message.
  std::string RecentLogs() const;

 private:
  struct Device;
  void Drive(Device& device);
  void Screenshot(Device& device, const std::string& moment);
  bool BoardsAgree(std::string* error) const;

  SimOptions options_;
  double realStart_ = 0;
  double gameStart_ = 0;
  std::ostream& out_;
  std::vector<std::unique_ptr<Device>> devices_;
  int played_ = 0;
};

}  // namespace qp::sim
