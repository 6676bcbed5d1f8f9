// pitchvale-devserver: the stand-in game server for running the client on one machine.
#include <pthread.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "devserver/app.h"
#include "devserver/simulate.h"

namespace {

const char* kUsage =
    "usage: pitchvale-devserver [--host ADDR] [--port N] [--data DIR] [--fixed-otp CODE]\n"
    "                           [--otp-client-id ID] [--otp-client-secret SECRET] [--public-url URL]\n"
    "                           [--log-requests]\n"
    "       pitchvale-devserver simulate --data DIR COMMAND ...   (simulate --help lists them)\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "simulate") {
    devserver::SystemClock clock;
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
      std::cout << devserver::simulateUsage();
      return 0;
    }
    return devserver::runSimulate(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                                  std::cerr, clock);
  }

  devserver::Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) {
        std::cerr << a << " needs a value\n" << kUsage;
        std::exit(2);
      }
      return args[++i];
    };
    if (a == "--host") {
      options.host = value();
    } else if (a == "--port") {
      std::string v = value();
      try {
        options.port = std::stoi(v);
      } catch (const std::exception&) {
        options.port = -1;
      }
      if (options.port < 0 || options.port > 65535) {
        std::cerr << "--port takes 0 to 65535\n";
        return 2;
      }
    } else if (a == "--data") {
      options.dataDir = value();
    } else if (a == "--fixed-otp") {
      options.fixedOtp = value();
    } else if (a == "--otp-client-id") {
      options.otpClientId = value();
    } else if (a == "--otp-client-secret") {
      options.otpClientSecret = value();
    } else if (a == "--public-url") {
      options.publicUrl = value();
    } else if (a == "--log-requests") {
      options.logRequests = true;
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "unknown option " << a << "\n" << kUsage;
      return 2;
    }
  }
  if (options.fixedOtp && (options.fixedOtp->empty() || options.fixedOtp->size() > 8 ||
                           options.fixedOtp->find_first_not_of("0123456789") != std::string::npos)) {
    std::cerr << "--fixed-otp takes 1 to 8 digits\n";
    return 2;
  }

  // Termination signals are taken by one thread that stops the server cleanly.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  devserver::Log log(std::cout);
  try {
    devserver::DevServer server(options, log);
    server.bind();
    std::atomic<bool> signalled{false};
    std::mutex runMutex;
    std::condition_variable runEnded;
    bool running = true;
    std::thread waiter([&] {
      int received = 0;
      sigwait(&signals, &received);
      signalled = true;
      log.line("stopping on signal " + std::to_string(received));
      server.stop();
      // The library lets a worker sit out the whole keep-alive timeout of an idle connection
      // before it notices the stop, which would hold a stopping server for a minute. Every
      // money movement is its own transaction, so ending the process here loses nothing.
      std::unique_lock lock(runMutex);
      if (!runEnded.wait_for(lock, std::chrono::seconds(2), [&] { return !running; })) {
        log.line("idle connections still open; exiting now");
        std::_Exit(0);
      }
    });
    server.run();
    {
      std::lock_guard lock(runMutex);
      running = false;
    }
    runEnded.notify_all();
    // The server can end without a signal (a broken socket); wake the waiter so it returns.
    if (!signalled) kill(getpid(), SIGTERM);
    waiter.join();
  } catch (const std::exception& e) {
    std::cerr << "pitchvale-devserver: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
