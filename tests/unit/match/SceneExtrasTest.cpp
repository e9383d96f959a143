// Around the board: the camera's two views, the projection the select buttons rely on, the backdrop
// choice, the single-touch switch and the first-time tutorial.

#include <gtest/gtest.h>

#include "MatchFixture.h"
#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "match/CameraManager.h"
#include "match/GameBGManager.h"
#include "match/MultiTouch.h"
#include "match/TutorialManager.h"

namespace qp {
namespace {

using test::MatchFixture;

class SceneExtrasTest : public MatchFixture {};

TEST_F(SceneExtrasTest, TheCameraButtonTurnsToTheOrbitViewAndBackAtItsSpeed) {
  StartPvM(2, PlayerColor::Red);
  CameraManager& camera = *CameraManager::reference;
  EXPECT_EQ(camera.currentMode, CameraMode::FIXED);
  EXPECT_FLOAT_EQ(camera.x, 0);
  EXPECT_FLOAT_EQ(camera.y, 80);
  EXPECT_FLOAT_EQ(camera.cachedY, 50) << "the orbit pitch read from the starting rotation";
  EXPECT_FALSE(camera.acceptInput);
  const Vector3 fixedPosition = camera.transform()->position();
  EXPECT_NEAR(Vector3::Distance(fixedPosition, Vector3::zero()), camera.distance, 1e-3);
  const float fixedDistance = camera.distance;

  std::string why;
  t.Frame(0.01);
  ASSERT_TRUE(t->eventSystem().Press("GameplayCanvas/TopBar/CameraButton", &why)) << why;
  EXPECT_FLOAT_EQ(camera.y, 80 - 2.5f) << "250 degrees per second of the frame";
  t.Frame(0.01);
  EXPECT_FLOAT_EQ(camera.y, 80 - 5.0f);
  EXPECT_FALSE(camera.acceptInput) << "no input while turning";
  t.RunFor(0.2, 0.01);
  EXPECT_EQ(camera.currentMode, CameraMode::ORBIT);
  EXPECT_FLOAT_EQ(camera.y, 50);
  EXPECT_TRUE(camera.acceptInput);
  EXPECT_FALSE(camera.IsAnimating());
  EXPECT_GT(camera.distance, fixedDistance) << "the tilted view stands further back to frame the board";

  ASSERT_TRUE(t->eventSystem().Press("GameplayCanvas/TopBar/CameraButton", &why)) << why;
  t.RunFor(0.2, 0.01);
  EXPECT_EQ(camera.currentMode, CameraMode::FIXED);
  EXPECT_FLOAT_EQ(camera.y, 80);
  EXPECT_NEAR(Vector3::Distance(camera.transform()->position(), fixedPosition), 0, 1e-3)
      << "two presses return the camera to where it was";
}

// Every view, and every step of the turn between them, has the whole board inside the camera's frame,
// and the frame inside the canvas between the seat panels.
TEST_F(SceneExtrasTest, EveryViewFramesTheWholeBoard) {
  StartPvM(4, PlayerColor::Green);
  CameraManager& camera = *CameraManager::reference;
  Camera* view = Camera::main();
  const Rect frame = camera.frame;
  ASSERT_GT(frame.width, 0);
  EXPECT_TRUE(frame.x >= 0 && frame.xMax() <= Canvas::kWidth && frame.y >= 0 && frame.yMax() <= Canvas::kHeight);
  const float h = camera.boardHalfSize;
  auto inside = [&] {
    float widest = 0;
    for (float x : {-h, h}) {
      for (float z : {-h, h}) {
        const Vector3 p = view->WorldToCanvasPoint({x, 0, z});
        if (!frame.Contains({p.x, p.y})) return -1.0f;
        widest = std::max(widest, std::fabs(p.x - Canvas::kWidth / 2));
      }
    }
    return widest;
  };
  EXPECT_GT(inside(), frame.width / 2 - 2) << "the view from above fills the frame's width";
  std::string why;
  for (int press = 0; press < 2; ++press) {
    ASSERT_TRUE(t->eventSystem().Press("GameplayCanvas/TopBar/CameraButton", &why)) << why;
    for (int i = 0; i < 20; ++i) {
      t.Frame(0.01);
      EXPECT_GE(inside(), 0) << "press " << press << ", frame " << i;
    }
  }
}

// A round trip: a node's world position is projected to the canvas, and the ray through that
// canvas point is cut with the plane at height 0. The hit must land on the node again, which works
// because these nodes lie at that height.
TEST_F(SceneExtrasTest, ATouchOnTheScreenFindsTheSquareDrawnThere) {
  StartPvM(2, PlayerColor::Red);
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  for (bool orthographic : {false, true}) {
    camera->orthographic = orthographic;
    camera->orthographicSize = 9;
    for (const char* name : {"Ring00", "Ring26", "EndR", "SpawnY3"}) {
      SCOPED_TRACE(std::string(name) + (orthographic ? " orthographic" : " perspective"));
      const Vector3 world = NodeNamed(name)->transform()->position();
      const Vector3 canvas = camera->WorldToCanvasPoint(world);
      Vector3 hit;
      ASSERT_TRUE(camera->CanvasPointToRay({canvas.x, canvas.y}).IntersectHorizontalPlane(0, hit));
      EXPECT_NEAR(Vector3::Distance(hit, world), 0, 1e-3);
    }
  }
}

TEST_F(SceneExtrasTest, TheChosenBackdropIsStoredAndCreatedForTheMatch) {
  StartPvM(2, PlayerColor::Red);
  GameBGManager& backdrops = *GameBGManager::reference;
  const int count = static_cast<int>(backdrops.gameBGs.size());
  // Two backdrops are the least this test can use: with one, the last index would be 0, the same
  // as the starting choice, and storing it would prove nothing.
  ASSERT_GE(count, 2);
  // The count itself is one past the last index, the smallest index that is too large.
  backdrops.SelectBackground(count);
  EXPECT_EQ(backdrops.selectedIndex, 0);
  EXPECT_FALSE(t->prefs().HasKey("SelectedBackground")) << "an index without a backdrop is ignored";
  backdrops.SelectBackground(count - 1);
  EXPECT_EQ(t->prefs().GetInt("SelectedBackground"), count - 1);

  // The first match was set up before the choice changed, so a second one is set up to see the
  // chosen backdrop created.
  match().SetGameData(GameMode::PvM, 2, PlayerColor::Red);
  ASSERT_TRUE(t->RunUntil([&] { return match().GetCurrentState() == ManagerState::GAMEPLAY; }, 5));
  EXPECT_TRUE(t.log().Contains("Spawing Background " + std::to_string(count - 1)));
  GameObject* backdrop = t->Find("Backdrop");
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->GetComponent<Backdrop>()->look.name, backdrops.gameBGs.back().name);
  EXPECT_EQ(backdrop->transform()->position(), Vector3::zero());

