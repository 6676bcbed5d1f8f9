#include "platform-desktop/device/XdgOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/net/Request.h"

extern char** environ;

namespace pv::desktop {

bool isOpenableAddress(std::string_view url) {
  // No control characters: a line break or a NUL has no business in an address.
  if (std::any_of(url.begin(), url.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return false;
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme;
  for (char c : url.substr(0, colon))
    scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (scheme == "http" || scheme == "https") return isWebAddress(url);
  if (scheme == "mailto") return colon + 1 < url.size();
  if (scheme == "market") return url.substr(colon + 1).starts_with("//") && colon + 3 < url.size();
  return false;
}

XdgOpener::~XdgOpener() {
  // Whoever listened may be gone already; the finished openers are only collected.
  onWarning = nullptr;
  onFailed = nullptr;
  reap();
}

void XdgOpener::open(const std::string& url) {
  if (!isOpenableAddress(url)) {
    if (onWarning) onWarning("Not opening an address of this kind: " + url);
    return;
  }
  opened.push_back(url);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener's chatter (every browser it tried) stays out of the client's terminal; a failure
  // comes back as its exit status.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = program_;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    if (onWarning) onWarning("Cannot start " + program_ + ": " + std::strerror(failed));
    if (onFailed) onFailed(url);
    return;
  }
  children_.push_back({pid, url});
}

void XdgOpener::finished(const Child& child, int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  if (onWarning) onWarning(program_ + " could not open " + child.url);
  if (onFailed) onFailed(child.url);
}

void XdgOpener::reap() {
  // Finished openers are taken out first: a failure handler may open another address.
  std::vector<std::pair<Child, int>> ended;
  std::erase_if(children_, [&ended](const Child& child) {
    int status = 0;
    const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) ended.emplace_back(child, status);
    // A child collected elsewhere is gone all the same.
    return done == child.pid || (done < 0 && errno == ECHILD);
  });
  for (const auto& [child, status] : ended) finished(child, status);
}

void XdgOpener::waitForAll() {
  auto children = std::move(children_);
  children_.clear();
  for (const Child& child : children) {
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(child.pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (done == child.pid) finished(child, status);
  }
}

}  // namespace pv::desktop
