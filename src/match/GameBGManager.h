#pragma once
// Which backdrop the gameplay screen puts behind the board. The background page chooses it; the choice
// is kept in the stored preferences and the backdrop is created for every match. One for the whole run.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"

namespace qp {

// One backdrop: a vertical gradient with a faint pattern, drawn behind the board.
struct BackdropTemplate {
  std::string name;
  Color top;
  Color bottom;
  Color pattern;
};

// The backdrop of the current match, as a renderer finds it in the scene.
class Backdrop : public Component {
 public:
  explicit Backdrop(BackdropTemplate chosen) : look(std::move(chosen)) {}
  BackdropTemplate look;
};

class GameBGManager : public MonoBehaviour {
 public:
  static InstanceField<GameBGManager> reference;
  static constexpr const char* playerPrefsKey = "SelectedBackground";

  std::vector<BackdropTemplate> gameBGs;  // in the order of the background page's options
  int selectedIndex = 0;

  void SelectBackground(int index);
  void SpawnBackground();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace qp
