/*
 * Gives the probe screen its widgets and its callable operations, and defines the two operations
 * that make requests. `bind` stores the widget pointers, which start null, so it has to run before
 * an operation that writes to `Label`. Results are then shown as label text or kept in public
 * fields for a test to read.
 */
#include "ProbeClient.h"

#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/task/Scheduler.h"

namespace pv::testing {

void Probe::bind(Binder& b) {
  b.widget("Label", Label);
  b.widget("alert_text", alert_text);
}

void Probe::registerOperations(OperationTable& ops) {
  ops.add("Go", this, &Probe::Go);
  ops.add("Edited", this, &Probe::Edited);
  ops.add("Switched", this, &Probe::Switched);
  ops.add("Greet", this, &Probe::Greet);
  ops.add("Count", this, &Probe::Count);
  ops.add("Paint", this, &Probe::Paint);
  ops.add("Leave", this, &Probe::Leave);
  ops.add("Shout", this, &Probe::Shout);
  ops.add("Hand", this, &Probe::Hand);
  ops.add("Fetch", this, &Probe::Fetch);
  ops.add("Secret", this, &Probe::Secret);
}

// Execution suspends at the send, so `repliedAt` stays -1 until the outcome is in. The note holds
// a space and an ampersand, which form encoding has to escape.
Task<> Probe::Fetch() {
  Outcome outcome = co_await services_.http.send(
      Request::form("http://127.0.0.1:9/api/probe").field("playerid", "12").field("note", "a b&c"));
  repliedAt = services_.scheduler.now();
  Label->setText(outcome.failed() ? "failed: " + outcome.errorDescription() : outcome.body);
}

// Nothing is awaited here: `co_return` alone makes this function a coroutine.
Task<> Probe::Secret() {
  Request request = Request::rawPost("http://127.0.0.1:9/auth/v1/initiate/otp", R"({"phoneNumber": "+91"})",
                                     "application/json");
  request.header("clientId", "ID-THAT-MUST-NOT-SHOW").header("clientSecret", "secret-that-must-not-show");
  Outcome outcome = services_.blockingHttp.perform(request, 15.0);
  Label->setText(outcome.failed() ? "otp failed" : outcome.body);
  co_return;
}

const ClientDefinition& probeClient() {
  static const ControllerRegistry registry = [] {
    ControllerRegistry r;
    r.add<Probe>("Probe");
    return r;
  }();
  // The definition keeps a pointer to the registry, so both are statics and the registry comes
  // first.
  static const ClientDefinition client = [] {
    ClientDefinition d;
    d.screens = {{"Probe", "probe.json"}, {"Other", "other.json"}};
    d.registry = &registry;
    d.assetsDir = PV_AUTOMATION_TEST_ASSETS;
    return d;
  }();
  return client;
}

}  // namespace pv::testing
