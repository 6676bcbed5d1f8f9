/*
 * Runs automation commands against a booted host with a probe screen and checks the printed lines,
 * the widgets and the device state. The fixture's boot joins a host and an interpreter to one of
 * two fake servers, and run feeds the script line by line to the interpreter and returns what it
 * printed. Because run boots with the scripted server when there is no host yet, a test that needs
 * the waited server must call boot(true) first. Screen, clock and preferences carry over between
 * runs within a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "ProbeClient.h"
#include "automation/AutomationHost.h"
#include "automation/Interpreter.h"
#include "platform-headless/ScriptedServer.h"

namespace pv::automation {
namespace {

using pv::testing::Probe;

// A server whose replies arrive only once the host has waited for them, as a real one's do; it
// tells the interpreter's waiting apart from the frame clock.
class WaitedServer : public HttpClient, public BlockingHttpClient {
 public:
  // The request is stored as not arrived, so pumping alone does not deliver it; await has to mark
  // it first.
  RequestId begin(Request, Completion done) override {
    pending_.emplace(nextId_, Pending{std::move(done), false, {}});
    return nextId_++;
  }
  void cancel(RequestId id) override { pending_.erase(id); }
  void pump() override {
    // Delivering takes entries out of the map, which would break a loop over it, so the ids that
    // are ready are gathered first.
    std::vector<RequestId> ready;
    for (auto& [id, p] : pending_)
      if (p.arrived) ready.push_back(id);
    for (RequestId id : ready) {
      // The entry leaves the map before its completion runs, so the request no longer counts as in
      // flight, and the node keeps the completion alive during the call.
      auto node = pending_.extract(id);
      node.mapped().done(std::move(node.mapped().outcome));
    }
  }
  std::size_t inFlight() const override { return pending_.size(); }
  Outcome perform(const Request&, double) override { return Outcome::reply(200, "otp sent"); }

  // The host's wait: every request in flight gets its reply, or with `giveUp` a time-out.
  bool await(double) {
    ++waits;
    for (auto& [id, p] : pending_) {
      // A reply that has arrived but is not yet pumped keeps the outcome it already has.
      if (p.arrived) continue;
      p.arrived = true;
      p.outcome =
          giveUp ? Outcome::transportFailure("Timeout was reached") : Outcome::reply(200, "waited reply");
    }
    // False says that the wait ran out, the same meaning as in the curl client's finishRunning.
    return !giveUp;
  }

  bool giveUp = false;
  int waits = 0;

 private:
  // The outcome means something only once arrived is true.
  struct Pending {
    Completion done;
    bool arrived;
    Outcome outcome;
  };
  std::map<RequestId, Pending> pending_;
  RequestId nextId_ = 1;
};

class InterpreterTest : public ::testing::Test {
 protected:
  void boot(bool waited = false) {
    // Stays empty for the scripted server, which has no real replies to wait for.
    std::function<bool(double)> await;
    if (waited) await = [this](double s) { return waitedServer.await(s); };
    // The two servers are unrelated types, so the cast gives both branches a common base. Both
    // references must pick the same server, or the host would send its two kinds of request to
    // different places.
    HttpClient& http = waited ? static_cast<HttpClient&>(waitedServer) : server;
    BlockingHttpClient& blocking = waited ? static_cast<BlockingHttpClient&>(waitedServer) : server;
    HostOptions options;
    // A fixed start keeps the results independent of the machine's clock.
    options.utcStart = UtcTime(std::chrono::milliseconds(1'798'000'000'000));
    host = std::make_unique<AutomationHost>(pv::testing::probeClient(), std::move(options), scheduler, http,
                                            blocking, await);
    host->boot();
    interpreter = std::make_unique<Interpreter>(host->target(), out, InterpreterLimits{0.5, 0.3});
  }

  // Runs the lines and returns what they printed, line by line.
  std::vector<std::string> run(std::string_view script) {
    if (!host) boot();
    // Drops the output of earlier runs, so the returned lines belong to this script alone.
    out.str("");
    std::istringstream lines{std::string(script)};
    std::string line;
    while (std::getline(lines, line)) interpreter->execute(line);
    std::vector<std::string> printed;
    std::istringstream result(out.str());
    while (std::getline(result, line)) printed.push_back(line);
    return printed;
  }

  // Looked up afresh on each call, since a navigation replaces the current screen. It needs a
  // probe on that screen, because the result is dereferenced unchecked.
  Probe& probe() { return *host->runtime().currentScreen()->find<Probe>(); }
  Widget& widget(std::string_view path) { return *host->runtime().currentScreen()->resolvePath(path); }
  // Use it only on widgets that have a text; the result is dereferenced unchecked.
  std::string text(std::string_view path) { return *widgetText(widget(path)); }

  // The order matters: the server is built on the scheduler, and because destruction runs
  // backwards, the interpreter goes first and then the host, before the servers and the scheduler
  // they use.
  Scheduler scheduler;
  ScriptedServer server{scheduler};
  WaitedServer waitedServer;
  std::unique_ptr<AutomationHost> host;
  std::ostringstream out;
  std::unique_ptr<Interpreter> interpreter;
};

using Lines = std::vector<std::string>;

TEST_F(InterpreterTest, TapsGoToTheNearestAncestorThatTakesThemAndNeverThroughHiddenOrUnavailableWidgets) {
  // The text itself takes no taps, so the tap climbs to the nearest ancestor that does.
  EXPECT_EQ(run("advance 0.1\ntap GoText"), Lines{});
  EXPECT_EQ(text("Label"), "tapped 1");

  // Inner is active itself but sits in a hidden window, so it is reported as hidden; a refused tap
  // is printed and does not reach the controller.
  EXPECT_EQ(run("tap Locked\ntap Inner\ntoggle Window>WindowInput on"),
            (Lines{"unavailable: Locked", "hidden: Inner", "error: not a toggle: Window>WindowInput"}));
  EXPECT_EQ(probe().taps, 1);

  // Showing Inner must also open the window around it, or the first tap would fail. After the
  // window is hidden again the second tap fails, which gives the single printed line.
  EXPECT_EQ(run("show Inner\ntap Inner\nhide Window\ntap Inner"), Lines{"hidden: Inner"});
  EXPECT_EQ(probe().taps, 2);
}

TEST_F(InterpreterTest, TypeReplacesTheTextWithTheRestOfTheLineByteForByte) {
  // Exactly one blank after the widget's name is a separator and everything behind it is text, so
  // two blanks leave one in front. Quotes and hashes are ordinary characters here, unlike in other
  // commands, and only a carriage return at the end of the line is dropped.
  const struct {
    std::string line;
    std::string text;
  } cases[] = {
      {"type Name 9876543210", "9876543210"},
      {"type Name  two  blanks # not a comment ", " two  blanks # not a comment "},
      {"type Name \"quoted\"", "\"quoted\""},
      {"type Name ", ""},
      {"type Name", ""},
      {"type Name ₹ 100\r", "₹ 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run(c.line), Lines{});
    EXPECT_EQ(text("Name"), c.text);
    // The controller is told of each edit, also when the new text is empty.
    EXPECT_EQ(probe().edits.back(), c.text);
  }
  EXPECT_EQ(run("type WindowInput x\ntype Label x"),
            (Lines{"hidden: WindowInput", "error: not a text input: Label"}));
}

TEST_F(InterpreterTest, ToggleActsOnlyWhenTheStateDiffers) {
  run("toggle Switch on\ntoggle Switch on\ntoggle Switch off");
  // Three commands but two changes: the second one finds the switch already on and does nothing.
  EXPECT_EQ(probe().switches, (std::vector<bool>{true, false}));
  EXPECT_EQ(run("toggle Switch maybe"), Lines{"error: expected on or off: toggle PATH on|off"});
}

TEST_F(InterpreterTest, DumpPrintsEveryMemberWithNullWhereItDoesNotApply) {
  EXPECT_EQ(run("dump Bar"), Lines{R"({"name": "Bar", "kind": "progress", "active": true, "shown": true, )"
                                   R"("available": true, "text": null, "value": 150, "isOn": null, )"
                                   R"("color": [1, 1, 1, 1], "children": []})"});
  // The children are active themselves, yet not shown, because shown also depends on the widgets
  // around them.
  EXPECT_EQ(
      run("dump Window"),
      Lines{R"({"name": "Window", "kind": "panel", "active": false, "shown": false, "available": true, )"
            R"("text": null, "value": null, "isOn": null, "color": [1, 1, 1, 1], "children": [)"
            R"({"name": "Inner", "kind": "button", "active": true, "shown": false, "available": true, )"
            R"("text": "", "value": null, "isOn": null, "color": [1, 1, 1, 1], "children": []}, )"
            R"({"name": "WindowInput", "kind": "input", "active": true, "shown": false, "available": true, )"
            R"("text": "", "value": null, "isOn": null, "color": [1, 1, 1, 1], "children": []}]})"});
  const Lines toggle = run("toggle Switch on\ndump Switch");
  ASSERT_EQ(toggle.size(), 1u);
  EXPECT_NE(toggle[0].find(R"("isOn": true)"), std::string::npos);
}

TEST_F(InterpreterTest, PathsReachBoundFieldsChildPositionsAndWidgetsInsideOthers) {
  // The forms covered are a controller's bound field after a dot, a widget inside another after an
  // angle bracket, and a child by its position, counted from 0, after a slash.
  const struct {
    std::string path;
    std::string text;
  } cases[] = {
      {"Probe.Label", "start"}, {"Probe.alert_text", ""}, {"ListB>Item", "b"},
      {"ListA/0", "a"},         {"Go/0", "Go"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Lines printed = run("dump " + c.path);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_NE(printed[0].find(R"("text": ")" + c.text + R"(")"), std::string::npos) << printed[0];
  }
  EXPECT_EQ(run("dump Label/3\ndump Nope>Item\ndump Probe.nothing"),
            (Lines{"error: no widget at Label/3", "error: no widget at Nope>Item",
                   "error: no widget at Probe.nothing"}));
  // Colour parts must print as short decimals, and a whole 1 without a fraction.
  EXPECT_NE(run("dump Label")[0].find(R"("color": [0.2, 0.4, 0.6, 1])"), std::string::npos);
}

TEST_F(InterpreterTest, AdvanceRunsWholeFramesOfVirtualTime) {
  // Moves the clock to 1 before counting, which is why the first time printed below is 3 and not
  // 2.
  run("advance 1");
  const int before = probe().frames;
  EXPECT_EQ(run("advance 2\nclock\nadvance 0.5\nclock\nsettle\nclock"),
            (Lines{R"({"t": 3})", R"({"t": 3.5})", R"({"t": 3.5})"}));
  // 120 and 30 frames of 1/60 s, and the one frame without time that ends a settle.
  EXPECT_EQ(probe().frames - before, 120 + 30 + 1);
  EXPECT_EQ(run("advance -1\nadvance soon"),
            (Lines{"error: not a number of seconds: -1", "error: not a number of seconds: soon"}));
}

TEST_F(InterpreterTest, VirtualTimeStandsStillWhileARealReplyIsOnItsWay) {
  boot(/*waited=*/true);
  run("call Probe.Fetch\nadvance 0.1");
  // The reply was waited for before the first frame and delivered in it, whatever it took in real time.
  EXPECT_EQ(text("Label"), "waited reply");
  // The reply is stamped with the end of the first frame, so the wait added nothing to virtual
  // time.
  EXPECT_DOUBLE_EQ(probe().repliedAt, Interpreter::kFrame);

  // From now on waits run out, and the controller sees an ordinary transport failure.
  waitedServer.giveUp = true;
  run("call Probe.Fetch\nadvance 0.1");
  EXPECT_EQ(text("Label"), "failed: Timeout was reached");
}

