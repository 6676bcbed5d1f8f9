#include "devserver/tuned_server.h"

#include <sys/socket.h>

#include <algorithm>

namespace devserver {

TunedServer::TunedServer(int workers) {
  std::size_t n = static_cast<std::size_t>(std::max(64, workers));
  new_task_queue = [n] { return new httplib::ThreadPool(n); };
  // Small replies would otherwise wait for the delayed acknowledgement, tens of milliseconds each.
  set_tcp_nodelay(true);
  // A client that comes back every six seconds or so keeps its connection.
  set_keep_alive_timeout(60);
  set_keep_alive_max_count(100000);
  set_payload_max_length(8 * 1024 * 1024);
}

void TunedServer::widenBacklog() {
  ::listen(svr_sock_, 512);
}

}  // namespace devserver
