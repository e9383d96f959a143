// Routines and delayed calls under the manual clock.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/MonoBehaviour.h"
#include "support/TestEngine.h"

namespace qp {
namespace {

// Drives coroutines and named delayed calls on a single component while the test decides how far
// time moves. The fixture builds an engine and a host; tests start routines or schedule calls on
// the host, step frames, and check counters, recorded steps or the engine's log. A routine runs
// inside StartCoroutine up to its first wait and continues from later frames, so counts start from
// that immediate run. Routine lambdas sit in named locals because their captures stay in the
// closure, which must exist whenever the routine resumes.
class Host : public MonoBehaviour {
 public:
  std::shared_ptr<int> calls = std::make_shared<int>(0);  // outlives the component
  Host() {
    RegisterInvokable("Count", [this] { ++*calls; });
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  test::TestEngine t;
  // Must be declared after t: members are initialised in declaration order, and the object can be
  // created only once there is an engine.
  Host* host = GameObject::Create("Host")->AddComponent<Host>();
};

// The frame (1-based) on which a WaitForSeconds started before the first frame resumes.
struct WaitCase {
  const char* name;
  double dt;
  double seconds;
  long long expectedFrame;
  friend void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }
};

class WaitForSecondsTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitForSecondsTest, ResumesOnTheFirstFrameAtOrAfterItsTime) {
  const WaitCase c = GetParam();
  long long resumedAt = -1;
  auto wait = [&]() -> Routine {
    co_await WaitForSeconds(c.seconds);
    resumedAt = t->time().frameCount;
  };
  host->StartCoroutine("wait", wait());
  // The cap turns a wait that never resumes into a failed comparison with -1 instead of an endless
  // loop.
  for (int i = 0; i < 200 && resumedAt < 0; ++i) t.Frame(c.dt);
  EXPECT_EQ(resumedAt, c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, WaitForSecondsTest,
                         ::testing::Values(WaitCase{"ExactlyOnAFrame", 1.0 / 30, 0.3, 9},
                                           WaitCase{"TenthsOvershoot", 0.1, 0.3, 3},
                                           WaitCase{"QuartersOvershoot", 0.25, 0.3, 2},
                                           WaitCase{"OneLongFrame", 1.0, 0.3, 1},
                                           WaitCase{"BetweenTwoFrames", 1.0 / 60, 0.51, 31},
                                           WaitCase{"ZeroWaitsForTheNextFrame", 0.1, 0.0, 1}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndNestedRoutinesContinueTheCaller) {
  std::vector<std::string> steps;
  auto inner = [&](std::string tag) -> Routine {
    steps.push_back(tag + " begins");
    co_await WaitForSeconds(0.2);
    steps.push_back(tag + " ends");
  };
  auto outer = [&]() -> Routine {
    steps.push_back("outer begins");
    co_await inner("first");
    co_await inner("second");
    steps.push_back("outer ends");
  };
  host->StartCoroutine("outer", outer());
  EXPECT_EQ(steps, (std::vector<std::string>{"outer begins", "first begins"}));
  EXPECT_TRUE(host->IsRunningCoroutine("outer"));
  t.RunFor(0.2, 0.1);
  // Two steps of 0.1 s end the first wait, and the caller goes on within that same frame, so
  // "second begins" is already there. The second wait counts from this moment and ends at 0.4 s.
  EXPECT_EQ(steps, (std::vector<std::string>{"outer begins", "first begins", "first ends", "second begins"}));
  t.RunFor(0.2, 0.1);
  EXPECT_EQ(steps.back(), "outer ends");
  EXPECT_FALSE(host->IsRunningCoroutine("outer"));
}

TEST_F(RoutineTest, StopCoroutineByNameStopsOnlyThatRoutineWithItsNestedOnes) {
  int a = 0, b = 0, nested = 0;
  auto tick = [](int& n) -> Routine {
    while (true) {
      ++n;
      co_await NextFrame();
    }
  };
  auto outer = [&]() -> Routine { co_await tick(nested); };
  host->StartCoroutine("a", tick(a));
  host->StartCoroutine("b", tick(b));
  host->StartCoroutine("outer", outer());
  host->StopCoroutine("a");
  host->StopCoroutine("outer");
  t.Frame();
  t.Frame();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(nested, 1);
  // One run at the start plus two frames make 3, while the stopped routines keep the 1 from their
  // start.
  EXPECT_EQ(b, 3);
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
  int after = 0;
  auto self = [&]() -> Routine {
    // Called while the body is still in its first run inside StartCoroutine, so the name must
    // already be known by then. The body carries on to its next wait, where it ends.
    host->StopCoroutine("self");
    co_await NextFrame();
    ++after;
  };
  host->StartCoroutine("self", self());
  t.Frame();
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(host->IsRunningCoroutine("self"));
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwnerAndLocalsAreReleased) {
  auto token = std::make_shared<int>(7);
  std::weak_ptr<int> watch = token;
  int resumed = 0;
  auto hold = [&](std::shared_ptr<int> held) -> Routine {
    co_await WaitForSeconds(1);
    resumed += *held;
  };
  // Moving the token into a by-value parameter leaves the coroutine frame as its sole owner, so
  // watch expires exactly when that frame is destroyed.
  host->StartCoroutine("hold", hold(std::move(token)));
  t->Destroy(host->gameObject());
  t.Frame();
  EXPECT_TRUE(watch.expired()) << "the routine's frame is destroyed with its owner";
  // Passes the moment at which the one-second wait would have resumed, to show that nothing is
  // left to run.
  t.RunFor(2);
  EXPECT_EQ(resumed, 0);
}

TEST_F(RoutineTest, RefsReadNullInsideRoutinesAndDelayedCallsOfOtherObjects) {
  GameObject* target = GameObject::Create("Target");
  Ref<GameObject> seenByRoutine = target;
  bool routineSawNull = false;
  auto watch = [&]() -> Routine {
    co_await WaitForSeconds(0.5);
    routineSawNull = !seenByRoutine;
  };
  host->StartCoroutine("watch", watch());
  bool callSawNull = false;
  // The call holds its own copy of the Ref, whereas the routine reads the local one; both must
  // turn null once the target is gone. The host owns both and survives, so they still run at 0.5
  // s.
  host->RegisterInvokable("Check", [&, ref = Ref<GameObject>(target)] { callSawNull = ref == nullptr; });
  host->Invoke("Check", 0.5);
  t->Destroy(target);
  t.RunFor(0.6);
  EXPECT_TRUE(routineSawNull);
  EXPECT_TRUE(callSawNull);
}

TEST_F(RoutineTest, WaitUntilWaitWhileAndEndOfFrame) {
  bool flag = false;
  std::vector<std::string> order;
  auto until = [&]() -> Routine {
    co_await WaitUntil([&] { return flag; });
    order.push_back("until");
  };
  auto whileRoutine = [&]() -> Routine {
    co_await WaitWhile([&] { return !flag; });
    order.push_back("while");
  };
  auto endOfFrame = [&]() -> Routine {
    co_await EndOfFrame();
    order.push_back("end of frame " + std::to_string(t->time().frameCount));
  };
  host->StartCoroutine(until());
  host->StartCoroutine(whileRoutine());
  t.Frame();
  EXPECT_TRUE(order.empty());
  host->StartCoroutine(endOfFrame());
  flag = true;
  t.Frame();
  // The two condition waits resume in the order they were started, and the end-of-frame wait
  // follows them in the same frame, the second.
  EXPECT_EQ(order, (std::vector<std::string>{"until", "while", "end of frame 2"}));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  host->gameObject()->SetActive(false);
  int ran = 0;
  auto r = [&]() -> Routine {
    ++ran;
    co_return;
  };
  host->StartCoroutine("r", r());
  // Calling r() only creates the routine; its body needs StartCoroutine to run, so a refusal
  // leaves ran at 0.
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(t.log().Contains("Coroutine couldn't be started because the game object 'Host' is inactive!"));
}

TEST_F(RoutineTest, ExceptionStopsTheRoutineChainWithOneLogLine) {
  int after = 0;
  auto thrower = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("boom");
  };
  auto outer = [&]() -> Routine {
    co_await thrower();
    ++after;
  };
  host->StartCoroutine("outer", outer());
  t.Frame();
  t.Frame();
  // The exception passes through the awaiting outer routine as well, so the code after its
  // co_await is not reached. It does not escape from t.Frame() either.
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(t.log().Contains("boom"));
  EXPECT_FALSE(host->IsRunningCoroutine("outer"));
}

TEST_F(RoutineTest, DelayedCallsRunOnceWhenDueAndCanBeCancelled) {
  host->Invoke("Count", 0.3);
  EXPECT_TRUE(host->IsInvoking("Count"));
  t.RunFor(0.2, 0.1);
  EXPECT_EQ(*host->calls, 0);
  t.RunFor(0.1, 0.1);
  EXPECT_EQ(*host->calls, 1);
  EXPECT_FALSE(host->IsInvoking("Count"));

  host->Invoke("Count", 0.1);
  host->CancelInvoke("Count");
  t.RunFor(0.3);
  EXPECT_EQ(*host->calls, 1);

  host->InvokeRepeating("Count", 0.1, 0.1);
  t.RunFor(0.5, 0.1);
  // The repeating call fires at 0.1, 0.2, 0.3, 0.4 and 0.5 s, adding 5 to the 1 already counted.
  EXPECT_EQ(*host->calls, 6);
  host->CancelInvoke();
  EXPECT_FALSE(host->IsInvoking());
}

TEST_F(RoutineTest, DelayedCallsRunWhileDisabledOrInactiveButNotAfterDestroy) {
  host->Invoke("Count", 0.1);
  host->set_enabled(false);
  host->gameObject()->SetActive(false);
  t.RunFor(0.2);
  EXPECT_EQ(*host->calls, 1);

  host->Invoke("Count", 0.1);
  // Shares the counter before the host is destroyed, since host must not be dereferenced
  // afterwards.
  auto calls = host->calls;
  t->Destroy(host->gameObject());
  t.RunFor(0.3);
  EXPECT_EQ(*calls, 1);
}

TEST_F(RoutineTest, InvokingAnUnknownNameIsReported) {
  host->Invoke("Nope", 0.1);
  // No frame has run yet: the name is looked up when Invoke is called, not when the call falls
  // due, and nothing is scheduled.
  EXPECT_FALSE(host->IsInvoking("Nope"));
  EXPECT_TRUE(t.log().Contains("no operation named \"Nope\""));
}

}  // namespace
}  // namespace qp