TEST_F(InterpreterTest, SettleRunsFramesWithoutTimeUntilNothingIsInFlight) {
  boot(/*waited=*/true);
  // The reply was waited for and delivered while the clock stayed at 0.
  EXPECT_EQ(run("call Probe.Fetch\nsettle\nclock"), Lines{R"({"t": 0})"});
  EXPECT_EQ(text("Label"), "waited reply");
  EXPECT_EQ(host->runtime().http().inFlight(), 0u);
}

TEST_F(InterpreterTest, SettleGivesUpAfterItsLimitWhenARepliesNeverCome) {
  // The route is known but its reply is held back for good, so settle can end only by its own
  // limit.
  server.on("api/probe").reply("late").never();
  const Lines printed = run("call Probe.Fetch\nsettle");
  ASSERT_EQ(printed.size(), 1u);
  // Only the start of the message is compared, since more may follow it.
  EXPECT_EQ(printed[0].rfind("error: requests still in flight", 0), 0u) << printed[0];
  EXPECT_TRUE(interpreter->anyFailed());
}

TEST_F(InterpreterTest, RequestsShowWhatWentOutWithCredentialsHidden) {
  server.on("api/probe").reply(R"({"message": "ok"})");
  server.on("auth/v1/initiate/otp").reply(R"({"requestId": "r1"})");
  // Printing empties the list: two requests were sent, and the second command adds no lines.
  const Lines printed = run("call Probe.Fetch\ncall Probe.Secret\nrequests\nrequests");
  ASSERT_EQ(printed.size(), 2u);
  // A form appears twice, as the pairs the caller gave and as the encoded body that went out.
  EXPECT_EQ(printed[0], R"({"method": "POST", "url": "http://127.0.0.1:9/api/probe", "kind": "form", )"
                        R"("fields": [["playerid", "12"], ["note", "a b&c"]], "headers": [], )"
                        R"("body": "playerid=12&note=a+b%26c", "file": null})");
  // The header names stay readable and only the values of the two credentials become stars;
  // Content-Type is printed in full.
  EXPECT_EQ(printed[1],
            R"({"method": "POST", "url": "http://127.0.0.1:9/auth/v1/initiate/otp", "kind": "raw", )"
            R"("fields": [], "headers": [["Content-Type", "application/json"], ["clientId", "***"], )"
            R"(["clientSecret", "***"]], "body": "{\"phoneNumber\": \"+91\"}", "file": null})");
  EXPECT_EQ(out.str().find("must-not-show"), std::string::npos);
  EXPECT_EQ(out.str().find("MUST-NOT-SHOW"), std::string::npos);
}

