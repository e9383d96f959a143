// The order in which the engine calls components, as Engine.h writes it down, seen by a probe.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/MonoBehaviour.h"
#include "support/TestEngine.h"

namespace qp {
namespace {

using Log = std::vector<std::string>;

// Records callbacks in one log and compares it with the exact order expected while the engine is
// stepped by hand. A probe appends its tag and the callback's name, such as "p.Awake", from inside
// the callback, so entries of several probes interleave in call order. Tests add probes, advance
// time with t.Frame() or t.RunFor(), and often clear the log so that a comparison covers one
// phase. On active objects, Awake, OnEnable and OnDisable are logged as soon as the test's call
// causes them, while Start, Update and a requested destruction need a frame.
class Probe : public MonoBehaviour {
 public:
  Probe(Log& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  std::function<void(Probe&)> onUpdate;

 protected:
  void Awake() override { log_.push_back(tag_ + ".Awake"); }
  void OnEnable() override { log_.push_back(tag_ + ".OnEnable"); }
  void Start() override { log_.push_back(tag_ + ".Start"); }
  void Update() override {
    log_.push_back(tag_ + ".Update");
    // Runs after the entry is logged, so whatever the callback causes comes after "a.Update" in
    // the log.
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { log_.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { log_.push_back(tag_ + ".OnDestroy"); }

 private:
  Log& log_;
  std::string tag_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  Log log;  // outlives the engine, whose shutdown still reports to it
  test::TestEngine t;
};

TEST_F(LifecycleTest, AwakeAndOnEnableAtAddStartBeforeFirstUpdateDestroyAtEndOfFrame) {
  GameObject* go = GameObject::Create("Probe");
  go->AddComponent<Probe>(log, "p");
  EXPECT_EQ(log, (Log{"p.Awake", "p.OnEnable"}));

  t.Frame();
  t.Frame();
  EXPECT_EQ(log, (Log{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.Update"}));

  log.clear();
  Ref<GameObject> ref = go;
  t->Destroy(go);
  EXPECT_TRUE(ref) << "destroy is deferred to the end of the frame";
  EXPECT_TRUE(log.empty());
  t.Frame();
  EXPECT_EQ(log, (Log{"p.OnDisable", "p.OnDestroy"})) << "no Update once its destruction is asked for";
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsOnTheNextFrame) {
  GameObject* host = GameObject::Create("Host");
  auto* first = host->AddComponent<Probe>(log, "a");
  first->onUpdate = [&](Probe& self) {
    self.gameObject()->AddComponent<Probe>(log, "b");
    // Without this the second frame would add another b. It stands last because the assignment
    // destroys the closure that is running.
    self.onUpdate = nullptr;
  };
  t.Frame();
  EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake", "b.OnEnable"}));
  log.clear();
  t.Frame();
  // Pending Starts come ahead of the whole round of Updates: b starts before a updates, not just
  // before its own Update.
  EXPECT_EQ(log, (Log{"b.Start", "a.Update", "b.Update"}));
}

TEST_F(LifecycleTest, DeactivatingDisablesTheSubtreeAndPausesRoutines) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", parent->transform());
  auto* probe = child->AddComponent<Probe>(log, "c");
  int ticks = 0;
  // The routine reaches ticks through this closure, whose captures are not copied into the
  // coroutine frame, so the lambda needs a name that lives as long as the routine is resumed.
  auto counter = [&]() -> Routine {
    while (true) {
      ++ticks;
      co_await NextFrame();
    }
  };
  probe->StartCoroutine("count", counter());
  t.Frame();
  // StartCoroutine runs the body to its first wait, giving 1, and the frame resumes it once,
  // giving 2.
  ASSERT_EQ(ticks, 2);

  log.clear();
  parent->SetActive(false);
  EXPECT_EQ(log, (Log{"c.OnDisable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  t.Frame();
  t.Frame();
  EXPECT_EQ(ticks, 2) << "routines of an inactive object wait";
  EXPECT_EQ(log, (Log{"c.OnDisable"})) << "no Update while inactive";

  // Reactivation brings OnEnable but no second Awake or Start. The two missed frames are not made
  // up: one frame takes ticks from 2 to 3.
  parent->SetActive(true);
  t.Frame();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(log, (Log{"c.OnDisable", "c.OnEnable", "c.Update"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectAwakesWhenActivatedAndDisabledComponentDoesNotUpdate) {
  GameObject* go = GameObject::Create("Sleeper");
  go->SetActive(false);
  auto* probe = go->AddComponent<Probe>(log, "s");
  t.Frame();
  EXPECT_TRUE(log.empty());
  go->SetActive(true);
  EXPECT_EQ(log, (Log{"s.Awake", "s.OnEnable"}));
  // Disabled before its first frame, the probe is awake but not started, so its Start is still
  // owed when it is enabled again.
  probe->set_enabled(false);
  t.Frame();
  EXPECT_EQ(log, (Log{"s.Awake", "s.OnEnable", "s.OnDisable"})) << "Start waits until it is enabled";
  probe->set_enabled(true);
  t.Frame();
  EXPECT_EQ(log, (Log{"s.Awake", "s.OnEnable", "s.OnDisable", "s.OnEnable", "s.Start", "s.Update"}));
}

TEST_F(LifecycleTest, ChildrenAreDestroyedBeforeTheirParent) {
  GameObject* parent = GameObject::Create("Parent");
  parent->AddComponent<Probe>(log, "parent");
  GameObject* child = GameObject::Create("Child", parent->transform());
  child->AddComponent<Probe>(log, "child");
  Ref<GameObject> childRef = child;
  log.clear();
  t->Destroy(parent);
  t.Frame();
  // The request holds back the parent's own Start and Update but not the child's, which still runs
  // this frame before both are torn down.
  EXPECT_EQ(log, (Log{"child.Start", "child.Update", "child.OnDisable", "child.OnDestroy", "parent.OnDisable",
                      "parent.OnDestroy"}));
  EXPECT_FALSE(childRef);
  EXPECT_EQ(t->Find("Parent/Child"), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
  GameObject* go = GameObject::Create("Holder");
  auto* a = go->AddComponent<Probe>(log, "a");
  go->AddComponent<Probe>(log, "b");
  Ref<Probe> aRef = a;
  t->Destroy(a);
  t.Frame();
  EXPECT_FALSE(aRef);
  ASSERT_NE(t->Find("Holder"), nullptr);
  // Drops b's Start and first Update together with the entries of a's destruction, leaving one
  // ordinary frame to compare.
  log.clear();
  t.Frame();
  EXPECT_EQ(log, (Log{"b.Update"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForItsTime) {
  GameObject* go = GameObject::Create("Later");
  Ref<GameObject> ref = go;
  t->Destroy(go, 0.5);
  t.RunFor(0.4);
  EXPECT_TRUE(ref);
  t.RunFor(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, FindFollowsPathsAndSkipsInactiveObjects) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* menu = GameObject::Create("Menu", canvas->transform());
  GameObject* play = GameObject::Create("Play", menu->transform());
  EXPECT_EQ(t->Find("Canvas/Menu/Play"), play);
  EXPECT_EQ(play->path(), "Canvas/Menu/Play");
  EXPECT_EQ(t->Find("Canvas/Menu/Quit"), nullptr);
  // Play itself stays switched on; an inactive Menu above it on the path is enough to hide it.
  menu->SetActive(false);
  EXPECT_EQ(t->Find("Canvas/Menu/Play"), nullptr);
}

TEST_F(LifecycleTest, EngineShutdownDestroysEverythingWithOnDestroy) {
  GameObject* go = GameObject::Create("Keeper");
  go->AddComponent<Probe>(log, "k");
  t->DontDestroyOnLoad(go);
  log.clear();
  t.Shutdown();
  // Being kept across loads does not exempt an object from shutdown. No frame has run, so the
  // probe is torn down without a Start.
  EXPECT_EQ(log, (Log{"k.OnDisable", "k.OnDestroy"}));
  EXPECT_EQ(Engine::Current(), nullptr);
}

}  // namespace
}  // namespace qp
