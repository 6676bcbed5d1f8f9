#pragma once

// A small client for the interpreter tests: one screen whose controller does one visible thing
// per operation, so a test reads what a command did without knowing the real screens.
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/runtime/ClientDefinition.h"
#include "platform/runtime/Services.h"
#include "platform/ui/Controller.h"

namespace pv::testing {

class Probe : public Controller {
 public:
  using Controller::Controller;
  std::string_view typeName() const override { return "Probe"; }
  void bind(Binder& b) override;
  void registerOperations(OperationTable& ops) override;
  void update(double) override { ++frames; }
  void onFocus(bool focused) override { focusChanges.push_back(focused); }

  void Go() { Label->setText("tapped " + std::to_string(++taps)); }
  void Edited(std::string text) { edits.push_back(text); }
  void Switched(bool on) { switches.push_back(on); }
  void Greet(std::string who) { Label->setText("Hello " + who); }
  void Count(int n) { Label->setText("count " + std::to_string(n)); }
  void Paint(Text* target) { target->setText("painted"); }
  void Leave() { services_.navigator.open("Other"); }
  void Shout() { services_.log.warning("first line\nsecond line"); }
  void Hand() {
    services_.device.opener.open("https://example.test/store");
    services_.device.browser.open("https://example.test/terms", "Terms");
    services_.device.share.share({"android.intent.action.SEND", "text/plain", "join me", "Share via"});
    services_.device.clipboard.setText("CODE42");
  }
  Task<> Fetch();
  Task<> Secret();

  Text* Label = nullptr;
  Text* alert_text = nullptr;
  int taps = 0;
  int frames = 0;
  double repliedAt = -1;
  std::vector<std::string> edits;
  std::vector<bool> switches;
  std::vector<bool> focusChanges;
};

// The probe screen first, then a second screen to move to.
const ClientDefinition& probeClient();

}  // namespace pv::testing