TEST_F(InterpreterTest, LogPrintsTheLinesWrittenSinceTheLastLogWithLineBreaksEscaped) {
  boot();
  // Empties the log of what booting wrote, so the next run sees only its own lines.
  run("log");
  // The line break prints as a backslash and an n, which keeps one entry on one line; the second
  // log has nothing left to print.
  EXPECT_EQ(run("call Probe.Shout\nlog\nlog"), Lines{"warning first line\\nsecond line"});
}

TEST_F(InterpreterTest, CallConvertsArgumentsToTheOperationsParameters) {
  EXPECT_EQ(run("call Probe.Greet \"two words\""), Lines{});
  EXPECT_EQ(text("Label"), "Hello two words");
  EXPECT_EQ(run("call Probe.Count 7"), Lines{});
  EXPECT_EQ(text("Label"), "count 7");
  // For a widget parameter the argument is read as a path and looked up on the screen.
  EXPECT_EQ(run("call Probe.Paint ListB>Item"), Lines{});
  EXPECT_EQ(text("ListB>Item"), "painted");

  // A wrong type, too few arguments, too many, and a path that leads nowhere all count as not
  // callable. An unknown operation, an unknown controller, a missing dot and an open quote each
  // have a message of their own.
  EXPECT_EQ(run("call Probe.Count seven\n"
                "call Probe.Count\n"
                "call Probe.Count 1 2\n"
                "call Probe.Paint Nowhere\n"
                "call Probe.Teleport\n"
                "call Nobody.Go\n"
                "call Probe\n"
                "call Probe.Greet \"unclosed"),
            (Lines{"error: not callable", "error: not callable", "error: not callable", "error: not callable",
                   "error: no operation Teleport on Probe", "error: no controller Nobody on the screen Probe",
                   "error: usage: call CONTROLLER.OPERATION [ARGS...]",
                   "error: a quoted argument has no closing quote"}));
}

