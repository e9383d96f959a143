#include "match/SeatPanels.h"

#include "match/PlayerSettings.h"

namespace qp::seats {

void BlinkNames(Animator* first, Animator* second, bool firstMoves) {
  for (Animator* a : {first, second}) {
    if (!a) continue;
    a->ResetTrigger("Idle");
    a->ResetTrigger("Blink");
  }
  if (first) first->SetTrigger(firstMoves ? "Blink" : "Idle");
  if (second) second->SetTrigger(firstMoves ? "Idle" : "Blink");
}

std::vector<std::string> ColorMapFrom(const std::string& code) {
  std::vector<std::string> map;
  const auto first = ParseColorCode(code);
  if (!first) return map;
  for (PlayerColor c : SeatingOrderFrom(*first)) map.push_back(ColorCode(c));
  return map;
}

std::vector<Placement> PlaceByColor(const std::vector<std::string>& colorMap, const std::vector<std::string>& colors) {
  std::vector<Placement> out;
  for (std::size_t player = 0; player < colors.size(); ++player) {
    for (std::size_t place = 0; place < colorMap.size(); ++place) {
      if (colorMap[place] == colors[player]) out.push_back({player, place});
    }
  }
  return out;
}

}  // namespace qp::seats
