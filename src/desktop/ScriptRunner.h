#pragma once

#include <iosfwd>
#include <string_view>

#include "automation/Interpreter.h"
#include "desktop/DesktopHost.h"

namespace pv::desktop {

// Runs a script in the window: every automation command through the interpreter, and one of the
// desktop's own, `screenshot FILE`, which writes what the window shows now as a PNG file.
class ScriptRunner {
 public:
  ScriptRunner(DesktopHost& host, std::ostream& out);

  // Runs one line; false when the command failed ("error: ..." is printed).
  bool execute(std::string_view line);
  // Runs lines until `quit`, the end of the input, or the person closing the window; false when
  // any command failed.
  bool run(std::istream& in);
  bool quitted() const { return interpreter_.quitted(); }

 private:
  DesktopHost& host_;
  std::ostream& out_;
  automation::Interpreter interpreter_;
  bool anyFailed_ = false;
};

}  // namespace pv::desktop
