#include <gtest/gtest.h>
TEST(Vital, Placeholder) {}
