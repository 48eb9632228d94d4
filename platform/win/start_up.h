// What every Windows program of the suite does first: `choose_platform` before it creates
// its QApplication, `start_up` right after.  Existing files are found without regard to
// letter case with platform/base's suite::find_existing and suite::resolve_case.
#pragma once

namespace suite::win {

// In batch use (SUITE_BATCH) with no display to show windows on (neither DISPLAY nor
// WAYLAND_DISPLAY) and no platform asked for (QT_QPA_PLATFORM), the programs run on
// Qt's offscreen platform instead of failing to connect to a display.
void choose_platform();

// The suite's one start-up routine (platform/base/start_up.h): the "C" numeric locale
// (QApplication has just set the user's).
void start_up();

}  // namespace suite::win
