/*
 * Runs text commands, one per line, against a live client and prints the answers. execute takes
 * the first word, finds its handler in commands_ and gives it the untouched rest of the line,
 * which the handler splits or uses raw. Handlers report failure by throwing; execute turns that
 * into an "error:" line and sets anyFailed_, which later becomes the result of run. The commands
 * advance and settle drive the client's frames and wait for replies in real time, so a script
 * normally follows an action with one of them before reading reports.
 */
#include "automation/Interpreter.h"

#include <chrono>
#include <cmath>
#include <istream>
#include <ostream>

#include "automation/CommandLine.h"
#include "automation/Reports.h"
#include "core/GameManager.h"
#include "platform/json/Reading.h"

namespace pv::automation {

namespace {

using Clock = std::chrono::steady_clock;

double secondsLeft(Clock::time_point deadline) {
  return std::chrono::duration<double>(deadline - Clock::now()).count();
}

Clock::time_point deadlineIn(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::string escapedLogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

bool onOff(std::string_view word, std::string_view usage) {
  if (word == "on") return true;
  if (word == "off") return false;
  throw CommandError("expected on or off: " + std::string(usage));
}

// The widget that gets a person's tap on `widget`: itself or its nearest ancestor that takes taps.
Widget* tapTarget(Widget& widget) {
  // A tap on a label inside a button lands on the button; null when neither the widget nor an
  // ancestor takes taps.
  Widget* target = &widget;
  while (target && !target->takesTaps()) target = target->parent();
  return target;
}

}  // namespace

Interpreter::Interpreter(AutomationTarget target, std::ostream& out, InterpreterLimits limits)
    : target_(std::move(target)), out_(out), limits_(limits) {
  commands_ = {
      {"tap", &Interpreter::tap},
      {"type", &Interpreter::type},
      {"toggle", &Interpreter::toggle},
      {"advance", &Interpreter::advance},
      {"settle", &Interpreter::settle},
      {"dump", &Interpreter::dump},
      {"show", &Interpreter::show},
      {"hide", &Interpreter::hide},
      {"screen", &Interpreter::screenCommand},
      {"prefs", &Interpreter::prefs},
      {"session", &Interpreter::session},
      {"log", &Interpreter::log},
      {"requests", &Interpreter::requests},
      {"opened", &Interpreter::opened},
      {"share", &Interpreter::share},
      {"clipboard", &Interpreter::clipboard},
      {"device", &Interpreter::device},
      {"webview", &Interpreter::webview},
      {"call", &Interpreter::call},
      {"pref", &Interpreter::pref},
      {"focus", &Interpreter::focus},
      {"clock", &Interpreter::clock},
      {"quit", &Interpreter::quitCommand},
  };
}

bool Interpreter::execute(std::string_view line) {
  // std::getline removes only the '\n', so a script with CRLF line ends would otherwise leave a
  // '\r' in the last argument.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view rest = line;
  const std::string_view verb = takeWord(rest);
  // Blank and comment lines succeed without a lookup, even after the application has quit.
  if (verb.empty() || verb.front() == '#') return true;
  try {
    if (quitted_) throw CommandError("the application has quit");
    auto it = commands_.find(verb);
    if (it == commands_.end()) throw CommandError("unknown command: " + std::string(verb));
    (this->*(it->second))(rest);
    return true;
  } catch (const std::exception& e) {
    // More than CommandError ends up here: bad quoting from splitWords and a ConfigError from the
    // device get the same error line. The flag is never cleared, so one failure decides the result
    // of run even if later lines succeed.
    anyFailed_ = true;
    print("error: " + std::string(e.what()));
    return false;
  }
}

// A failed line does not stop the script. The flag is tested before reading, so lines after `quit`
// stay unread in the stream, and the closing quit() does nothing if a command already quit.
int Interpreter::run(std::istream& in) {
  std::string line;
  while (!quitted_ && std::getline(in, line)) execute(line);
  quit();
  return anyFailed_ ? 1 : 0;
}

void Interpreter::quit() {
  if (quitted_) return;
  // Set before the runtime quits, so that a nested call, or one after an exception, does not quit
  // it twice.
  quitted_ = true;
  target_.runtime.quit();
}

double Interpreter::virtualTime() const {
  return target_.runtime.scheduler().now();
}

void Interpreter::frame(double dt) {
  if (target_.frame)
    target_.frame(dt);
  else
    target_.runtime.frame(dt);
}

bool Interpreter::awaitReplies(double maxSeconds) {
  return target_.awaitReplies ? target_.awaitReplies(maxSeconds) : true;
}

void Interpreter::print(const std::string& line) {
  out_ << line << '\n';
  out_.flush();
}

Screen& Interpreter::screen() {
  Screen* current = target_.runtime.currentScreen();
  if (!current) throw CommandError("no screen is loaded");
  return *current;
}

Widget& Interpreter::widgetAt(std::string_view path) {
  Widget* widget = screen().resolvePath(path);
  if (!widget) throw CommandError("no widget at " + std::string(path));
  return *widget;
}

std::vector<std::string> Interpreter::arguments(std::string_view rest, std::size_t count,
                                                std::string_view usage) {
  // Quoted words arrive decoded and a trailing comment is dropped, so `tap "Main Menu" # open` has
  // exactly one argument.
  std::vector<std::string> words = splitWords(rest);
  if (words.size() != count) throw CommandError("usage: " + std::string(usage));
  return words;
}

void Interpreter::tap(std::string_view rest) {
  const std::string path = arguments(rest, 1, "tap PATH")[0];
  Widget& widget = widgetAt(path);
  Widget* target = tapTarget(widget);
  if (!target) throw CommandError("nothing at " + path + " takes taps");
  // A hidden or unavailable widget is an answer, not a failure: it is printed without a throw, so
  // execute returns true and the exit status is unaffected. Both widgets are tested because the
  // path may name a hidden child of a visible button.
  if (!widget.shown() || !target->shown()) return print("hidden: " + path);
  if (!target->available()) return print("unavailable: " + path);
  target->tap();
}

void Interpreter::type(std::string_view rest) {
  const std::string path(takeWord(rest));
  if (path.empty()) throw CommandError("usage: type PATH TEXT");
  // Taken raw and not through arguments(), so quotes, '#' and further blanks are typed as they
  // stand: `type Name #1` enters "#1". No text at all sets the field to an empty text.
  std::string text(afterSingleBlank(rest));
  auto* input = dynamic_cast<InputField*>(&widgetAt(path));
  if (!input) throw CommandError("not a text input: " + path);
  if (!input->shown()) return print("hidden: " + path);
  if (!input->available()) return print("unavailable: " + path);
  input->setText(std::move(text));
  // The field's own content is sent, since `text` has been moved from; the signal follows setText
  // so that listeners find the new text in place.
  input->on_end_edit.emit(input->text());
}

void Interpreter::toggle(std::string_view rest) {
  const auto words = arguments(rest, 2, "toggle PATH on|off");
  const bool on = onOff(words[1], "toggle PATH on|off");
  auto* toggle = dynamic_cast<Toggle*>(&widgetAt(words[0]));
  if (!toggle) throw CommandError("not a toggle: " + words[0]);
  if (!toggle->shown()) return print("hidden: " + words[0]);
  if (!toggle->available()) return print("unavailable: " + words[0]);
  // Makes the command a request for a state, not a flip: `toggle Sound on` does nothing if it is
  // on already. A change goes through tap(), as a person's would.
  if (toggle->isOn() != on) toggle->tap();
}

void Interpreter::advance(std::string_view rest) {
  const std::string amount = arguments(rest, 1, "advance SECONDS")[0];
  double seconds = 0;
  try {
    seconds = json::strictDecimal(amount);
  } catch (const std::exception&) {
    throw CommandError("not a number of seconds: " + amount);
  }
  if (!std::isfinite(seconds) || seconds < 0) throw CommandError("not a number of seconds: " + amount);
  // Whole frames, counted up front, so that `advance 2` is exactly 120 frames.
  const auto frames = static_cast<long long>(seconds / kFrame + 0.5);
  // The count is rounded to the nearest frame: 0.03 s is 1.8 frames and runs 2, 0.005 s is 0.3 and
  // runs none. The reply limit starts afresh before each frame.
  for (long long i = 0; i < frames; ++i) {
    // Virtual time stands still while a reply is on its way, so a script takes the same branches
    // on a fast machine and a slow one; a reply that takes too long becomes a transport failure.
    awaitReplies(limits_.replyWait);
    frame(kFrame);
  }
}

void Interpreter::settle(std::string_view rest) {
  arguments(rest, 0, "settle");
  // One deadline covers the whole loop. A reply can trigger further requests, so the number in
  // flight is read again after each frame, and a chain of requests shares settleWait instead of
  // getting it per reply.
  const auto deadline = deadlineIn(limits_.settleWait);
  while (target_.runtime.http().inFlight() > 0) {
    const double left = secondsLeft(deadline);
    if (left <= 0 || !awaitReplies(left)) {
      // What was given up arrives as a transport failure, as the client would see it.
      frame(0);
      throw CommandError("requests still in flight after " + jsonLine(seconds(limits_.settleWait)) + " s");
    }
    // A frame of zero seconds lets the client take in the replies without moving virtual time.
    frame(0);
  }
  frame(0);
}

void Interpreter::dump(std::string_view rest) {
  const std::string path = arguments(rest, 1, "dump PATH")[0];
  // Works on hidden widgets too, as do show and hide: none of the three makes the shown and
  // available tests of tap.
  print(jsonLine(widgetReport(widgetAt(path))));
}

void Interpreter::show(std::string_view rest) {
  const std::string path = arguments(rest, 1, "show PATH")[0];
  showWithParents(widgetAt(path));
}

void Interpreter::hide(std::string_view rest) {
  const std::string path = arguments(rest, 1, "hide PATH")[0];
  widgetAt(path).setActive(false);
}

void Interpreter::screenCommand(std::string_view rest) {
  arguments(rest, 0, "screen");
  Screen& current = screen();
  OrderedJson out = OrderedJson::object();
  out["name"] = current.name();
  out["position"] = current.position();
  print(jsonLine(out));
}

void Interpreter::prefs(std::string_view rest) {
  arguments(rest, 0, "prefs");
  print(jsonLine(prefsReport(target_.runtime.prefs())));
}

void Interpreter::session(std::string_view rest) {
  arguments(rest, 0, "session");
  print(jsonLine(sessionReport(GameManager::Instance())));
}

void Interpreter::log(std::string_view rest) {
  arguments(rest, 0, "log");
  for (const LogLine& line : target_.log.takeNew())
    print(std::string(levelName(line.level)) + " " + escapedLogText(line.text));
}

void Interpreter::requests(std::string_view rest) {
  arguments(rest, 0, "requests");
  if (!target_.requests) throw CommandError("this host records no requests");
  for (const SentRequest& request : target_.requests->takeNew()) print(jsonLine(requestReport(request)));
}

void Interpreter::opened(std::string_view rest) {
  arguments(rest, 0, "opened");
  if (!target_.device) throw CommandError("this host keeps no device records");
  for (const OpenedAddress& address : target_.device->takeOpened()) print(jsonLine(openedReport(address)));
}

void Interpreter::share(std::string_view rest) {
  arguments(rest, 0, "share");
  if (!target_.device) throw CommandError("this host keeps no device records");
  for (const ShareIntent& intent : target_.device->takeShared()) print(jsonLine(shareReport(intent)));
}

void Interpreter::clipboard(std::string_view rest) {
  arguments(rest, 0, "clipboard");
  if (!target_.device) throw CommandError("this host keeps no device records");
  OrderedJson out = OrderedJson::object();
  // Reading does not use the text up: unlike with opened and share, repeating the command reports
  // it again.
  out["text"] = target_.device->clipboardText();
  print(jsonLine(out));
}

void Interpreter::device(std::string_view rest) {
  const std::string key(takeWord(rest));
  const std::string_view text = afterSingleBlank(rest);
  if (key.empty() || text.find_first_not_of(" \t") == std::string_view::npos)
    throw CommandError("usage: device KEY JSON");
  if (!target_.device) throw CommandError("this host has no fake device");
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    throw CommandError("not JSON: " + std::string(text));
  }
  target_.device->replaceMember(key, value);
}

void Interpreter::webview(std::string_view rest) {
  const auto words = splitWords(rest);
  if (!target_.device) throw CommandError("this host has no fake device");
  if (words.size() == 2 && words[0] == "finished") return target_.device->webViewPageFinished(words[1]);
  if (words.size() == 1 && words[0] == "close") return target_.device->webViewCloseRequested();
  throw CommandError("usage: webview finished URL | webview close");
}

void Interpreter::call(std::string_view rest) {
  std::vector<std::string> words = splitWords(rest);
  if (words.empty()) throw CommandError("usage: call CONTROLLER.OPERATION [ARGS...]");
  const std::string target = words.front();
  // Splits at the first dot: "Menu.open" gives "Menu" and "open", "A.b.c" gives "A" and "b.c". An
  // empty name on either side is refused.
  const std::size_t dot = target.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
    throw CommandError("usage: call CONTROLLER.OPERATION [ARGS...]");
  const std::string controller = target.substr(0, dot);
  const std::string operation = target.substr(dot + 1);
  Screen& current = screen();
  const OperationTable* table = current.operations(controller);
  if (!table) throw CommandError("no controller " + controller + " on the screen " + current.name());
  const OperationTable::Entry* entry = table->find(operation);
  if (!entry) throw CommandError("no operation " + operation + " on " + controller);
  words.erase(words.begin());
  try {
    // Paths among the arguments are looked up on this same screen. Unlike widgetAt, the lookup
    // returns null for an unknown path and leaves the response to the operation.
    entry->invoke(words, [&current](std::string_view path) { return current.resolvePath(path); });
  } catch (const NotCallable&) {
    throw CommandError("not callable");
  }
}

void Interpreter::pref(std::string_view rest) {
  const std::string key(takeWord(rest));
  const std::string kind(takeWord(rest));
  // Taken raw like the text of type, so a text preference may hold blanks or be empty.
  const std::string value(afterSingleBlank(rest));
  if (key.empty() || kind.empty()) throw CommandError("usage: pref KEY text|int|float VALUE");
  PreferenceStore& store = target_.runtime.prefs();
  if (kind == "text") {
    store.setString(key, value);
  } else if (kind == "int") {
    try {
      // The value is parsed before the store is called, so a bad number leaves the preference as
      // it was.
      store.setInt(key, json::strictInt(value));
    } catch (const std::exception&) {
      throw CommandError("not a 32-bit whole number: " + value);
    }
  } else if (kind == "float") {
    try {
      store.setFloat(key, static_cast<float>(json::strictDecimal(value)));
    } catch (const std::exception&) {
      throw CommandError("not a number: " + value);
    }
  } else {
    throw CommandError("usage: pref KEY text|int|float VALUE");
  }
}

void Interpreter::focus(std::string_view rest) {
  const auto words = arguments(rest, 1, "focus on|off");
  target_.runtime.setFocus(onOff(words[0], "focus on|off"));
}

void Interpreter::clock(std::string_view rest) {
  arguments(rest, 0, "clock");
  OrderedJson out = OrderedJson::object();
  out["t"] = seconds(virtualTime());
  print(jsonLine(out));
}

void Interpreter::quitCommand(std::string_view rest) {
  arguments(rest, 0, "quit");
  // Sets the flag that ends the loop in run and makes later commands fail.
  quit();
}

}  // namespace pv::automation
