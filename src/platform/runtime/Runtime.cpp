/*
 * Ties the host's parts, the preferences and the screens together and drives them frame by frame.
 * Members are built in declaration order, which matters because later ones take references to
 * earlier ones.
 */
#include "platform/runtime/Runtime.h"

namespace pv {

Runtime::Runtime(HostParts parts)
    : scheduler_(parts.scheduler),
      http_(parts.http),
      storage_(parts.dataDir),
      prefs_(log_, &storage_),
      settings_(std::move(parts.settings)),
      screens_(std::move(parts.screens), std::move(parts.screenAliases), parts.registry),
      services_{scheduler_, log_,         parts.http, parts.blockingHttp, prefs_,
                storage_,   parts.device, settings_,  screens_,           parts.assetsDir} {
  screens_.attach(services_);
}

Runtime::~Runtime() {
  // Screens (and their tasks) end before the transports they use.
  screens_.closeCurrent();
}

void Runtime::boot() {
  screens_.openNow(0);
}

void Runtime::frame(double dt) {
  scheduler_.beginFrame(dt);
  http_.pump();
  scheduler_.dispatch();
  // Runs after the frame's tasks, and before the save so that preference changes made here are
  // written in the same frame.
  screens_.endFrame();
  prefs_.saveIfChanged();
}

void Runtime::setFocus(bool focused) {
  focused_ = focused;
  if (Screen* screen = screens_.current()) screen->focus(focused);
  if (!focused) prefs_.saveIfChanged();
}

void Runtime::pause() {
  prefs_.saveIfChanged();
}

// Writes even when nothing changed, unlike pause.
void Runtime::quit() {
  prefs_.save();
}

}  // namespace pv
