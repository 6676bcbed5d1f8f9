#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/Navigator.h"
#include "platform/ui/Screen.h"

namespace pv {

struct ScreenEntry {
  std::string name;
  std::string layoutFile;  // below the assets' layouts folder
};

// The screen list. One screen is current; opening another ends it with all its tasks at the end
// of the frame in which it was asked for.
class ScreenManager : public Navigator {
 public:
  ScreenManager(std::vector<ScreenEntry> screens, std::map<std::string, std::string, std::less<>> aliases,
                const ControllerRegistry& registry)
      : screens_(std::move(screens)), aliases_(std::move(aliases)), registry_(registry) {}

  void attach(Services& services) { services_ = &services; }

  void open(std::string_view name) override;
  void open(int position) override;
  // Applies a pending opening; the host calls it at the end of every frame.
  void endFrame();
  // Loads a screen at once (start-up).
  void openNow(int position);

  Screen* current() const { return current_.get(); }
  void closeCurrent() { current_.reset(); }
  const std::vector<ScreenEntry>& screens() const { return screens_; }
  std::optional<int> positionOf(std::string_view name) const;

 private:
  std::vector<ScreenEntry> screens_;
  std::map<std::string, std::string, std::less<>> aliases_;
  const ControllerRegistry& registry_;
  Services* services_ = nullptr;
  std::unique_ptr<Screen> current_;
  std::optional<int> pending_;
  std::vector<std::string> unknownRequests_;
};

}  // namespace pv
