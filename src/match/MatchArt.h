#pragma once
// The pictures of the gameplay screen, drawn by our own code: the six die faces and the rolling die
// (white, tinted per colour by the image), a token picture and a die holder per colour, the picture of a
// player who has none, the result's star and sad face, and the safe squares' star. Drawn once per engine and shared by every
// match.

#include <array>
#include <memory>
#include <string>

#include "engine/Texture.h"
#include "match/PlayerSettings.h"

namespace qp {

class Engine;

struct MatchArt {
  std::array<std::shared_ptr<Sprite>, 6> diceFaces;
  std::shared_ptr<Sprite> diceReady;  // the die without pips
  std::shared_ptr<Sprite> rollingDice;
  std::shared_ptr<Sprite> avatar;  // a player's picture until theirs has been downloaded
  std::shared_ptr<Sprite> winEmblem, loseEmblem;  // the result panel's star and sad face
  std::shared_ptr<Sprite> safeStar;  // the star of a safe square: dark with a light rim, on clear
  std::array<std::shared_ptr<Sprite>, 4> tokens;       // by PlayerColor
  std::array<std::shared_ptr<Sprite>, 4> diceHolders;  // by PlayerColor

  static const MatchArt& For(Engine& engine);
  static MatchArt Draw();
};

// The picture of a colour code ("R", "B", "G", "Y") among four; null for any other code.
std::shared_ptr<Sprite> SpriteForCode(const std::string& code, const std::shared_ptr<Sprite>& red,
                                      const std::shared_ptr<Sprite>& blue, const std::shared_ptr<Sprite>& green,
                                      const std::shared_ptr<Sprite>& yellow);

}  // namespace qp
