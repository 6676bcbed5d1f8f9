/*
 * Turns requests to open a screen into at most one switch per endFrame call. Both forms of open
 * only record a valid position, a later request replacing an earlier one, so the asking screen
 * outlives its own call. openNow switches at once and needs attach to have run.
 */
#include "platform/ui/ScreenManager.h"

#include "platform/log/Log.h"
#include "platform/runtime/Services.h"

namespace pv {

std::optional<int> ScreenManager::positionOf(std::string_view name) const {
  // An alias wins over a screen of the same name and is followed one step only.
  std::string_view target = name;
  if (auto alias = aliases_.find(name); alias != aliases_.end()) target = alias->second;
  for (std::size_t i = 0; i < screens_.size(); ++i)
    if (screens_[i].name == target) return static_cast<int>(i);
  return std::nullopt;
}

void ScreenManager::open(std::string_view name) {
  if (auto position = positionOf(name)) {
    pending_ = *position;
  } else if (services_) {
    services_->log.error("Scene '" + std::string(name) +
                         "' couldn't be loaded: it is not in the screen list");
  }
}

void ScreenManager::open(int position) {
  if (position >= 0 && static_cast<std::size_t>(position) < screens_.size()) {
    pending_ = position;
  } else if (services_) {
    services_->log.error("Scene with build index " + std::to_string(position) + " couldn't be loaded");
  }
}

void ScreenManager::endFrame() {
  if (!pending_) return;
  const int position = *pending_;
  // Cleared before the load, so an opening requested meanwhile waits for the next endFrame.
  pending_.reset();
  openNow(position);
}

void ScreenManager::openNow(int position) {
  // The old screen ends first, tasks and all, so nothing of it can touch the new one.
  current_.reset();
  const ScreenEntry& entry = screens_.at(static_cast<std::size_t>(position));
  LayoutLoader loader(*services_, registry_);
  current_ = loader.load(entry.name, position, entry.layoutFile);
}

}  // namespace pv
