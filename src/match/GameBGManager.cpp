#include "match/GameBGManager.h"

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/MeshRenderer.h"
#include "engine/SingleInstance.h"

namespace qp {

InstanceField<GameBGManager> GameBGManager::reference;

void GameBGManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  engine().DontDestroyOnLoad(gameObject());
  // A choice stored in an earlier run counts from the start, not only once the page has been opened.
  PlayerPrefs& prefs = engine().prefs();
  if (prefs.HasKey(playerPrefsKey)) {
    const int stored = prefs.GetInt(playerPrefsKey);
    // gameBGs has to be filled before this runs: with an empty list any stored index is refused
    // and selectedIndex stays as it was.
    if (stored >= 0 && stored < static_cast<int>(gameBGs.size())) selectedIndex = stored;
  }
}

void GameBGManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

void GameBGManager::SelectBackground(int index) {
  if (index < 0 || index >= static_cast<int>(gameBGs.size())) return;
  selectedIndex = index;
  engine().prefs().SetInt(playerPrefsKey, index);
  engine().prefs().Save();
}

void GameBGManager::SpawnBackground() {
  Debug::Log("Spawing Background " + std::to_string(selectedIndex));
  if (selectedIndex < 0 || selectedIndex >= static_cast<int>(gameBGs.size())) return;
  const BackdropTemplate& look = gameBGs[static_cast<std::size_t>(selectedIndex)];
  GameObject* backdrop = GameObject::Create("Backdrop");
  backdrop->transform()->SetRotation(Quaternion::identity());
  // The component takes its own copy of the template, so later changes to gameBGs don't reach this
  // match's backdrop.
  backdrop->AddComponent<Backdrop>(look);
  backdrop->transform()->SetPosition(Vector3::zero());
  // The table the board lies on, and the sky behind it.
  GameObject* tableObject = GameObject::Create("Table", backdrop->transform());
  // Slightly below the board's ground at height 0, so the two surfaces don't coincide.
  tableObject->transform()->localPosition = {0, -0.2f, 0};
  auto* table = tableObject->AddComponent<MeshRenderer>();
  table->shape = MeshRenderer::Shape::Tile;
  table->size = {60, 0.01f, 60};
  table->color = look.bottom;
  table->sortingOrder = -10;
  if (Camera* camera = Camera::main()) camera->backgroundColor = look.top;
}

}  // namespace qp
