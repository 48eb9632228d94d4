#include "platform/win/start_up.h"

#include "platform/base/locale.h"

namespace suite::win {

void start_up() { suite::use_c_numeric_locale(); }

}  // namespace suite::win
