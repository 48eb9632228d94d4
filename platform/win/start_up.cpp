#include "platform/win/start_up.h"

#include "platform/base/start_up.h"

namespace suite::win {

void start_up() { suite::start_up(); }

}  // namespace suite::win
