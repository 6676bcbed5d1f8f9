/*
 * Pins down when coroutine tasks resume, who ends them and where their errors go. A Scheduler
 * supplies frame time, a TaskScope owns the running tasks, and destroying or restarting through
 * the scope destroys the suspended coroutine with it. Time moves only when a test runs frames, so
 * the expected moments can be worked out as frame counts. Tests that involve the ScriptedServer
 * split the frame in two, to pump replies between moving the clock and dispatching.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform-headless/ScriptedServer.h"
#include "platform/log/Log.h"
#include "platform/task/TaskScope.h"

namespace pv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Tests declare this before their TaskScope, so the scope is destroyed first, while the scheduler
// and log it was given still exist.
struct Clock {
  Scheduler scheduler;
  Log log;
  MemoryLogSink sink;
  Clock() { sink.attach(log); }
  void run(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame instead of cutting off: 1.99 s is 119.4 frames
    // and runs 119, and 2.0 s runs 120 even if the division lands slightly below.
    const auto frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) scheduler.runFrame(kFrame);
  }
};

// The label is taken by value because the coroutine uses it after the caller's argument is gone.
// The references and the pointer are not copied, so their targets must outlive the task.
Task<> recordAfter(double seconds, std::vector<std::string>& out, std::string label, const Scheduler& s,
                   std::vector<double>* times = nullptr) {
  co_await wait(seconds);
  out.push_back(std::move(label));
  if (times) times->push_back(s.now());
}

TEST(Tasks, WaitsResumeInTheFrameTheirTimeComes) {
  Clock c;
  TaskScope scope(c.scheduler, c.log);
  std::vector<std::string> order;
  std::vector<double> times;
  scope.start(recordAfter(2.0, order, "two", c.scheduler, &times));
  scope.start(recordAfter(0.5, order, "half", c.scheduler, &times));
  // After 119 frames the clock stands near 1.983, so only the half-second task has run. One more
  // frame makes 120 and reaches 2.0.
  c.run(1.99);
  EXPECT_EQ(order, std::vector<std::string>{"half"});
  c.run(1.0 / 60.0);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_NEAR(times[1], 2.0, 1e-9);  // frame 120, not 121
  EXPECT_EQ(scope.size(), 0u);       // finished tasks are reaped
}

TEST(Tasks, ATaskRunsAtOnceUpToItsFirstSuspension) {
  Clock c;
  TaskScope scope(c.scheduler, c.log);
  int steps = 0;
  scope.start([](int& n) -> Task<> {
    ++n;
    co_await nextFrame();
    ++n;
  }(steps));
  // The first step has already run inside start, before any frame.
  EXPECT_EQ(steps, 1);
  c.scheduler.runFrame(kFrame);
  EXPECT_EQ(steps, 2);
}

TEST(Tasks, ATaskWhoseOwnerDiedNeverResumes) {
  Clock c;
  auto alive = std::make_shared<int>(0);
  {
    auto scope = std::make_unique<TaskScope>(c.scheduler, c.log);
    struct Owner {
      int value = 0;
    };
    auto owner = std::make_unique<Owner>();
    scope->start([](Owner* o, std::shared_ptr<int> flag) -> Task<> {
      co_await wait(1.0);
      o->value = 1;  // would write into freed memory if it ever ran
      *flag = 1;
    }(owner.get(), alive));
    // The task holds a raw pointer to the owner, so the scope has to go first. That destroys the
    // suspended coroutine, removes its timer and releases its copy of the shared pointer.
    scope.reset();  // the owner goes; its task with it
    owner.reset();
  }
  EXPECT_EQ(c.scheduler.pendingTimers(), 0u);
  c.run(2.0);
  EXPECT_EQ(*alive, 0);
  EXPECT_EQ(alive.use_count(), 1);  // the frame, and its copy of the pointer, were destroyed
}

TEST(Tasks, ARequestOfADeadOwnerIsCancelledAndNeverCallsBack) {
  Clock c;
  ScriptedServer server(c.scheduler);
  server.on("api/x").reply(200, "{}").delay(1.0);
  bool resumed = false;
  {
    TaskScope scope(c.scheduler, c.log);
    scope.start([](ScriptedServer& http, bool& flag) -> Task<> {
      Outcome outcome = co_await http.send(Request::form("http://h/api/x"));
      flag = true;
    }(server, resumed));
    // The send happened as soon as the task started, so there is a request in flight to cancel
    // when the scope closes.
    EXPECT_EQ(server.inFlight(), 1u);
  }
  EXPECT_EQ(server.inFlight(), 0u);
  // Two seconds of frames, twice the scripted delay, so a reply that was still going to be
  // delivered would have come.
  for (int i = 0; i < 120; ++i) {
    c.scheduler.beginFrame(kFrame);
    server.pump();
    c.scheduler.dispatch();
  }
  EXPECT_FALSE(resumed);
}

TEST(Tasks, AnErrorEndsOnlyItsTaskAndIsLogged) {
  Clock c;
  TaskScope scope(c.scheduler, c.log);
  std::vector<std::string> order;
  scope.start([](std::vector<std::string>& out) -> Task<> {
    out.push_back("before");
    co_await wait(0.1);
    // The throw comes after a suspension, so it surfaces during a frame and not inside start. The
    // scope logs it and drops this task, and the other one still finishes at 0.5.
    throw std::invalid_argument("not a whole number: \"abc\"");
    out.push_back("after");
  }(order));
  scope.start(recordAfter(0.5, order, "other", c.scheduler));
  c.run(1.0);
  EXPECT_EQ(order, (std::vector<std::string>{"before", "other"}));
  EXPECT_TRUE(c.sink.contains(LogLevel::Error, "not a whole number: \"abc\""));
  EXPECT_EQ(scope.size(), 0u);
}

Task<int> childValue(int v) {
  co_await wait(0.1);
  co_return v * 2;
}
Task<int> failingChild() {
  co_await nextFrame();
  throw std::runtime_error("child broke");
  co_return 0;
}

TEST(Tasks, ChildTasksReturnValuesAndPassErrorsUp) {
  Clock c;
  TaskScope scope(c.scheduler, c.log);
  int got = 0;
  bool caught = false;
  scope.start([](int& out, bool& flag) -> Task<> {
    // The child resumes after 0.1 s and hands back 21 * 2 = 42 to the waiting parent.
    out = co_await childValue(21);
    try {
      // The child's exception is rethrown here, at the await, so an ordinary catch handles it and
      // the parent goes on.
      co_await failingChild();
    } catch (const std::runtime_error&) {
      flag = true;
    }
  }(got, caught));
  c.run(0.5);
  EXPECT_EQ(got, 42);
  EXPECT_TRUE(caught);
}

TEST(Tasks, TheLatestLoadOfASlotWins) {
  Clock c;
  TaskScope scope(c.scheduler, c.log);
  std::vector<std::string> rows;
  scope.restart("squad", recordAfter(1.0, rows, "first", c.scheduler));
  c.run(0.5);
  // The first load was due at 1.0 and is cancelled at 0.5. The second starts its own full second
  // and adds its row at 1.5.
  scope.restart("squad", recordAfter(1.0, rows, "second", c.scheduler));
  EXPECT_TRUE(scope.running("squad"));
  c.run(2.0);
  EXPECT_EQ(rows, std::vector<std::string>{"second"});
  EXPECT_FALSE(scope.running("squad"));
}

TEST(Tasks, ATaskThatRestartsItsOwnSlotFinishesItsStepAndStops) {
  Clock c;
  TaskScope scope(c.scheduler, c.log);
  std::vector<std::string> rows;
  struct Loader {
    TaskScope& scope;
    std::vector<std::string>& rows;
    Scheduler& s;
    int generation = 0;
    Task<> load() {
      const int mine = ++generation;
      co_await wait(0.2);
      rows.push_back("loaded " + std::to_string(mine));
      // This restarts the slot that the running coroutine itself occupies. Its frame must stay
      // valid until it next suspends, so the following line still runs, and the wait after it is
      // where generation 1 ends. Generation 2 skips the restart and reaches its last line.
      if (mine == 1) scope.restart("list", load());  // a reply that asks for a reload
      rows.push_back("step done " + std::to_string(mine));
      co_await wait(0.2);
      rows.push_back("never " + std::to_string(mine));
    }
  } loader{scope, rows, c.scheduler};
  scope.restart("list", loader.load());
  c.run(0.3);
  c.run(1.0);
  // Loaded 1 comes at 0.2, loaded 2 at 0.4 and never 2 at 0.6; never 1 would also have been due at
  // 0.4.
  EXPECT_EQ(rows,
            (std::vector<std::string>{"loaded 1", "step done 1", "loaded 2", "step done 2", "never 2"}));
}

TEST(Tasks, DelayedCallsAndPerFrameCallbacks) {
  Clock c;
  TaskScope scope(c.scheduler, c.log);
  std::vector<double> calls;
  scope.after(2.0, [&] { calls.push_back(c.scheduler.now()); });
  int frames = 0;
  // The callback lives as long as the returned subscription, so the result has to be kept.
  // Resetting it below freezes the count at 120.
  auto subscription = c.scheduler.everyFrame([&](double dt) {
    EXPECT_DOUBLE_EQ(dt, kFrame);
    ++frames;
  });
  c.run(2.0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NEAR(calls[0], 2.0, 1e-9);
  EXPECT_EQ(frames, 120);
  subscription.reset();
  c.run(1.0);
  EXPECT_EQ(frames, 120);
}

TEST(Tasks, WorkAddedDuringAFrameRunsFromTheNextOne) {
  Clock c;
  TaskScope scope(c.scheduler, c.log);
  int zeroWaits = 0;
  int lateFrames = 0;
  Scheduler::Subscription late;
  auto first = c.scheduler.everyFrame([&](double) {
    // Registers a second callback from inside the first frame. It is not called in that same
    // frame, so its count is 0 after frame 1 and 1 after frame 2.
    if (c.scheduler.frameIndex() == 1) late = c.scheduler.everyFrame([&](double) { ++lateFrames; });
  });
  scope.start([](int& n) -> Task<> {
    // A wait of zero still suspends, so the increment happens in the next frame and not inside
    // start.
    co_await wait(0);
    ++n;
  }(zeroWaits));
  EXPECT_EQ(zeroWaits, 0);
  c.scheduler.runFrame(kFrame);
  EXPECT_EQ(zeroWaits, 1);
  EXPECT_EQ(lateFrames, 0);
  c.scheduler.runFrame(kFrame);
  EXPECT_EQ(lateFrames, 1);
}

TEST(Tasks, TimeOfDayMovesWithTheFrameClock) {
  Clock c;
  c.scheduler.setUtcStart(UtcTime(std::chrono::milliseconds(1'000'000)));
  c.run(2.5);
  // The start of 1,000,000 ms plus 2.5 s of frames, 150 of them, gives 1,002,500 ms.
  EXPECT_EQ(c.scheduler.utcNow().time_since_epoch().count(), 1'002'500);
}

}  // namespace
}  // namespace pv
