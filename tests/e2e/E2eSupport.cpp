/*
 * Starts the devserver and pitchvale-auto as real child processes and lets a test talk to both.
 * The server picks its own port, which is read from its log and written into a deployment file
 * that each client run is given. Commands go to the client through one pipe and its output comes
 * back through another, with a closing clock line marking the end of each batch. A work folder
 * must outlive the server and the runs that use it. Failures of the processes are thrown as
 * exceptions, while the two sign-in helpers report through test assertions.
 */
#include "E2eSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform-curl/CurlBlockingClient.h"

// Handed to each child, so the proxy settings made below reach it too.
extern char** environ;

namespace pv::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Converts fractional seconds to clock ticks. The steady clock keeps deadlines right when the
// system time is changed.
Clock::time_point after(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// A file that cannot be opened reads as empty text, so a log can be asked for before anything is
// in it.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A pipe whose ends are closed in children other than the one they are handed to.
void makePipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

// Set once for the test process and everything it starts: a child that dies must not take the
// test with it through a write to its pipe, and loopback traffic never goes through a proxy a
// machine may have configured for the outside.
struct ProcessSetUp {
  ProcessSetUp() {
    ::signal(SIGPIPE, SIG_IGN);
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  }
};
// Built during static initialisation, before main runs the tests and so before a test starts its
// first child.
const ProcessSetUp processSetUp;

}  // namespace

WorkFolder::WorkFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pitchvale-e2e-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, which is why it gets the string's own buffer
  // and why the path is kept only afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a work folder");
  path_ = pattern;
}

WorkFolder::~WorkFolder() {
  std::error_code ignored;
  // The error_code form does not throw on a file system error, which would end the process if it
  // left a destructor.
  std::filesystem::remove_all(path_, ignored);
}

// The descriptors are duplicated onto 0, 1 and 2 in the child, and those copies survive the exec
// while originals opened with O_CLOEXEC close. The caller keeps its own descriptors and has to
// close them. The same descriptor may serve for two streams.
Child::Child(const std::vector<std::string>& argv, int stdinFd, int stdoutFd, int stderrFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // There is no search through PATH, so the first argument must be a path to the program. The
  // error comes back as the return value, not through errno.
  const int result = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) throw std::runtime_error("cannot start " + argv[0]);
}

Child::~Child() {
  stop();
}

