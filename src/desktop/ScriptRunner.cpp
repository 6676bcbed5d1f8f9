/*
 * Splits each script line just far enough to spot `screenshot`, which the host serves, and passes
 * the rest unchanged to the interpreter. Both paths feed one failure flag, so a failed line does
 * not stop the script but makes run return false.
 */
#include "desktop/ScriptRunner.h"

#include <istream>
#include <ostream>
#include <string>

#include "automation/CommandLine.h"
#include "automation/JsonLine.h"

namespace pv::desktop {

ScriptRunner::ScriptRunner(DesktopHost& host, std::ostream& out)
    : host_(host), out_(out), interpreter_(host.target(), out) {}

bool ScriptRunner::execute(std::string_view line) {
  std::vector<std::string> words;
  try {
    words = automation::splitWords(line);
  } catch (const std::exception&) {
    // The interpreter reports a line it cannot read in its own words.
  }
  // A line that could not be split leaves words empty and so reaches the interpreter too.
  if (words.empty() || words.front() != "screenshot") {
    const bool ok = interpreter_.execute(line);
    anyFailed_ = anyFailed_ || !ok;
    return ok;
  }
  try {
    if (words.size() != 2) throw std::runtime_error("usage: screenshot FILE");
    host_.screenshot(words[1]);
    automation::OrderedJson printed = automation::OrderedJson::object();
    printed["screenshot"] = words[1];
    out_ << automation::jsonLine(printed) << '\n';
    // Flushed per command, so a program reading the output sees each result at once.
    out_.flush();
    return true;
  } catch (const std::exception& e) {
    out_ << "error: " << e.what() << '\n';
    out_.flush();
    anyFailed_ = true;
    return false;
  }
}

bool ScriptRunner::run(std::istream& in) {
  std::string line;
  while (!quitted() && host_.windowOpen() && std::getline(in, line)) execute(line);
  return !anyFailed_;
}

}  // namespace pv::desktop
