/*
 * Runs small layouts through the client harness to check how screens, controllers and their
 * bindings fit together. Two test controllers stand at the centre: Counter shows that layout
 * values, widgets, row templates and taps reach typed fields and methods, and Sleeper shows when a
 * controller starts and what becomes of its tasks. Each test builds a registry, then a harness
 * over definition(), and acts through taps, frames and advanced time.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform-headless/ClientHarness.h"
#include "platform/runtime/Services.h"
#include "platform/store/PreferenceStore.h"

namespace pv {
namespace {

class Counter : public Controller {
 public:
  using Controller::Controller;
  std::string_view typeName() const override { return "Counter"; }
  void bind(Binder& b) override {
    b.widget("Total", Total);
    b.widget("alert_text", alert_text);
    b.widget("Rows", Rows);
    // The bound row is a pattern held as const; AddMany puts copies of it into Rows and leaves it
    // unchanged.
    b.rowTemplate("CountRow", CountRow);
    b.value("step", step);
  }
  void registerOperations(OperationTable& ops) override {
    ops.add("Add", this, &Counter::Add);
    ops.add("AddMany", this, &Counter::AddMany);
    ops.add("SetDouble", this, &Counter::SetDouble);
    ops.add("Leave", this, &Counter::Leave);
  }
  void start() override { ++starts; }
  void Add() { AddMany(step); }
  void AddMany(int n) {
    total += doubled ? 2 * n : n;
    Total->setText(std::to_string(total));
    Widget* row = instantiate(*CountRow, *Rows);
    // The cast is unchecked, so the template's first child has to be a Text. The copy is already
    // among the children when they are counted, so the third row reads "row 3".
    static_cast<Text*>(row->child(0))->setText("row " + std::to_string(Rows->childCount()));
  }
  void SetDouble(bool on) { doubled = on; }
  void Leave() { services_.navigator.open("Other"); }

  Text* Total = nullptr;
  Text* alert_text = nullptr;
  ScrollView* Rows = nullptr;
  const Widget* CountRow = nullptr;
  // Used only if the layout sets no value; counter.json makes it 2.
  int step = 1;
  int total = 0;
  bool doubled = false;
  int starts = 0;
};

// Starts only when its panel is shown, and keeps a long task running.
class Sleeper : public Controller {
 public:
  using Controller::Controller;
  std::string_view typeName() const override { return "Sleeper"; }
  void start() override {
    startedAt = services_.scheduler.now();
    tasks_.start(Sleep());
  }
  Task<> Sleep() {
    co_await wait(5.0);
    services_.log.info("Sleeper woke");
  }
  // Negative means not started yet, as the scheduler's time does not go below 0 here.
  double startedAt = -1;
};

ControllerRegistry testRegistry() {
  ControllerRegistry registry;
  registry.add<Counter>("Counter");
  registry.add<Sleeper>("Sleeper");
  return registry;
}

// Only the registry's address is stored, so the registry must outlive the harness; the tests
// declare it first for that reason. Another firstLayout swaps the file behind the Counter screen.
ClientDefinition definition(const ControllerRegistry& registry, std::string firstLayout = "counter.json") {
  ClientDefinition d;
  d.screens = {{"Counter", std::move(firstLayout)}, {"Other", "other.json"}};
  d.screenAliases = {{"elsewhere", "Other"}};
  d.registry = &registry;
  d.assetsDir = PV_TEST_ASSETS;
  return d;
}

TEST(Layouts, BindingsResolveToTypedCallsAndFields) {
  auto registry = testRegistry();
  ClientHarness h(definition(registry));
  auto& counter = h.controller<Counter>();
  EXPECT_EQ(counter.step, 2);
  EXPECT_EQ(counter.starts, 1);
  EXPECT_EQ(h.screen().boundWidget("Counter.alert_text")->name(), "CounterAlert");

  h.tap("AddButton");
  h.tap("AddFive");
  h.toggle("Doubler", true);
  h.tap("AddButton");
  // With step 2 the taps add 2 and 5, and after doubling 2 x 2 = 4, which makes 11. The tap inside
  // the copied row below adds another 4, giving 15.
  EXPECT_EQ(h.text("Counter.Total"), "11");
  // Rows are reached by position; a tap on a row's text goes to its button's nearest tappable parent.
  EXPECT_EQ(h.text("Rows/2/0"), "row 3");
  h.tap("Rows/0/1");  // the template's binding came along with the copy
  EXPECT_EQ(counter.total, 15);
  EXPECT_EQ(h.screen().resolvePath("Rows/9"), nullptr);
}

TEST(Layouts, PathsPickTheShownWidgetAndNameWidgetsInsideOthers) {
  auto registry = testRegistry();
  ClientHarness h(definition(registry));
  // Two widgets are called "Total"; the one whose panel is hidden loses.
  EXPECT_EQ(h.find("Total")->parent()->name(), "CounterPanel");
  // The part before ">" limits the search to that widget's inside, which reaches a hidden widget
  // that the plain name passes over.
  EXPECT_EQ(h.find("SleeperPanel>Total")->parent()->name(), "SleeperPanel");
  EXPECT_EQ(h.find("SleeperPanel>Nothing"), nullptr);
}

TEST(Layouts, AControllerStartsWhenItsObjectIsFirstShown) {
  auto registry = testRegistry();
  ClientHarness h(definition(registry));
  auto& sleeper = h.controller<Sleeper>();
  h.advance(1.0);
  EXPECT_LT(sleeper.startedAt, 0);
  h.get("SleeperPanel").setActive(true);
  h.frame();
  // One second passes with the panel hidden and does not count as a start; the first frame that
  // shows it does. The tolerance absorbs rounding from summed frame times.
  EXPECT_NEAR(sleeper.startedAt, 1.0 + ClientHarness::kFrame, 1e-9);
}

TEST(Layouts, OpeningAScreenEndsTheCurrentOneWithItsTasks) {
  auto registry = testRegistry();
  ClientHarness h(definition(registry));
  h.get("SleeperPanel").setActive(true);
  h.frame();
  h.tap("Leave");
  EXPECT_EQ(h.screenName(), "Counter");  // at the end of the frame, not in the middle of the tap
  h.frame();
  EXPECT_EQ(h.screenName(), "Other");
  EXPECT_EQ(h.text("IncludedText"), "from another file");
  // Six seconds outlast Sleeper's wait of five, so the task would have logged by now had it
  // survived its screen. Its timer must be gone as well.
  h.advance(6.0);
  EXPECT_FALSE(h.logs().contains("Sleeper woke"));
  EXPECT_EQ(h.scheduler().pendingTimers(), 0u);

  h.runtime().screens().open("elsewhere");  // an alias
  // An unknown screen name is logged as an error and does not throw.
  h.runtime().screens().open("Nowhere");
  h.frame();
  EXPECT_TRUE(h.logs().contains(LogLevel::Error, "Nowhere"));
}

struct BrokenLayout {
  const char* file;
  const char* mentions;
};

TEST(Layouts, ALayoutThatDoesNotFitNamesTheFileAndWhatIsMissing) {
  auto registry = testRegistry();
  const BrokenLayout cases[] = {
      {"missing-widget.json", "Counter.alert_text: no widget \"alert_text\""},
      {"missing-operation.json", "Sleeper.Fly, which Sleeper does not have"},
      {"missing-template.json", "Counter.CountRow: no row template \"CountRow\""},
      {"no-such-file.json", "no-such-file.json: cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      // The layout is loaded in the harness's constructor, so that is where the LayoutError comes
      // from.
      ClientHarness h(definition(registry, c.file));
      ADD_FAILURE() << "loaded";
    } catch (const LayoutError& error) {
      EXPECT_NE(std::string(error.what()).find(c.file), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
    }
  }
}

TEST(Layouts, OperationsAreCallableByNameWithTextArguments) {
  auto registry = testRegistry();
  ClientHarness h(definition(registry));
  const OperationTable* ops = h.screen().operations("Counter");
  ASSERT_NE(ops, nullptr);
  ops->find("AddMany")->invoke({"4"}, nullptr);
  EXPECT_EQ(h.controller<Counter>().total, 4);
  // An argument that does not convert to int and a missing one fail in the same way, with
  // NotCallable.
  EXPECT_THROW(ops->find("AddMany")->invoke({"four"}, nullptr), NotCallable);
  EXPECT_THROW(ops->find("AddMany")->invoke({}, nullptr), NotCallable);
}

TEST(Layouts, PreferencesAreSavedAtTheEndOfTheFrameThatChangedThem) {
  auto registry = testRegistry();
  std::string dataDir;
  {
    ClientHarness h(definition(registry));
    dataDir = h.dataDir();
    h.prefs().setString("PID", "12");
    h.frame();
    // Read while the harness is still alive, so it is the frame that saved the file and not the
    // shutdown.
    std::ifstream in(dataDir + "/preferences.json");
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_NE(content.str().find("\"12\""), std::string::npos);
  }
}

}  // namespace
}  // namespace pv