std::optional<int> Child::waitFor(double seconds) {
  // A process can be reaped only once, so its status is kept and later calls answer from it.
  if (status_) return status_;
  const auto deadline = after(seconds);
  while (true) {
    int raw = 0;
    const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      return status_;
    }
    // The deadline is looked at after the check, so waitFor(0) makes one check and returns without
    // sleeping.
    if (done < 0 || Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int Child::stop(double seconds) {
  // Once the process is reaped its number may belong to another one, so no signal is sent.
  // Otherwise the two waits can take up to twice the given time, 20 seconds by default.
  if (status_) return *status_;
  ::kill(pid_, SIGTERM);
  if (auto status = waitFor(seconds)) return *status;
  ::kill(pid_, SIGKILL);
  return waitFor(seconds).value_or(-1);
}

void Child::kill() {
  if (status_) return;
  ::kill(pid_, SIGKILL);
  // Waits so that the dead process is reaped and its status recorded; a later stop then returns at
  // once.
  waitFor(10);
}

Devserver::Devserver(const WorkFolder& work) {
  logFile_ = work.file("devserver.log");
  const std::string data = work.file("devserver-data");
  std::filesystem::create_directories(data);
  // Credentials of this run only, handed to both sides the way a deployment does.
  const std::string clientId = "E2ECLIENT0000000000000000000001";
  otpClientSecret_ = "e2esecret00000000000000000000001";
  const int out = ::open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Port 0 lets the system choose a free port, so several servers can run side by side.
  child_ = std::make_unique<Child>(
      std::vector<std::string>{PV_DEVSERVER_BIN, "--host", "127.0.0.1", "--port", "0", "--data", data,
                               "--fixed-otp", std::string(kOtp), "--otp-client-id", clientId,
                               "--otp-client-secret", otpClientSecret_},
      in, out, out);
  ::close(out);
  ::close(in);

  // The port line comes once the folder is seeded and the socket listens.
  const auto deadline = after(60);
  const std::string marker = "listening on 127.0.0.1:";
  while (port_ == 0) {
    const std::string text = readFile(logFile_);
    if (auto at = text.find(marker); at != std::string::npos && text.find('\n', at) != std::string::npos)
      port_ = std::stoi(text.substr(at + marker.size()));
    else if (child_->waitFor(0) || Clock::now() >= deadline)
      throw std::runtime_error("the devserver did not start:\n" + text);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Addresses are built on the root with its final slash, except the one-time password service,
  // whose root has the slash cut off.
  nlohmann::json deployment = {
      {"baseURL", root()},
      {"paymentURl", root()},
      {"ShareApkLink", root() + "download"},
      {"otpServiceRoot", root().substr(0, root().size() - 1)},
      {"otpClientId", clientId},
      {"otpClientSecret", otpClientSecret_},
      {"supportChatAddress", root() + "support-chat"},
      {"contactPageAddress", root() + "contact-us"},
      {"infoPagesRoot", root()},
      {"PicURl", root() + "storage/Profile/"},
  };
  deploymentFile_ = work.file("deployment.json");
  std::ofstream(deploymentFile_) << deployment.dump(2);
}

Devserver::~Devserver() {
  stop();
}

std::string Devserver::root() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void Devserver::stop() {
  if (child_) child_->stop();
}

void Devserver::crash() {
  if (child_) child_->kill();
}

std::string Devserver::log() const {
  return readFile(logFile_);
}

// Sends a form through a client of its own with a 10 second limit. A failed request and a reply
// that is not JSON both end in an exception.
nlohmann::json Devserver::post(std::string_view path, const std::vector<NameValue>& fields) const {
  Request request = Request::form(root() + std::string(path));
  for (const auto& [name, value] : fields) request.field(name, value);
  CurlBlockingClient client;
  const Outcome outcome = client.perform(request, 10.0);
  if (outcome.failed())
    throw std::runtime_error("devserver " + std::string(path) + ": " + outcome.errorDescription());
  return nlohmann::json::parse(outcome.body);
}

nlohmann::json Devserver::playerDetails(std::string_view playerId) const {
  const nlohmann::json reply = post("api/player/details", {{"playerid", std::string(playerId)}});
  return reply.at("playerdata").at(0);
}

AutoRun::AutoRun(const Devserver& server, const WorkFolder& work, std::string dataDir,
                 std::vector<std::string> extra) {
  // Counts the runs of the whole test process, so two runs in one work folder keep separate error
  // files.
  static int runs = 0;
  errorFile_ = work.file("auto-" + std::to_string(++runs) + ".err");
  int input[2];
  int output[2];
  makePipe(input);
  makePipe(output);
  // Errors go to a file and not a third pipe, which nobody would empty while a command runs and
  // which could fill up and block the program.
  const int errors = ::open(errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::vector<std::string> argv{PV_AUTO_BIN,        "--deployment", server.deploymentFile(), "--data",
                                std::move(dataDir), "--utc-start",  "2026-12-23T10:00:00Z"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  child_ = std::make_unique<Child>(argv, input[0], output[1], errors);
  ::close(input[0]);
  ::close(output[1]);
  ::close(errors);
  // Only the parent's own ends are kept. Had the write end of the output pipe stayed open here, a
  // program that died would never show up as end of file.
  toChild_ = input[1];
  fromChild_ = output[0];
}

AutoRun::~AutoRun() {
  if (toChild_ >= 0) ::close(toChild_);
  if (fromChild_ >= 0) ::close(fromChild_);
}

std::string AutoRun::readLine(double seconds) {
  const auto deadline = after(seconds);
  while (true) {
    // One read can bring several lines or part of one. What follows the newline stays in pending_
    // for the next call, so it is searched before anything more is read.
    if (auto end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) throw std::runtime_error("pitchvale-auto said nothing in time; its errors:\n" + errors());
    pollfd fd{fromChild_, POLLIN, 0};
    // A timeout or an interrupted wait goes back to the top, where the deadline decides.
    if (::poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(fromChild_, buffer, sizeof buffer);
    if (got <= 0) throw std::runtime_error("pitchvale-auto ended; its errors:\n" + errors());
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

Lines AutoRun::run(std::string_view commands) {
  // A `clock` after the commands marks where their output ends.
  std::string text(commands);
  // Without this newline the clock command would be glued to the last command given.
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += "clock\n";
  for (std::size_t sent = 0; sent < text.size();) {
    const ssize_t wrote = ::write(toChild_, text.data() + sent, text.size() - sent);
    // SIGPIPE is ignored, so writing to a program that has ended returns an error and arrives
    // here.
    if (wrote <= 0) throw std::runtime_error("pitchvale-auto stopped reading; its errors:\n" + errors());
    sent += static_cast<std::size_t>(wrote);
  }
  Lines printed;
  while (true) {
    // The limit of 120 real seconds applies to each line, not to the whole batch.
    std::string line = readLine(120);
    // The commands passed in must not include clock themselves: the first such line ends the
    // batch, and what follows would be taken for the next one's output.
    if (line.rfind("{\"t\": ", 0) == 0) return printed;
    printed.push_back(std::move(line));
  }
}

bool AutoRun::advanceUntil(const std::function<bool()>& done, double maxSeconds, double step) {
  for (double waited = 0; waited <= maxSeconds; waited += step) {
    // Checked before each step, so a condition that already holds costs no virtual time. The step
    // must be above zero for the loop to end by itself.
    if (done()) return true;
    run("advance " + std::to_string(step));
  }
  return done();
}

nlohmann::json AutoRun::dump(std::string_view path) {
  const Lines printed = run("dump " + std::string(path));
  // A missing widget throws, and so text() and shown() throw for it too instead of giving an empty
  // or false answer.
  if (printed.size() != 1 || printed[0].rfind("error:", 0) == 0)
    throw std::runtime_error("dump " + std::string(path) + ": " + (printed.empty() ? "" : printed[0]));
  return nlohmann::json::parse(printed[0]);
}

std::string AutoRun::screen() {
  const Lines printed = run("screen");
  if (printed.size() != 1)
    throw std::runtime_error("screen printed " + std::to_string(printed.size()) + " lines");
  return nlohmann::json::parse(printed[0]).at("name").get<std::string>();
}

nlohmann::json AutoRun::prefs() {
  const Lines printed = run("prefs");
  if (printed.size() != 1)
    throw std::runtime_error("prefs printed " + std::to_string(printed.size()) + " lines");
  return nlohmann::json::parse(printed[0]);
}

std::vector<nlohmann::json> AutoRun::requests() {
  std::vector<nlohmann::json> all;
  for (const std::string& line : run("requests")) all.push_back(nlohmann::json::parse(line));
  return all;
}

int AutoRun::finish() {
  const std::string quit = "quit\n";
  // The result is not needed, since the program may already have ended; its status is collected
  // below.
  [[maybe_unused]] const ssize_t ignored = ::write(toChild_, quit.data(), quit.size());
  ::close(toChild_);
  // Keeps the destructor from closing the same descriptor again. No commands can be run after
  // this.
  toChild_ = -1;
  const auto status = child_->waitFor(60);
  return status ? *status : child_->stop();
}

std::string AutoRun::errors() const {
  return readFile(errorFile_);
}

// Returns void because fatal assertions need it, so callers have to check for a fatal failure
// themselves.
void reachSignIn(AutoRun& app) {
  ASSERT_TRUE(app.advanceUntil([&] { return app.shown("SplashController.sliderScreen"); }, 20))
      << "no introduction";
  EXPECT_EQ(app.screen(), "Splash");
  EXPECT_EQ(app.run("tap GetStartedButton\nadvance 0.1"), Lines{});
  ASSERT_EQ(app.screen(), "Authentication");
}

void signIn(AutoRun& app, std::string_view mobile) {
  EXPECT_EQ(app.run("type AuthenticationController.Loginphone " + std::string(mobile) +
                    "\ntap LoginButton\nsettle"),
            Lines{});
  ASSERT_TRUE(app.shown("AuthenticationController.OTPWindow"))
      << app.text("AuthenticationController.DilogDescription");
  // The server was started with this same fixed code, so no message has to be read to find it.
  EXPECT_EQ(app.run("type AuthenticationController.otpField " + std::string(kOtp) + "\ntap VerifyButton"),
            Lines{});
  ASSERT_TRUE(app.advanceUntil([&] { return app.screen() == "Home"; }, 5)) << "still on " << app.screen();
}

}  // namespace pv::e2e
