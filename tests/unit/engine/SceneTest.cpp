// Scene loads, the single-instance rule of the managers and objects kept across loads.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "support/TestEngine.h"

namespace qp {
namespace {

class Manager : public MonoBehaviour {
 public:
  static InstanceField<Manager> reference;
  int awakeWork = 0;

 protected:
  void Awake() override {
    // A duplicate leaves here, before it could be kept across loads or counted in awakeWork.
    if (!ClaimSingleInstance(reference, this)) return;
    engine().DontDestroyOnLoad(gameObject());
    ++awakeWork;
  }
  // Also runs for duplicates, so this is passed along: the field must keep pointing to the first
  // instance when another one goes.
  void OnDestroy() override { ReleaseSingleInstance(reference, this); }
};
InstanceField<Manager> Manager::reference;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto [index, name] : {std::pair{0, "StartUp"}, {1, "Login"}, {2, "MainMenu"}}) {
      // The builder runs at load time, after this loop has ended, so it carries its own string,
      // from which "Login" gives "LoginRoot".
      t->sceneManager().Register({index, name, [name = std::string(name)](Engine&) {
                                    GameObject::Create(name + "Root");
                                    GameObject::Create("Manager")->AddComponent<Manager>();
                                  }, {}});
    }
    t->sceneManager().Register({3, "Gameplay", [](Engine&) { GameObject::Create("Board"); },
                                {[this](Engine&) { ++prepared; }, [this](Engine&) { ++prepared; }}});
  }
  test::TestEngine t;
  int prepared = 0;
};

TEST_F(SceneTest, FirstManagerWinsAndSurvivesLoadsDuplicatesDestroyThemselvesAndTheFieldClears) {
  ASSERT_TRUE(t->sceneManager().LoadScene(0));
  t.Frame();
  Manager* first = Manager::reference;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(t->sceneManager().GetActiveScene().name, "StartUp");
  EXPECT_NE(t->Find("StartUpRoot"), nullptr);

  ASSERT_TRUE(t->sceneManager().LoadScene("Login"));
  EXPECT_NE(t->Find("StartUpRoot"), nullptr) << "the load happens at the end of the frame";
  t.Frame();
  // The load comes at the end of the previous frame; this one lets a destruction requested during
  // that load take place.
  t.Frame();
  EXPECT_EQ(t->sceneManager().GetActiveScene().buildIndex, 1);
  EXPECT_EQ(t->Find("StartUpRoot"), nullptr);
  EXPECT_NE(t->Find("LoginRoot"), nullptr);
  EXPECT_EQ(Manager::reference, first) << "the kept instance stays, the scene's duplicate went";
  EXPECT_EQ(first->awakeWork, 1);
  int managers = 0;
  for (GameObject* root : t->RootObjects()) managers += root->name() == "Manager";
  EXPECT_EQ(managers, 1);

  t->Destroy(first->gameObject());
  t.Frame();
  EXPECT_EQ(Manager::reference, nullptr);
}

