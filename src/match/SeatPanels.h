#pragma once
// What every seat panel of the gameplay screen does alike, offline or online, with two seats or four:
// find the seat that shows a colour (its die place; its turn arrow becomes the current one), switch
// the turn arrows, blink the mover's name, pick the die holder of a colour, and place the seats of a
// three- or four-player match around the board by colour. The panels keep their own fields and these
// work on them, so a panel holds only what is its own (the online seats' rings, dots and pictures).
//
// A seat is any record with the members `pColor`, `diceParent` and `indicatorArrow`: the multi-seat
// panels' records (`InfoHolder`, `InfoHolderOnline`) are seats as they are, and a two-seat panel
// makes a `TurnMarks` for each of its seats from its seat colours `p1Color` and `p2Color`.

#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Texture.h"
#include "match/MatchArt.h"

namespace qp::seats {

struct TurnMarks {
  std::string pColor;  // the colour code shown at the seat
  Ref<RectTransform> diceParent;
  Ref<GameObject> indicatorArrow;
};

// The position in `seats` of the first seat that shows `color`; -1 when none does.
template <class Seats>
int IndexOf(const Seats& seats, const std::string& color) {
  int i = 0;
  for (const auto& seat : seats) {
    if (seat.pColor == color) return i;
    ++i;
  }
  return -1;
}

// The die place of the first seat that shows `color`, whose arrow becomes `currentArrow`; null, with
// `currentArrow` left as it was, when no seat shows it.
template <class Seats>
RectTransform* DiceParentOf(const Seats& seats, const std::string& color, Ref<GameObject>& currentArrow) {
  for (const auto& seat : seats) {
    if (seat.pColor != color) continue;
    currentArrow = seat.indicatorArrow;
    return seat.diceParent.get();
  }
  return nullptr;
}

inline void SetShown(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// Hides the arrow of every seat.
template <class Seats>
void HideArrows(const Seats& seats) {
  for (const auto& seat : seats) SetShown(seat.indicatorArrow, false);
}

// Hides the arrow of every seat, then shows `current`.
template <class Seats>
void ShowOnlyArrow(const Seats& seats, const Ref<GameObject>& current) {
  HideArrows(seats);
  SetShown(current, true);
}

// The two seats' name animators: clears their "Idle" and "Blink" triggers, then the first seat's name
// blinks and the second's idles when `firstMoves`, the reverse otherwise. Either may be missing.
void BlinkNames(Animator* first, Animator* second, bool firstMoves);

// The same for every seat of a multi-seat panel (records with a `nameText`): the name of the seat that
// shows `color` blinks, every other one idles.
template <class Seats>
void BlinkMover(const Seats& seats, const std::string& color) {
  for (const auto& seat : seats) {
    Animator* a = seat.nameText ? seat.nameText->template GetComponent<Animator>() : nullptr;
    if (!a) continue;
    a->ResetTrigger("Idle");
    a->ResetTrigger("Blink");
    a->SetTrigger(seat.pColor == color ? "Blink" : "Idle");
  }
}

// The die holder for a colour code from a panel's `dhRed`, `dhBlue`, `dhGreen`, `dhYellow`; none for
// another code.
template <class Panel>
std::shared_ptr<Sprite> DiceHolderFor(const Panel& panel, const std::string& code) {
  return SpriteForCode(code, panel.dhRed, panel.dhBlue, panel.dhGreen, panel.dhYellow);
}

// The colour codes of the four places around the board, from `code` on in the seating order ("R" ->
// "R", "B", "Y", "G"); empty for anything but the four codes.
std::vector<std::string> ColorMapFrom(const std::string& code);

// Where each player sits: for each code of `colors` in order, the player's index in `colors` and the
// place whose `colorMap` entry it is. A code with no place is left out, so the list is in the players'
// order.
struct Placement {
  std::size_t player;
  std::size_t place;
};
std::vector<Placement> PlaceByColor(const std::vector<std::string>& colorMap, const std::vector<std::string>& colors);

}  // namespace qp::seats
