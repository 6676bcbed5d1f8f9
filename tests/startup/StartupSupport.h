#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/AppHarness.h"

namespace pv::testing {

// Runs the scanning window until it hands over to the start-up controller and returns the moment
// of that activation, from which every start-up delay counts.
inline double activateStartup(AppHarness& h, double limit = 40) {
  while (!h.shown("SplashPanel")) {
    if (h.now() > limit) {
      ADD_FAILURE() << "the checks did not pass within " << limit << " s";
      return h.now();
    }
    h.frame();
  }
  return h.now();
}

// Advances to just before `seconds` after `from`, so the next frame is the one at that moment.
inline void advanceToJustBefore(AppHarness& h, double from, double seconds) {
  const double target = from + seconds - ClientHarness::kFrame;
  while (h.now() < target - 1e-6) h.frame();
}

inline HarnessOptions signedInDevice(FakeDeviceConfig device = {}) {
  return HarnessOptions{.device = std::move(device), .boot = false};
}

inline void signIn(AppHarness& h) {
  h.prefs().setString("PID", "1234");
  h.prefs().setString("pitchvale", "yes");
}

}  // namespace pv::testing
