// spectro on the headless PC.
#include <gtest/gtest.h>
TEST(Spectro, Placeholder) {}
