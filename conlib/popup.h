// The two modal pop-ups: a three-row box on rows 5 to 7, centred and as wide as the
// message (16 to 80 columns), that waits for a key and puts the screen back.  The key is
// returned so that callers can ask yes/no questions with them; an extended key gives 0.
// A message longer than the box's 78 columns is cut there.
#pragma once

#include <string_view>

namespace conlib {

int disp_error(std::string_view message);
int disp_warning(std::string_view message);

}  // namespace conlib
