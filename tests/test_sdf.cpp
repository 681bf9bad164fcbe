#include <gtest/gtest.h>
TEST(Sdf, Placeholder) {}
