/*
 * Tests the desktop program at two levels: command line parsing on its own, then a booted host
 * driven by script text. The fixture gives each host test a temporary data folder and a video
 * driver that needs no display. It also redirects the development server's addresses to a port
 * that refuses connections, so the outcome does not depend on a server running on the machine.
 * Scripts go through `run`, which returns the printed lines for comparison.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Client.h"
#include "core/GameManager.h"
#include "core/StaticStrings.h"
#include "desktop/DesktopHost.h"
#include "desktop/Options.h"
#include "desktop/ScriptRunner.h"
#include "platform-desktop/device/DeviceIdentity.h"

namespace pv::desktop {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> words(std::initializer_list<const char*> args) {
  return {args.begin(), args.end()};
}

// Puts a program name in front, as a real argument list has. The pointers borrow from `args`,
// which lives until the parser returns.
Options parse(std::vector<std::string> args) {
  std::vector<const char*> argv{"pitchvale"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return parseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(OptionsTest, CommandLines) {
  const Options all = parse(
      words({"--data", "/tmp/d", "--device", "dev.json", "--deployment", "dep.json", "--script", "walk.txt",
             "--screenshot", "shot.png", "--after", "2.5", "--size", "720x1280", "--verbose"}));
  EXPECT_EQ(all.dataDir, "/tmp/d");
  EXPECT_EQ(all.device, "dev.json");
  EXPECT_EQ(all.deployment, "dep.json");
  EXPECT_EQ(all.script, "walk.txt");
  EXPECT_EQ(all.screenshot, "shot.png");
  EXPECT_DOUBLE_EQ(all.after, 2.5);
  EXPECT_EQ(all.width, 720);
  EXPECT_EQ(all.height, 1280);
  EXPECT_TRUE(all.verbose);

  const Options none = parse({});
  EXPECT_FALSE(none.dataDir || none.script || none.screenshot);
  EXPECT_EQ(none.width, 540);
  EXPECT_EQ(none.height, 960);

  // Some of these are well formed but still refused: `--after` without a screenshot, a negative
  // delay, and a 10x10 window. Asking for help also leaves the parser as a `UsageError`.
  const std::vector<std::vector<std::string>> wrong{
      {"--after", "2"},
      {"--screenshot", "a.png", "--after", "-1"},
      {"--screenshot"},
      {"--screenshot", "a.png", "--after", "soon"},
      {"--size", "540"},
      {"--size", "10x10"},
      {"--size", "540x960x2"},
      {"--frobnicate"},
      {"--help"},
  };
  for (const auto& args : wrong) EXPECT_THROW(parse(args), UsageError) << args.front();
}

// A port nothing answers on: bound by this test and never listened on, so requests are refused at
// once and no other program can take it meanwhile.
class ClosedPort {
 public:
  // The port field is left zero, so the system picks a free port, and `getsockname` then reads
  // back which one it was.
  ClosedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot bind a loopback port");
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~ClosedPort() { ::close(fd_); }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Members are destroyed in reverse order, so the port stays reserved and the client definition
// stays alive for as long as the host exists.
class HostTest : public ::testing::Test {
 protected:
  // Has no trailing slash, so it matches settings written with or without one.
  static constexpr std::string_view kDevserver = "http://127.0.0.1:8080";

  // The video driver must be chosen before the host boots, and the session record is reset because
  // earlier tests in the process share it.
  HostTest() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    GameManager::ResetForTests();
    std::string pattern = (fs::temp_directory_path() / "pv-host-test-XXXXXX").string();
    // `mkdtemp` replaces the X characters in place, so `pattern` holds the real folder name
    // afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    folder_ = pattern;
    Settings settings = buildDeployment();
    for (auto& [name, value] : settings)
      if (value.rfind(kDevserver, 0) == 0) value = port_.origin() + value.substr(kDevserver.size());
    client_ = app::clientDefinition(settings);
    HostOptions options;
    options.appVersion = "1.0";
    options.dataDir = folder_ + "/app";
    options.recordRequests = true;
    host_ = std::make_unique<DesktopHost>(client_, std::move(options));
    host_->boot();
  }
  ~HostTest() override {
    // The host goes first, so that it is not still using the folder when it is removed. The error
    // code overload keeps a failed removal from throwing out of the destructor.
    host_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Runs a whole script and splits its output into lines. `ok`, when given, receives the runner's
  // verdict.
  std::vector<std::string> run(const std::string& script, bool* ok = nullptr) {
    std::ostringstream out;
    ScriptRunner runner(*host_, out);
    std::istringstream in(script);
    const bool passed = runner.run(in);
    if (ok) *ok = passed;
    std::vector<std::string> lines;
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);) lines.push_back(line);
    return lines;
  }

  ClosedPort port_;
  std::string folder_;
  ClientDefinition client_;
  std::unique_ptr<DesktopHost> host_;
};

// Six commands give three lines: `advance` and `quit` print nothing, and the `screen` after `quit`
// is not run. The test does not create the `shots` folder itself.
TEST_F(HostTest, AScriptDrivesTheWindowAndTakesScreenshots) {
  const std::string shot = folder_ + "/shots/splash.png";
  bool ok = false;
  const auto lines = run("advance 0.5\nscreenshot " + shot + "\nscreen\nscreenshot\nquit\nscreen\n", &ok);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"screenshot": ")" + shot + R"("})");
  EXPECT_EQ(lines[1], R"({"name": "Splash", "position": 0})");
  EXPECT_EQ(lines[2], "error: usage: screenshot FILE");
  EXPECT_FALSE(ok) << "a failed command fails the script";

  std::ifstream in(shot, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const auto picture = decodePicture(bytes.str());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 540);
  EXPECT_EQ(picture->height, 960);
  // The bound sits just under the half second advanced, to allow for rounding.
  EXPECT_GT(host_->runtime().scheduler().now(), 0.49);
}

TEST_F(HostTest, TheDeviceIsADesktopWithAKeptIdentifier) {
  Device& device = host_->device().device();
  EXPECT_EQ(device.info.platform(), PlatformKind::Desktop);
  const std::string id = device.info.uniqueIdentifier();
  EXPECT_TRUE(isDeviceIdentifier(id));
  std::ifstream kept(folder_ + "/app/device-id");
  std::string stored;
  // Extraction stops at whitespace, so a line ending in the file would not affect the comparison.
  kept >> stored;
  EXPECT_EQ(stored, id);
  // The script's device commands reach the desktop device's records.
  device.share.share({"android.intent.action.SEND", "text/plain", "Join me on Pitchvale", "Share"});
  // Sharing on the desktop also puts the text on the clipboard, so both commands have something to
  // print.
  const auto lines = run("clipboard\nshare\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Join me on Pitchvale"), std::string::npos);
  EXPECT_NE(lines[1].find("android.intent.action.SEND"), std::string::npos);
}

}  // namespace
}  // namespace pv::desktop
