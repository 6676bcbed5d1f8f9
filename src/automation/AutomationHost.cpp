/*
 * Builds a runtime around a fake device, a request recorder and a private data folder, and takes
 * them down again in an order that lets the folder be removed.
 */
#include "automation/AutomationHost.h"

#include <stdlib.h>

#include <filesystem>

namespace pv::automation {

namespace {
std::string makeTemporaryFolder() {
  // mkdtemp writes the chosen letters over the six X in place, so this must be a writable string,
  // and it holds the real path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "pitchvale-auto-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
  return pattern;
}
}  // namespace

AutomationHost::AutomationHost(const ClientDefinition& client, HostOptions options, Scheduler& scheduler,
                               HttpClient& http, BlockingHttpClient& blocking,
                               std::function<bool(double)> awaitReplies)
    : dataDir_(options.dataDir.empty() ? makeTemporaryFolder() : options.dataDir),
      ownsDataDir_(options.dataDir.empty()),
      recorder_(http, blocking),
      device_(scheduler, std::move(options.device)),
      records_(device_),
      awaitReplies_(std::move(awaitReplies)) {
  if (!client.registry) throw std::runtime_error("the client definition has no controller registry");
  scheduler.setUtcStart(options.utcStart ? *options.utcStart
                                         : std::chrono::time_point_cast<std::chrono::milliseconds>(
                                               std::chrono::system_clock::now()));
  // recorder_ stands in for both the ordinary and the blocking client, so both kinds of request
  // pass through it.
  runtime_ = std::make_unique<Runtime>(HostParts{scheduler, recorder_, recorder_, device_.device(),
                                                 client.settings, dataDir_, client.assetsDir, client.screens,
                                                 client.screenAliases, *client.registry});
  log_.attach(runtime_->log());
}

AutomationHost::~AutomationHost() {
  // The runtime was given this folder, so it ends before the folder goes. The error code keeps a
  // failed removal from throwing out of the destructor.
  runtime_.reset();
  if (ownsDataDir_) {
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }
}

AutomationTarget AutomationHost::target() {
  return AutomationTarget{*runtime_, log_, awaitReplies_, {}, &recorder_, &records_};
}

}  // namespace pv::automation
