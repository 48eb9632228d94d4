// Replays a fuzz target's checked-in corpus: every file once through the target, so
// that what fuzzing once found stays fixed without any fuzzing time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The test is named after its target (FuzzCorpus.netlist ...), so that CTest tells the
// eight apart.
#define FUZZ_CORPUS_TEST(target) TEST(FuzzCorpus, target)

FUZZ_CORPUS_TEST(FUZZ_TARGET) {
  std::vector<std::filesystem::path> inputs;
  for (const auto& e : std::filesystem::directory_iterator(FUZZ_CORPUS))
    if (e.is_regular_file()) inputs.push_back(e.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty()) << FUZZ_CORPUS;
  for (const auto& p : inputs) {
    // Named first, so that a crash shows which input it was.
    std::fprintf(stderr, "%s\n", p.filename().c_str());
    std::ifstream f(p, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << p;
  }
}

}  // namespace
