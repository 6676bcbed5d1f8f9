#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "automation/DeviceRecords.h"
#include "automation/RecordingHttpClient.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"

namespace pv::automation {

// What the interpreter drives: a client running in some host, and what that host records.
struct AutomationTarget {
  Runtime& runtime;
  // Attached to the runtime's log from its start.
  MemoryLogSink& log;
  // Holds until every request sent so far has its reply, for at most the given real seconds;
  // the ones still pending then end as transport failures. False when any had to be ended.
  // Empty: the host's replies come on the frame clock and are never waited for.
  std::function<bool(double maxSeconds)> awaitReplies = {};
  // One frame of dt virtual seconds; empty runs the runtime's frame (a window also paints).
  std::function<void(double dt)> frame = {};
  // Null on a host that records no requests or has no fake device; the commands that need them
  // then report an error.
  RecordingHttpClient* requests = nullptr;
  DeviceRecords* device = nullptr;
};

struct InterpreterLimits {
  double replyWait = 10;   // real seconds `advance` waits for replies before a frame
  double settleWait = 10;  // real seconds `settle` may take
};

// A command the interpreter could not carry out; printed as "error: MESSAGE".
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The automation commands, one per line, against a running client: taps, typing and toggles as a
// person does them, virtual time that never runs ahead of the replies, and JSON reports of the
// widgets, preferences, session, log, requests and what the device handed on.
class Interpreter {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  Interpreter(AutomationTarget target, std::ostream& out, InterpreterLimits limits = {});

  // Runs one line; false when the command failed (its "error: ..." line is printed).
  bool execute(std::string_view line);
  // Runs the lines of `in` until `quit` or the end of the input, then quits: 1 when any command
  // failed, else 0.
  int run(std::istream& in);
  // The application quits: the preferences are saved. Once only.
  void quit();

  bool quitted() const { return quitted_; }
  bool anyFailed() const { return anyFailed_; }
  double virtualTime() const;

 private:
  using Handler = void (Interpreter::*)(std::string_view rest);

  void frame(double dt);
  bool awaitReplies(double maxSeconds);
  Screen& screen();
  Widget& widgetAt(std::string_view path);
  std::vector<std::string> arguments(std::string_view rest, std::size_t count, std::string_view usage);
  void print(const std::string& line);

  void tap(std::string_view rest);
  void type(std::string_view rest);
  void toggle(std::string_view rest);
  void advance(std::string_view rest);
  void settle(std::string_view rest);
  void dump(std::string_view rest);
  void show(std::string_view rest);
  void hide(std::string_view rest);
  void screenCommand(std::string_view rest);
  void prefs(std::string_view rest);
  void session(std::string_view rest);
  void log(std::string_view rest);
  void requests(std::string_view rest);
  void opened(std::string_view rest);
  void share(std::string_view rest);
  void clipboard(std::string_view rest);
  void device(std::string_view rest);
  void webview(std::string_view rest);
  void call(std::string_view rest);
  void pref(std::string_view rest);
  void focus(std::string_view rest);
  void clock(std::string_view rest);
  void quitCommand(std::string_view rest);

  AutomationTarget target_;
  std::ostream& out_;
  InterpreterLimits limits_;
  std::map<std::string, Handler, std::less<>> commands_;
  bool quitted_ = false;
  bool anyFailed_ = false;
};

}  // namespace pv::automation
