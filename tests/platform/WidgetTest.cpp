/*
 * Exercises the widget tree: ownership by the parent, deep copies of templates, taps, exclusive
 * toggle groups, search by name and shared styles. Rows are made by copying a template into a
 * container, which carries over its children, its active state and its handlers. A parent owns its
 * children, so the raw pointers kept here are valid only until that child is removed or the
 * container cleared. Handlers may change the tree while they run, which is why tapping and
 * clearing are tested together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Widget.h"

namespace pv {
namespace {

std::unique_ptr<Panel> listWithRows(int rows) {
  auto list = std::make_unique<Panel>("list");
  for (int i = 0; i < rows; ++i) list->addChild(std::make_unique<Text>("row" + std::to_string(i)));
  return list;
}

TEST(Widgets, ClearChildrenEmptiesTheContainerAtOnce) {
  auto list = listWithRows(3);
  Text rowTemplate("row");
  // The count drops at once, not at a later frame, so the new row below is child 0 and not the
  // fourth.
  list->clearChildren();
  EXPECT_EQ(list->childCount(), 0u);
  Widget* fresh = instantiate(rowTemplate, *list);
  EXPECT_EQ(list->childCount(), 1u);
  EXPECT_EQ(list->child(0), fresh);
  EXPECT_EQ(fresh->parent(), list.get());

  Panel empty("empty");
  empty.clearChildren();  // nothing to do, nothing breaks
  EXPECT_EQ(empty.childCount(), 0u);
}

TEST(Widgets, InstantiateDeepCopiesATemplateWithItsHandlers) {
  Panel rowTemplate("row");
  auto* label = static_cast<Text*>(rowTemplate.addChild(std::make_unique<Text>("label")));
  label->setText("Team A");
  label->setColor(colors::red);
  auto* button = static_cast<Button*>(rowTemplate.addChild(std::make_unique<Button>("join")));
  int taps = 0;
  button->on_tap.connect([&] { ++taps; });
  // The copy takes over the inactive state as well, so the row has to be activated below before
  // its button accepts a tap.
  rowTemplate.setActive(false);

  Panel list("list");
  Widget* row = instantiate(rowTemplate, list);
  ASSERT_EQ(row->childCount(), 2u);
  auto* copiedLabel = dynamic_cast<Text*>(row->child(0));
  ASSERT_NE(copiedLabel, nullptr);
  EXPECT_NE(copiedLabel, label);
  EXPECT_EQ(copiedLabel->text(), "Team A");
  EXPECT_EQ(copiedLabel->color(), colors::red);
  EXPECT_FALSE(row->active());

  row->setActive(true);
  row->child(1)->tap();
  // The template's button was connected, not the copy's. A count of one shows that the copy
  // carries the handler, which still refers to the same counter.
  EXPECT_EQ(taps, 1);
  label->setText("changed");
  EXPECT_EQ(copiedLabel->text(), "Team A");  // a copy, not a view
  EXPECT_EQ(row->child(7), nullptr);
}

TEST(Widgets, ATapHandlerMayDestroyItsOwnWidget) {
  // A row's button whose handler rebuilds the list destroys the button while its signal emits.
  Panel list("list");
  Panel rowTemplate("row");
  rowTemplate.addChild(std::make_unique<Button>("pick"));
  int later = 0;
  // Declared ahead of its body because the two lambdas need each other: wire connects a call to
  // rebuild, and rebuild wires the rows it makes.
  std::function<void()> rebuild;
  auto wire = [&](Widget* row) {
    auto* pick = static_cast<Button*>(row->child(0));
    pick->on_tap.connect([&] { rebuild(); });
    pick->on_tap.connect([&] { ++later; });  // must not run: its widget is gone
  };
  rebuild = [&] {
    // When a tap leads here, this destroys the button whose signal is still calling its handlers.
    // The signal has to notice that and skip the second handler, so later stays 0.
    list.clearChildren();
    for (int i = 0; i < 2; ++i) wire(instantiate(rowTemplate, list));
  };
  // The first call only builds the two rows. The tap on the next line runs the rebuild from inside
  // a handler.
  rebuild();
  list.child(0)->child(0)->tap();
  EXPECT_EQ(list.childCount(), 2u);
  EXPECT_EQ(later, 0);
}

TEST(Widgets, HiddenOrUnavailableButtonsIgnoreTaps) {
  Panel window("window");
  auto* button = static_cast<Button*>(window.addChild(std::make_unique<Button>("ok")));
  int taps = 0;
  button->on_tap.connect([&] { ++taps; });
  button->setAvailable(false);
  button->tap();
  button->setAvailable(true);
  // The button is available again but its window is hidden, and a hidden parent is enough to make
  // it ignore taps.
  window.setActive(false);
  button->tap();
  EXPECT_FALSE(button->shown());
  EXPECT_EQ(taps, 0);
  // Activates the window too; activating the button alone would leave it hidden.
  showWithParents(*button);
  button->tap();
  EXPECT_EQ(taps, 1);
}

TEST(Widgets, ExclusiveGroupsRunChangeHandlersAlsoWhenTheProgramSetsThem) {
  // Declared before the panel that owns the toggles, so it is still alive when they are destroyed
  // and leave it.
  ToggleGroup captains("captains", /*allowSwitchOff=*/true);
  Panel list("list");
  std::vector<std::string> changes;
  std::vector<Toggle*> toggles;
  for (const char* name : {"a", "b", "c"}) {
    auto* t = static_cast<Toggle*>(list.addChild(std::make_unique<Toggle>(name)));
    t->setGroup(&captains);
    t->on_value_changed.connect(
        [&changes, name](bool on) { changes.push_back(std::string(name) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  toggles[0]->setOn(true);
  // Turning b on first turns a off, so a reports before b.
  toggles[1]->tap();
  EXPECT_EQ(changes, (std::vector<std::string>{"a+", "a-", "b+"}));
  EXPECT_EQ(captains.activeMember(), toggles[1]);

  changes.clear();
  toggles[2]->setOn(true, Notify::No);  // the caller asked for silence; the member it turns off still reports
  EXPECT_EQ(changes, std::vector<std::string>{"b-"});

  // A member destroyed leaves its group.
  list.removeChild(toggles[2]);
  EXPECT_EQ(captains.members().size(), 2u);
  // Setting c had turned b off, so once c is gone neither of the two left is on.
  EXPECT_EQ(captains.activeMember(), nullptr);
}

TEST(Widgets, AGroupThatDisallowsSwitchOffKeepsItsMemberOn) {
  ToggleGroup tabs("tabs", /*allowSwitchOff=*/false);
  Toggle a("a"), b("b");
  a.setGroup(&tabs);
  b.setGroup(&tabs);
  a.tap();
  // A second tap would normally switch it off, but the group refuses to be left without a member
  // on. Tapping b can still turn a off, because b takes its place.
  a.tap();
  EXPECT_TRUE(a.isOn());
  b.tap();
  EXPECT_FALSE(a.isOn());
  EXPECT_TRUE(b.isOn());
}

TEST(Widgets, FindByNameIsDepthFirstInChildOrder) {
  Panel root("root");
  auto* first = root.addChild(std::make_unique<Panel>("window"));
  first->addChild(std::make_unique<Text>("title"));
  root.addChild(std::make_unique<Text>("title"));
  // The title inside the first window is reached before the later title directly under the root.
  // Both are texts, so asking for a button of that name finds nothing.
  EXPECT_EQ(root.find("title"), first->child(0));
  EXPECT_EQ(root.findAs<Button>("title"), nullptr);
  EXPECT_EQ(root.find("missing"), nullptr);
}

TEST(Widgets, ProgressValuesAreKeptAsSet) {
  ProgressBar bar("bar");
  bar.setValue(102);
  EXPECT_FLOAT_EQ(bar.value(), 102);
}

}  // namespace
}  // namespace pv

namespace pv {
namespace {

TEST(Widgets, ACopyKeepsItsTemplatesStyleAndChangesOnlyItsOwn) {
  Panel rowTemplate("row");
  rowTemplate.style() = {{"padding", 12}, {"background", "#FFFFFF"}};
  rowTemplate.addChild(std::make_unique<Text>("name"))->style() = {{"fontSize", 17}};
  auto copy = rowTemplate.clone();
  // Reads that must not disturb sharing go through const access. The non-const style() is for
  // writing and gives the widget a style of its own.
  const Widget& readOnly = *copy;
  EXPECT_EQ(readOnly.style(), std::as_const(rowTemplate).style());
  EXPECT_EQ(&readOnly.style(), &std::as_const(rowTemplate).style());  // shared, not copied
  copy->style()["padding"] = 4;
  copy->child(0)->style()["bold"] = true;
  EXPECT_EQ(copy->style()["padding"], 4);
  EXPECT_EQ(std::as_const(rowTemplate).style().at("padding"), 12);
  EXPECT_FALSE(std::as_const(*rowTemplate.child(0)).style().contains("bold"));
  // Lifetime tokens expire with their widget, not with its copies.
  auto token = copy->lifetime();
  // Copied while the first copy is still alive, so the next lines can show that the second has its
  // own lifetime token.
  auto second = copy->clone();
  copy.reset();
  EXPECT_TRUE(token.expired());
  EXPECT_FALSE(second->lifetime().expired());
  const Panel unstyled;
  EXPECT_TRUE(unstyled.style().is_null());
}

}  // namespace
}  // namespace pv