TEST_F(InterpreterTest, ScreenFollowsTheNavigationAtTheEndOfAFrame) {
  // Asking straight after the call still gives the old screen. The 0.02 seconds are enough for a
  // frame of 1/60 s, and the change happens at its end.
  EXPECT_EQ(run("screen\ncall Probe.Leave\nscreen\nadvance 0.02\nscreen"),
            (Lines{R"({"name": "Probe", "position": 0})", R"({"name": "Probe", "position": 0})",
                   R"({"name": "Other", "position": 1})"}));
  // The old screen's controllers can no longer be called.
  EXPECT_EQ(run("call Probe.Go"), Lines{"error: no controller Probe on the screen Other"});
}

TEST_F(InterpreterTest, PrefWritesTypedValuesThatPrefsPrints) {
  // A text value takes the rest of the line with its blank. The refused 5.5 leaves the earlier 50
  // in place, bool is not a known type, and the keys print in sorted order, not in the order
  // written.
  EXPECT_EQ(run("pref PID text 12 34\npref MW int 50\npref Ratio float 0.25\npref MW int 5.5\npref X bool "
                "1\nprefs"),
            (Lines{"error: not a 32-bit whole number: 5.5", "error: usage: pref KEY text|int|float VALUE",
                   R"({"MW": 50, "PID": "12 34", "Ratio": 0.25})"}));
}