  // A later run starts from the stored choice.
  t.Restart();
  // The restart replaces the match objects, so the manager is looked up again through its static
  // reference. The earlier local reference must not be used from here on, while the count is a
  // plain copy.
  BuildMatchObjects(t.engine());
  EXPECT_EQ(GameBGManager::reference->selectedIndex, count - 1);
}

TEST_F(SceneExtrasTest, TheGameplaySceneTurnsMultiTouchOff) {
  // Checked before the scene starts, so the change below can be put down to the scene.
  EXPECT_TRUE(t->input().multiTouchEnabled);
  StartPvM(2, PlayerColor::Red);
  EXPECT_FALSE(t->input().multiTouchEnabled);
  // A second finger is ignored while the first is down.
  t->input().QueuePointer({PointerEvent::Kind::Down, 3, {100, 100}});
  // Both fingers go down within the same frame. The first in the queue, finger 3, is the one that
  // is kept.
  t->input().QueuePointer({PointerEvent::Kind::Down, 4, {900, 900}});
  t.Frame();
  EXPECT_EQ(t->input().touchCount(), 1);
  EXPECT_EQ(t->input().GetTouch(0).fingerId, 3);
}

class TutorialTest : public MatchFixture {
 protected:
  // Removes the stored progress, so a test starts like a first launch unless it writes the key
  // itself before the scene starts.
  TutorialTest() { t->prefs().DeleteKey("QP_tutCompleted"); }
  void StartScene() {
    RegisterGameplayScene(t.engine(), std::make_shared<const BoardDefinition>(test::ClassicBoard()));
    t->sceneManager().LoadScene(kGameplaySceneIndex);
    t.Frame();
  }
  // A page counts as shown when its path can be found in the scene, so the result has one flag for
  // each of the three pages, in order.
  std::vector<bool> PagesShown() {
    std::vector<bool> shown;
    for (int i = 0; i < 3; ++i) shown.push_back(t->Find("OverlayCanvas/Tutorial/Page" + std::to_string(i)) != nullptr);
    return shown;
  }
};

TEST_F(TutorialTest, AFirstLaunchShowsThePagesInTurnAndNeverAgain) {
  StartScene();
  // The default of -1 tells a stored 0 from a missing key: starting the scene must itself record
  // the tutorial as begun.
  EXPECT_EQ(t->prefs().GetInt("QP_tutCompleted", -1), 0);
  EXPECT_EQ(PagesShown(), (std::vector<bool>{false, false, false}));
  t.RunFor(2.0);
  EXPECT_EQ(PagesShown(), (std::vector<bool>{false, false, false})) << "2.1 s after the start";
  // Together with the check before it, this places the first page's appearance between 2.1 and 2.3
  // seconds after the start.
  t.RunFor(0.2);
  EXPECT_EQ(PagesShown(), (std::vector<bool>{true, false, false}));
  // Pressing Next on page 0 must give {false, true, false}, and on page 2 nothing is left to show.
  // Comparing the whole list also catches two pages shown at once.
  for (int page = 0; page < 3; ++page) {
    std::string why;
    ASSERT_TRUE(t->eventSystem().Press("OverlayCanvas/Tutorial/Page" + std::to_string(page) + "/Card/Next", &why)) << why;
    std::vector<bool> expected(3, false);
    if (page < 2) expected[static_cast<std::size_t>(page + 1)] = true;
    EXPECT_EQ(PagesShown(), expected);
  }
  EXPECT_EQ(t->prefs().GetInt("QP_tutCompleted"), 1);
  t.Restart();
  StartScene();
  // Longer than the delay of the first page, so a tutorial that wrongly started again would be
  // visible by now.
  t.RunFor(3);
  EXPECT_EQ(PagesShown(), (std::vector<bool>{false, false, false}));
}

TEST_F(TutorialTest, AnUnfinishedTutorialShowsAgainAndSkipEndsIt) {
  // A stored 0 means begun but not completed, and must act like a missing key. It has to be
  // written before the scene starts.
  t->prefs().SetInt("QP_tutCompleted", 0);
  StartScene();
  t.RunFor(2.2);
  ASSERT_EQ(PagesShown(), (std::vector<bool>{true, false, false}));
  std::string why;
  ASSERT_TRUE(t->eventSystem().Press("OverlayCanvas/Tutorial/Page0/Card/Skip", &why)) << why;
  EXPECT_EQ(PagesShown(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(t->prefs().GetInt("QP_tutCompleted"), 1);
}

}  // namespace
}  // namespace qp
