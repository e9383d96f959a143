#include "engine/SceneManager.h"

#include "engine/Engine.h"

namespace qp {

void SceneManager::Register(SceneDefinition scene) {
  // A build index registered again replaces the earlier definition, so FindByIndex has at most one
  // match. Names are not checked, and FindByName returns the first.
  std::erase_if(scenes_, [&](const SceneDefinition& s) { return s.buildIndex == scene.buildIndex; });
  scenes_.push_back(std::move(scene));
}

const SceneDefinition* SceneManager::FindByIndex(int buildIndex) const {
  for (const auto& s : scenes_) {
    if (s.buildIndex == buildIndex) return &s;
  }
  return nullptr;
}

const SceneDefinition* SceneManager::FindByName(std::string_view name) const {
  for (const auto& s : scenes_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool SceneManager::LoadScene(int buildIndex) {
  const SceneDefinition* scene = FindByIndex(buildIndex);
  if (!scene) {
    engine_.console().LogError("SceneManager -> LoadScene -> no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  pending_ = scene->buildIndex;
  return true;
}

bool SceneManager::LoadScene(std::string_view name) {
  const SceneDefinition* scene = FindByName(name);
  if (!scene) {
    engine_.console().LogError("SceneManager -> LoadScene -> no scene named \"" + std::string(name) + "\"");
    return false;
  }
  pending_ = scene->buildIndex;
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  const SceneDefinition* scene = FindByIndex(buildIndex);
  if (!scene) {
    engine_.console().LogError("SceneManager -> LoadSceneAsync -> no scene with build index " + std::to_string(buildIndex));
    return nullptr;
  }
  async_ = AsyncLoad{scene->buildIndex, std::make_shared<AsyncOperation>()};
  return async_->operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  const SceneDefinition* scene = FindByName(name);
  if (!scene) {
    engine_.console().LogError("SceneManager -> LoadSceneAsync -> no scene named \"" + std::string(name) + "\"");
    return nullptr;
  }
  async_ = AsyncLoad{scene->buildIndex, std::make_shared<AsyncOperation>()};
  return async_->operation;
}

bool SceneManager::EndOfFrame() {
  if (pending_) {
    const SceneDefinition* scene = FindByIndex(*pending_);
    pending_.reset();
    if (scene) {
      Activate(*scene);
      return true;
    }
  }
  if (!async_) return false;
  const SceneDefinition* scene = FindByIndex(async_->buildIndex);
  if (!scene) {
    async_.reset();
    return false;
  }
  AsyncOperation& op = *async_->operation;
  const auto& steps = scene->preparationSteps;
  if (op.stepsDone_ < steps.size()) {
    steps[op.stepsDone_](engine_);
    ++op.stepsDone_;
    op.progress_ = 0.9f * static_cast<float>(op.stepsDone_) / static_cast<float>(steps.size() + 1);
    return false;
  }
  if (op.progress_ < 0.9f) {
    // Loaded: from the next frame on it may activate.
    op.progress_ = 0.9f;
    return false;
  }
  if (!op.allowSceneActivation) return false;
  auto operation = std::move(async_->operation);
  async_.reset();
  Activate(*scene);
  operation->progress_ = 1.0f;
  operation->done_ = true;
  return true;
}

void SceneManager::Activate(const SceneDefinition& scene) {
  engine_.DestroySceneObjects();
  active_ = {scene.buildIndex, scene.name};
  if (scene.build) scene.build(engine_);
  if (sceneLoaded) sceneLoaded(active_);
}

}  // namespace qp