TEST_F(InterpreterTest, DeviceRecordsAndChanges) {
  // The first opened prints both addresses in the order they were opened; the last prints nothing,
  // because each record is shown once.
  EXPECT_EQ(
      run("call Probe.Hand\nopened\nshare\nclipboard\nopened"),
      (Lines{
          R"({"kind": "system", "url": "https://example.test/store"})",
          R"({"kind": "browser", "url": "https://example.test/terms", "title": "Terms"})",
          R"({"action": "android.intent.action.SEND", "type": "text/plain", "extra": "join me", "chooser": "Share via"})",
          R"({"text": "CODE42"})"}));

  // The value is the rest of the line read as JSON, so a text needs its quotes.
  EXPECT_EQ(run("device reachability \"none\"\ndevice locationServices {\"fails\": true}"), Lines{});
  EXPECT_EQ(host->device().config.reachability, Reachability::None);
  EXPECT_TRUE(host->device().config.location.fails);

  const Lines bad = run("device reachability \"wifi\"\ndevice battery 5\ndevice apiLevel");
  ASSERT_EQ(bad.size(), 3u);
  EXPECT_NE(bad[0].find("\"reachability\""), std::string::npos) << bad[0];
  EXPECT_NE(bad[1].find("\"battery\""), std::string::npos) << bad[1];
  EXPECT_EQ(bad[2], "error: usage: device KEY JSON");
  // The refused value has not replaced the one set before.
  EXPECT_EQ(host->device().config.reachability, Reachability::None);
}

TEST_F(InterpreterTest, FocusReachesTheControllers) {
  run("advance 0.1\nfocus off\nfocus on");
  EXPECT_EQ(probe().focusChanges, (std::vector<bool>{false, true}));
}

TEST_F(InterpreterTest, RunStopsAtQuitSavesThePreferencesAndReportsFailures) {
  boot();
  // Blank lines and comments print nothing and do not count as failures. The unknown command fails
  // without stopping the script, and the line after quit is not run, so PID stays 77.
  std::istringstream script("# a comment\n\n   # another\npref PID text 77\nbogus\nquit\npref PID text 88\n");
  // One failed command is enough to make the result 1, even though later ones succeeded.
  EXPECT_EQ(interpreter->run(script), 1);
  EXPECT_EQ(out.str(), "error: unknown command: bogus\n");
  EXPECT_EQ(host->runtime().prefs().getString("PID"), "77");
  // The preferences must be on disk by the time run returns, not just in memory.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(host->dataDir()) / "preferences.json"));
}

TEST_F(InterpreterTest, RunEndsWithZeroWhenEveryCommandSucceeded) {
  boot();
  // There is no quit here: the end of the input ends the run in the same way and also marks the
  // interpreter as quitted.
  std::istringstream script("advance 0.1\nscreen\n");
  EXPECT_EQ(interpreter->run(script), 0);
  EXPECT_TRUE(interpreter->quitted());
}

}  // namespace
}  // namespace pv::automation
