// VITAL back-annotation: the options --sdf= and --sdf-dump=, and the
// writing of the delays read from SDF files into the timing generics of
// the elaborated instances.
#pragma once

#include "orb-hooks.hpp"
#include "orb-sdf.hpp"

namespace orb::vital_annotate {

extern const hooks_type sdf_hooks;

// The reader's client: prints in dump mode, annotates otherwise.
extern const sdf::sdf_callbacks sdf_callbacks;

void unit_init();  // once, from orb_init

}  // namespace orb::vital_annotate
