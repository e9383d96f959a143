#pragma once
// The one random source of a match: the die and the computer's choices draw from it, so a seed replays
// a whole match. Forced die values (a testing aid of the simulator) are used first, in order; after
// them the seeded die rolls again.
//
// The source is a service of the engine; the first component to need one creates it from the system's
// entropy when nobody has provided a seeded one.

#include <cstdint>
#include <deque>
#include <random>

namespace qp {

class Engine;

class MatchRandom {
 public:
  explicit MatchRandom(std::uint64_t seed) : generator_(seed) {}

  static MatchRandom& For(Engine& engine);

  // Uniform in [0, n); 0 for n <= 1.
  int Below(int n);
  // The next die value: a forced one while any are left, else uniform 1 to 6.
  int RollDie();
  void ForceDice(const std::vector<int>& values) { forced_.insert(forced_.end(), values.begin(), values.end()); }
  std::size_t forcedLeft() const { return forced_.size(); }

 private:
  std::mt19937_64 generator_;
  std::deque<int> forced_;
};

}  // namespace qp
