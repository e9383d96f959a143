#pragma once
// The start-up scene: the long-lived shell objects (sound player, loading overlay, popups, scene
// changer), a splash screen and the AutoPreloader that moves on to the login scene.

namespace qp {

class Engine;

inline constexpr int kLoadingSortingOrder = 900;
inline constexpr int kPopupSortingOrder = 1000;

// The shell objects alone, each a single instance kept across scene loads.
void BuildShellObjects(Engine& engine);
// The whole start-up scene (build index 0).
void BuildStartUpScene(Engine& engine);

}  // namespace qp
