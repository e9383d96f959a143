/*
 * Start launches a coroutine that asks for missing permissions with fixed waits in between, then
 * loads the login scene through SceneTransfer.
 */
#include "shell/AutoPreloader.h"

#include "engine/Engine.h"
#include "platform/device/Permissions.h"
#include "shell/SceneManagement.h"

namespace qp {

void AutoPreloader::Start() { StartCoroutine("StartUp", StartUp()); }

void AutoPreloader::SceneTransfer() { engine().sceneManager().LoadScene(kLoginScene); }

Routine AutoPreloader::StartUp() {
  engine().screen().SetSleepTimeout(Screen::NeverSleep);
  co_await EndOfFrame();
  Permissions* permissions = engine().services().Get<Permissions>();
  // Without a Permissions service the requests are skipped, but the waits and the scene change
  // still happen.
  if (permissions && !permissions->HasUserAuthorizedPermission(kRecordAudio)) permissions->RequestUserPermission(kRecordAudio);
  co_await WaitForSeconds(1);
  if (permissions && !permissions->HasUserAuthorizedPermission(kCamera)) permissions->RequestUserPermission(kCamera);
  co_await WaitForSeconds(2);
  SceneTransfer();
}

}  // namespace qp
