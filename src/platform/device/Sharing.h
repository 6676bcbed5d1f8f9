#pragma once

#include <string>

namespace pv {

// A send intent for the share sheet.
struct ShareIntent {
  std::string action;   // "android.intent.action.SEND"
  std::string type;     // "text/plain"
  std::string extra;    // the shared text
  std::string chooser;  // the chooser's title
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual void share(const ShareIntent& intent) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void setText(const std::string& text) = 0;
  virtual std::string text() = 0;
};

}  // namespace pv