// A panel that hides itself as it starts is never drawn shown: the frame that activates a scene draws
// nothing, the next one draws the scene with its components started.
TEST_F(SceneTest, ANewSceneIsFirstDrawnAfterItsComponentsHaveStarted) {
  struct HidesOnStart : MonoBehaviour {
    void Start() override { gameObject()->SetActive(false); }
  };
  struct Recorder : Renderer {
    std::vector<bool> panelShown;  // per drawn frame
    void Render(Engine& e) override {
      GameObject* panel = e.Find("Panel");
      panelShown.push_back(panel != nullptr);
    }
    bool Screenshot(const std::filesystem::path&, int) override { return false; }
  } recorder;
  t->sceneManager().Register({4, "Panels", [](Engine&) { GameObject::Create("Panel")->AddComponent<HidesOnStart>(); }, {}});
  t->SetRenderer(&recorder);
  t.Frame();
  ASSERT_EQ(recorder.panelShown.size(), 1u);
  t->sceneManager().LoadScene("Panels");
  t.Frame();
  EXPECT_EQ(recorder.panelShown.size(), 1u) << "the frame that activated the scene drew nothing";
  t.Frame();
  t.Frame();
  EXPECT_EQ(recorder.panelShown, (std::vector<bool>{false, false, false}));
  auto op = t->sceneManager().LoadSceneAsync("Panels");
  while (!op->isDone()) t.Frame();
  const std::size_t drawn = recorder.panelShown.size();
  t.Frame();
  EXPECT_EQ(recorder.panelShown.size(), drawn + 1);
  EXPECT_FALSE(recorder.panelShown.back()) << "an asynchronous load too";
  t->SetRenderer(nullptr);
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithALogLine) {
  EXPECT_FALSE(t->sceneManager().LoadScene(9));
  EXPECT_FALSE(t->sceneManager().LoadScene("Nowhere"));
  EXPECT_EQ(t->sceneManager().LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_TRUE(t.log().Contains("no scene named \"Nowhere\""));
  EXPECT_TRUE(t.log().Contains("no scene with build index 9"));
}

TEST_F(SceneTest, AsyncLoadPreparesStepByStepAndHoldsAtNinetyPercentUntilAllowed) {
  t->sceneManager().LoadScene(2);
  t.Frame();
  Manager* kept = Manager::reference;

  auto op = t->sceneManager().LoadSceneAsync("Gameplay");
  ASSERT_NE(op, nullptr);
  // Set before any frame runs, or the scene could activate as soon as its preparation is finished.
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 6; ++i) {
    t.Frame();
    progress.push_back(op->progress());
  }
  EXPECT_EQ(prepared, 2);
  EXPECT_LT(progress[0], progress[1]);
  for (float p : progress) EXPECT_LE(p, 0.9f);
  // Two steps need fewer than six frames, so the spare ones show progress resting at 0.9 rather
  // than passing through it.
  EXPECT_FLOAT_EQ(progress.back(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(t->Find("MainMenuRoot"), nullptr) << "nothing changes before activation";

  op->allowSceneActivation = true;
  t.Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(t->sceneManager().GetActiveScene().name, "Gameplay");
  EXPECT_NE(t->Find("Board"), nullptr);
  EXPECT_EQ(t->Find("MainMenuRoot"), nullptr);
  EXPECT_EQ(Manager::reference, kept);
}

TEST_F(SceneTest, RoutineCanAwaitAnAsyncLoad) {
  t->sceneManager().LoadScene(0);
  t.Frame();
  bool loaded = false;
  auto wait = [&]() -> Routine {
    co_await Await(t->sceneManager().LoadSceneAsync(3));
    loaded = t->sceneManager().GetActiveScene().buildIndex == 3;
  };
  // The Manager is kept across loads, so its routine survives the switch; one owned by an object
  // of the old scene would end with it.
  Manager::reference->StartCoroutine("load", wait());
  t.RunFor(0.5);
  EXPECT_TRUE(loaded);
}

TEST(SeveralEngines, EachHasItsOwnManagersAndAFrameMakesItsEngineCurrent) {
  test::TestEngine one;
  Manager* first = GameObject::Create("Manager")->AddComponent<Manager>();
  test::TestEngine two;
  EXPECT_EQ(Engine::Current(), &two.engine()) << "a new engine is current";
  EXPECT_EQ(Manager::reference, nullptr) << "the new engine has no manager yet";
  Manager* second = GameObject::Create("Manager")->AddComponent<Manager>();
  EXPECT_EQ(Manager::reference, second);
  EXPECT_EQ(second->awakeWork, 1) << "not taken for a duplicate of the other engine's";

  Manager* seen = nullptr;
  one->sceneManager().Register({7, "Probe", [&](Engine&) { seen = Manager::reference; }, {}});
  one->sceneManager().LoadScene(7);
  one.Frame();
  EXPECT_EQ(seen, first) << "during its frame the first engine is current";
  EXPECT_EQ(Engine::Current(), &two.engine()) << "and the one before comes back after it";
  {
    CurrentEngineScope scope(one.engine());
    EXPECT_EQ(Manager::reference, first);
  }
  EXPECT_EQ(Manager::reference, second);
  two.Shutdown();
  EXPECT_EQ(Engine::Current(), &one.engine());
  EXPECT_EQ(Manager::reference, first);
}

}  // namespace
}  // namespace qp
