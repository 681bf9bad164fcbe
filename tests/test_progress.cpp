#include <gtest/gtest.h>
TEST(Progress, Placeholder) {}
