// What every Windows program of the suite does first, after creating its QApplication:
// the suite's one start-up routine (platform/base/start_up.h).  Existing files are found
// without regard to letter case with platform/base's suite::find_existing and
// suite::resolve_case.
#pragma once

namespace suite::win {

// suite::start_up(): the "C" numeric locale (QApplication has just set the user's).
void start_up();

}  // namespace suite::win
