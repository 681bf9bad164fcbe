/*
 * Hands the process arguments to tarn_main and returns its result as status.
 */
#include "orb-main.hpp"

int main(int argc, char** argv) { return tarn_main(argc, argv); }
