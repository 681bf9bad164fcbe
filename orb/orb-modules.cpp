#include "orb-modules.hpp"

#include "orb-disp_rti.hpp"
#include "orb-disp_tree.hpp"
#include "orb-hooks.hpp"
#include "orb-svg.hpp"
#include "orb-vcd.hpp"
#include "orb-vcdz.hpp"
#include "orb-waves.hpp"
#include "orb-vpi.hpp"
#include "orb-vital_annotate.hpp"

namespace orb::modules {

// Registration order is the order in which modules are asked for options,
// print their help lines and run their init, start and finish hooks:
// hierarchy display, VCD, gzip VCD, wave file, VPI, SDF annotation, RTI dump;
// then the SVG picture, whose help line follows the standard help text.
void register_modules() {
  hooks::register_hooks(&disp_tree::disp_tree_hooks);
  hooks::register_hooks(&vcd::vcd_hooks);
  hooks::register_hooks(&vcdz::vcdz_hooks);
  hooks::register_hooks(&waves::wave_hooks);
  hooks::register_hooks(&vpi::vpi_hooks);
  hooks::register_hooks(&vital_annotate::sdf_hooks);
  hooks::register_hooks(&disp_rti::disp_rti_hooks);
  hooks::register_hooks(&svg::svg_hooks);
  hooks::register_late_help(svg::svg_help);
}

}  // namespace orb::modules
