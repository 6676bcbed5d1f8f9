/*
 * Runs pitchvale-auto from start to exit on prepared files and judges it by its exit status and
 * its two output streams. The streams go to files in the test's work folder, which are read once
 * the wait for the program is over. The cases tell apart status 2 for settings refused at the
 * start, 1 for a script with a failed command and 0 for one that went through.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "E2eSupport.h"

namespace pv::e2e {
namespace {

// pitchvale-auto started as a tester starts it, with files, and no server needed.
struct Outcome {
  // Is -1 when a signal ended the program and -2 when it had not ended within 60 seconds.
  int status;
  std::string out;
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Outcome runAuto(const WorkFolder& work, std::vector<std::string> args, const std::string& input = "") {
  // The temporary stream closes at the end of this statement, so the input is on disk before it is
  // opened for the child.
  std::ofstream(work.file("stdin.txt")) << input;
  const int in = ::open(work.file("stdin.txt").c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(work.file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = ::open(work.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  args.insert(args.begin(), PV_AUTO_BIN);
  Child child(args, in, out, err);
  ::close(in);
  ::close(out);
  ::close(err);
  const int status = child.waitFor(60).value_or(-2);
  return {status, slurp(work.file("stdout.txt")), slurp(work.file("stderr.txt"))};
}

TEST(CommandLine, ABadDeviceOrDeploymentFileStopsTheProgramNamingTheMember) {
  WorkFolder work;
  std::ofstream(work.file("device.json")) << R"({"locationServices": {"enabled": "yes"}})";
  const Outcome device = runAuto(work, {"--device", work.file("device.json")}, "screen\n");
  EXPECT_EQ(device.status, 2);
  EXPECT_NE(device.err.find("\"locationServices.enabled\""), std::string::npos) << device.err;
  // Empty output shows that the screen command waiting on standard input was never carried out.
  EXPECT_EQ(device.out, "");

  // Setting names are matched by case: the kit's own deployment file uses "paymentURl", with a
  // small l at the end.
  std::ofstream(work.file("deployment.json")) << R"({"baseURL": "http://127.0.0.1:9/", "paymentURL": "x"})";
  const Outcome deployment = runAuto(work, {"--deployment", work.file("deployment.json")}, "screen\n");
  EXPECT_EQ(deployment.status, 2);
  EXPECT_NE(deployment.err.find("\"paymentURL\" is not a deployment setting"), std::string::npos)
      << deployment.err;

  const Outcome time = runAuto(work, {"--utc-start", "noon"}, "");
  EXPECT_EQ(time.status, 2);
  EXPECT_NE(time.err.find("noon"), std::string::npos) << time.err;
}

TEST(CommandLine, AScriptRunsAgainstNoServerWithoutACrashAndAFailedCommandSetsTheStatus) {
  WorkFolder work;
  // Nothing listens there: every request fails at once, and the client carries on.
  std::ofstream(work.file("deployment.json"))
      << R"({"baseURL": "http://127.0.0.1:9/", "otpServiceRoot": "http://127.0.0.1:9"})";
  // The failed dump does not stop the script, but quit does: the output holds one Splash line, not
  // two. The failure still decides the exit status.
  std::ofstream(work.file("script.txt")) << "advance 10\nscreen\nclock\ndump NoSuchWidget\nquit\nscreen\n";
  const Outcome run =
      runAuto(work, {"--deployment", work.file("deployment.json"), "--script", work.file("script.txt"),
                     "--data", work.file("data"), "--utc-start", "2026-12-23T10:00:00Z"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out,
            "{\"name\": \"Splash\", \"position\": 0}\n{\"t\": 10}\nerror: no widget at NoSuchWidget\n");

  std::ofstream(work.file("good.txt")) << "advance 1\nscreen\n";
  const Outcome good =
      runAuto(work, {"--deployment", work.file("deployment.json"), "--script", work.file("good.txt")});
  EXPECT_EQ(good.status, 0) << good.err;
}

}  // namespace
}  // namespace pv::e2e
