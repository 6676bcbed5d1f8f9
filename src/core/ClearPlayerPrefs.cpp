/*
 * Registers a "clear" operation that a control can trigger by name; running it deletes all
 * preferences at once, sign-in values included.
 */
#include "core/ClearPlayerPrefs.h"

#include "platform/runtime/Services.h"
#include "platform/store/PreferenceStore.h"

namespace pv {

void ClearPlayerPrefs::registerOperations(OperationTable& ops) {
  ops.add("clear", this, &ClearPlayerPrefs::clear);
}

void ClearPlayerPrefs::clear() {
  services_.prefs.deleteAll();
}

}  // namespace pv
