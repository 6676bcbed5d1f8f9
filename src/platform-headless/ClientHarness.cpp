/*
 * Builds a complete client around a virtual clock, runs it frame by frame and acts on its widgets
 * by path. The constructor hands one scheduler to the scripted server and the fake device, then
 * passes these and the data folder to the runtime. Actions look their widget up through `get`,
 * which throws on a missing path, so a wrong path ends the test there.
 */
#include "platform-headless/ClientHarness.h"

#include <stdlib.h>

#include <filesystem>

namespace pv {

DataFolder::DataFolder(std::string given) : path_(std::move(given)) {
  if (!path_.empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "pitchvale-harness-XXXXXX").string();
  // mkdtemp replaces the six X's inside `pattern` itself, so afterwards the string holds the real
  // folder name.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
  path_ = pattern;
  owned_ = true;
}

DataFolder::~DataFolder() {
  if (!owned_) return;
  // With an error code, remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ClientHarness::ClientHarness(const ClientDefinition& client, HarnessOptions options) : data_(options.dataDir) {
  scheduler_ = std::make_unique<Scheduler>();
  scheduler_->setUtcStart(options.utcStart);
  server_ = std::make_unique<ScriptedServer>(*scheduler_);
  device_ = std::make_unique<FakeDevice>(*scheduler_, std::move(options.device));
  if (!client.registry) throw std::runtime_error("the client definition has no controller registry");
  runtime_ = std::make_unique<Runtime>(HostParts{*scheduler_, *server_, *server_, device_->device(),
                                                 client.settings, data_.path(), client.assetsDir, client.screens,
                                                 client.screenAliases, *client.registry});
  // Attached before boot, so that the lines boot writes are kept too.
  logSink_.attach(runtime_->log());
  if (options.boot) runtime_->boot();
}

ClientHarness::~ClientHarness() {
  // The client ends before its data folder goes.
  runtime_.reset();
}

void ClientHarness::frame(double dt) {
  runtime_->frame(dt);
}

void ClientHarness::advance(double seconds) {
  // Whole frames, counted up front, so that advance(2.0) is exactly 120 frames.
  const auto frames = static_cast<long long>(seconds / kFrame + 0.5);
  // The half rounds to the nearest frame: 0.01 s gives 1.1, so one frame; 0.005 s gives 0.8, so
  // none.
  for (long long i = 0; i < frames; ++i) frame(kFrame);
}

Screen& ClientHarness::screen() {
  Screen* current = runtime_->currentScreen();
  if (!current) throw std::runtime_error("no screen is loaded");
  return *current;
}

Widget* ClientHarness::find(std::string_view path) {
  return screen().resolvePath(path);
}

std::string ClientHarness::text(std::string_view path) {
  Widget& w = get(path);
  const std::string* t = widgetText(w);
  if (!t) throw std::runtime_error("widget at \"" + std::string(path) + "\" shows no text");
  return *t;
}

bool ClientHarness::shown(std::string_view path) {
  return get(path).shown();
}

void ClientHarness::tap(std::string_view path) {
  Widget* w = &get(path);
  while (w && !w->takesTaps()) w = w->parent();
  if (!w) throw std::runtime_error("nothing at \"" + std::string(path) + "\" takes taps");
  w->tap();
}

void ClientHarness::type(std::string_view path, std::string text) {
  auto& input = get<InputField>(path);
  if (!input.available() || !input.shown()) return;
  input.setText(std::move(text));
  // Listeners get the text the field holds after setText, not the argument, which has been moved
  // from.
  input.on_end_edit.emit(input.text());
}

void ClientHarness::toggle(std::string_view path, bool on) {
  auto& t = get<Toggle>(path);
  if (!t.available() || !t.shown()) return;
  // A tap flips the toggle, so one already in the wanted state is left alone.
  if (t.isOn() != on) t.tap();
}

}  // namespace pv
