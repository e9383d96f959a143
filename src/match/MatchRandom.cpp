/*
 * Supplies the match's random numbers from one generator shared through the engine's services.
 */
#include "match/MatchRandom.h"

#include "engine/Engine.h"

namespace qp {

MatchRandom& MatchRandom::For(Engine& engine) {
  if (MatchRandom* source = engine.services().Get<MatchRandom>()) return *source;
  auto source = std::make_shared<MatchRandom>(std::random_device{}());
  engine.services().Provide<MatchRandom>(source);
  return *source;
}

int MatchRandom::Below(int n) {
  if (n <= 1) return 0;
  // Rejection keeps every value equally likely, and the same on every standard library.
  const auto range = static_cast<std::uint64_t>(n);
  // The limit is a multiple of n: for 6 it is 2^64 - 4, so only the top four values are drawn
  // again.
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
  std::uint64_t value;
  do {
    value = generator_();
  } while (value >= limit);
  return static_cast<int>(value % range);
}

int MatchRandom::RollDie() {
  // A forced value leaves the generator untouched.
  if (!forced_.empty()) {
    int value = forced_.front();
    forced_.pop_front();
    return value;
  }
  return 1 + Below(6);
}

}  // namespace qp
