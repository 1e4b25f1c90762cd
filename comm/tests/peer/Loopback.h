// Sockets of the test peers on the loopback address only: a listener on a port the system
// picks, and a connection to one of ours.
#pragma once

#include <cstdint>

namespace kr::commtest {

// A listening socket on 127.0.0.1 with a free port (written to port); -1 when the system
// refuses, with port left 0.
int ListenOnLoopback(uint16_t& port, int backlog = 8);
// A connected socket to 127.0.0.1:port, or -1.
int ConnectToLoopback(uint16_t port);

}  // namespace kr::commtest
