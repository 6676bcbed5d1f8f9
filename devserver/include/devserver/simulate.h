// The admin command: moves fixtures and leagues along and takes the operator's decisions, on the
// same data folder a running server uses.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "devserver/clock.h"

namespace devserver {

// args are what follows "simulate" on the command line. Returns the process exit code.
int runSimulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const Clock& clock);

const char* simulateUsage();

}  // namespace devserver
