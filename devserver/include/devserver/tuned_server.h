// The HTTP server settings the devserver runs with, in one place so that a reference server for
// load comparisons runs with exactly the same ones.
#pragma once

#include <httplib.h>

namespace devserver {

class TunedServer : public httplib::Server {
 public:
  // workers: the size of the task queue; the library keeps one worker busy per open connection.
  explicit TunedServer(int workers);
  // The library listens with a backlog of five; a burst of new connections (forty picture loads
  // at once) would otherwise wait on the clients' SYN retries. Call after binding.
  void widenBacklog();
};

}  // namespace devserver
