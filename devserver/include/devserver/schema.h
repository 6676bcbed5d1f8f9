#pragma once

#include "devserver/db.h"

namespace devserver {

// Creates every table and index that is missing.
void createSchema(Connection& conn);

}  // namespace devserver
