// The registry of the optional modules.
#pragma once

namespace orb::modules {
void register_modules();
}
