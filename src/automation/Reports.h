#pragma once

#include "automation/JsonLine.h"
#include "automation/RecordingHttpClient.h"
#include "core/GameManager.h"
#include "platform-headless/FakeDevice.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Widget.h"

namespace pv::automation {

// The JSON a tester reads for each thing the interpreter prints. Every member is present, null
// where it does not apply, so a script's checks never depend on what a widget happens to carry.
OrderedJson widgetReport(const Widget& widget);
OrderedJson prefsReport(const PreferenceStore& prefs);
OrderedJson sessionReport(const GameManager& session);
OrderedJson requestReport(const SentRequest& request);
OrderedJson openedReport(const OpenedAddress& opened);
OrderedJson shareReport(const ShareIntent& intent);

}  // namespace pv::automation
