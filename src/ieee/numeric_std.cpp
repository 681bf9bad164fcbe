// Package ieee.numeric_std: elaboration and the implicit operations of its
// vector types.
#include "numeric_std.hpp"

NUMERIC_STD_ARRAY_TYPES(TARN_ARRAY_OPS_DEFINE)

extern "C" {

bool ieee__numeric_std__ELABORATED = false;

// The 41 characters of the value, and a NUL that is not part of it.
const char ieee__numeric_std__copyrightnotice[42] = "Copyright 1995 IEEE. All rights reserved.";

// The package's one constant is laid down as data.
void ieee__numeric_std__ELAB_SPEC() {}

void ieee__numeric_std__ELAB_BODY() {
  if (ieee__numeric_std__ELABORATED) return;
  ieee__numeric_std__ELABORATED = true;
  ieee__numeric_std__ELAB_SPEC();
  ieee__std_logic_1164__ELAB_BODY();
}

}  // extern "C"
