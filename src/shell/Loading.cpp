#include "shell/Loading.h"

#include "engine/Engine.h"
#include "engine/SingleInstance.h"

namespace qp {

InstanceField<Loading> Loading::Instance;

void Loading::Awake() {
  if (!ClaimSingleInstance(Instance, this)) return;
  engine().DontDestroyOnLoad(gameObject());
}

void Loading::OnDestroy() { ReleaseSingleInstance(Instance, this); }

void Loading::ShowLoading(const std::string& text) {
  if (message) message->text = text;
  ShowLoading();
}

void Loading::ShowLoading() {
  if (loadingObject) loadingObject->SetActive(true);
  // One turning at a time, so showing again never speeds it up.
  if (!IsRunningCoroutine("Turn")) StartCoroutine("Turn", Turn());
}

void Loading::HideLoading() {
  engine().console().Log("Hiding Loading");
  if (loadingObject) loadingObject->SetActive(false);
  StopCoroutine("Turn");
}

Routine Loading::Turn() {
  while (true) {
    // The delay counts in frames: 1.0 at a 0.02 s frame waits 0.02 s.
    co_await WaitForSeconds(animationDelay * time().deltaTime);
    if (loadingIcon) {
      // Scaling by the frame time makes each step small: a 0.02 s frame turns the icon by -2 about
      // Z.
      loadingIcon->transform()->localRotation =
          loadingIcon->transform()->localRotation * Quaternion::Euler(0, 0, -100.0f * static_cast<float>(time().deltaTime));
    }
  }
}

}  // namespace qp
