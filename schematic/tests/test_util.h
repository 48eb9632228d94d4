// The schematic tests' fixtures in the source tree, and the test kit's temporary folder
// under the name the tests use.
#pragma once

#include <string>

#include "platform/testing/temp_dir.h"

namespace schematic::testing {

using suite::testing::TempDir;

inline std::string source_file(const std::string& rel) { return std::string(SUITE_SOURCE) + "/schematic/tests/" + rel; }

}  // namespace schematic::testing
