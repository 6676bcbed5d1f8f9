#pragma once

// The end-to-end test kit: a devserver on a free loopback port with a fresh data folder, and
// pitchvale-auto runs driven command by command against it.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/Request.h"

namespace pv::e2e {

using Lines = std::vector<std::string>;

// Every code the devserver sends is this one.
inline constexpr std::string_view kOtp = "1234";

// A folder of its own for one test, removed afterwards.
class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// A program started with posix_spawn (arguments as they are, no shell).
class Child {
 public:
  Child(const std::vector<std::string>& argv, int stdinFd, int stdoutFd, int stderrFd);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // The exit status once it has ended within `seconds`; -1 when it ended by a signal.
  std::optional<int> waitFor(double seconds);
  // SIGTERM, then SIGKILL if it has not ended within `seconds`.
  int stop(double seconds = 10);
  // Ends it at once, as a crash or a pulled plug would.
  void kill();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// The devserver on 127.0.0.1 with a fresh data folder and a fixed one-time password.
class Devserver {
 public:
  explicit Devserver(const WorkFolder& work);
  ~Devserver();

  int port() const { return port_; }
  // The server root, ending in "/".
  std::string root() const;
  // A deployment file pointing every setting at this server.
  const std::string& deploymentFile() const { return deploymentFile_; }
  const std::string& otpClientSecret() const { return otpClientSecret_; }

  // Asks the server directly, outside the client: what it holds.
  nlohmann::json post(std::string_view path, const std::vector<NameValue>& fields) const;
  nlohmann::json playerDetails(std::string_view playerId) const;

  void stop();
  // The server vanishes at once: nothing closes the connections the client holds.
  void crash();
  std::string log() const;

 private:
  std::string logFile_;
  std::string deploymentFile_;
  std::string otpClientSecret_;
  std::unique_ptr<Child> child_;
  int port_ = 0;
};

// One pitchvale-auto process fed command by command on its standard input.
class AutoRun {
 public:
  AutoRun(const Devserver& server, const WorkFolder& work, std::string dataDir,
          std::vector<std::string> extra = {});
  ~AutoRun();

  // Runs the commands (one per line) and returns what they printed.
  Lines run(std::string_view commands);
  // Advances in steps until `done` holds, at most `maxSeconds` of virtual time.
  bool advanceUntil(const std::function<bool()>& done, double maxSeconds, double step = 0.25);

  nlohmann::json dump(std::string_view path);
  std::string text(std::string_view path) { return dump(path).value("text", std::string()); }
  bool shown(std::string_view path) { return dump(path).value("shown", false); }
  std::string screen();
  nlohmann::json prefs();
  std::vector<nlohmann::json> requests();

  // Quits and returns the exit status.
  int finish();
  // What the program wrote to its standard error (sanitiser reports included).
  std::string errors() const;

 private:
  std::string readLine(double seconds);

  std::string errorFile_;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string pending_;
  std::unique_ptr<Child> child_;
};

// The walk of a person from a fresh start-up to the sign-in screen.
void reachSignIn(AutoRun& app);
// Signs in with a registered number from the sign-in screen and waits for the home screen.
void signIn(AutoRun& app, std::string_view mobile);

}  // namespace pv::e2e
