/*
 * Decides whether a player is signed in from two stored texts; one alone is not enough.
 */
#include "core/Prefs.h"

namespace pv {

bool signedIn(const PreferenceStore& store) {
  return !prefs::PID.read(store).empty() && !prefs::pitchvale.read(store).empty();
}

}  // namespace pv
