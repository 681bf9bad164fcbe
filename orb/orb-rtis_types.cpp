/*
 * Searches the instantiated packages of the design for the std_ulogic type and publishes its type
 * record in a global pointer. search_types_rti picks out the package by name and library, then
 * search_std_ulogic scans its declarations. Access errors print a message and end the scan in
 * progress.
 */
#include "orb-rtis_types.hpp"

#include <cstring>

#include "orb-astdio.hpp"
#include "orb-avhpi.hpp"

namespace orb::rtis_types {
namespace {
struct State {
  // Set before the scan starts, so a failed search is not repeated either.
  bool searched = false;
} st;

using namespace orb::avhpi;

// Must hold the longest name compared; "std_logic_1164" takes 14 characters.
constexpr int32_t name_buffer = 16;

// True when the property is exactly `name`.
bool str_is(vhpiStrPropertyT prop, const vhpiHandleT& h, const char* name) {
  char buf[name_buffer];
  int32_t len = vhpi_get_str(prop, h, buf, name_buffer);
  auto n = static_cast<int32_t>(std::strlen(name));
  return len == n && std::memcmp(buf, name, static_cast<size_t>(n)) == 0;
}

void avhpi_error() {
  static const char text[] = "orb.rtis_utils.Avhpi_Error!";
  // The last argument is the index of the final character: 28 bytes with the terminator, minus 2,
  // gives 26.
  astdio::put_line(text, 0, static_cast<int32_t>(sizeof text) - 2);
}

void search_std_ulogic(const vhpiHandleT& pack) {
  vhpiHandleT it;
  if (vhpi_iterator(vhpiDecls, pack, it) != AvhpiErrorOk) {
    avhpi_error();
    return;
  }
  for (;;) {
    vhpiHandleT decl;
    AvhpiErrorT err = vhpi_scan(it, decl);
    if (err == AvhpiErrorIteratorEnd) return;
    if (err != AvhpiErrorOk) {
      avhpi_error();
      return;
    }
    if (vhpi_get_kind(decl) == vhpiEnumTypeDeclK && str_is(vhpiNameP, decl, "std_ulogic"))
      ieee_std_logic_1164_std_ulogic_rti_ptr = avhpi_get_rti(decl);
  }
}
}  // namespace

tarn_rti_access ieee_std_logic_1164_std_ulogic_rti_ptr = nullptr;

// Every package is looked at, also after a match.
void search_types_rti() {
  if (st.searched) return;
  st.searched = true;
  vhpiHandleT packs;
  get_package_inst(packs);
  for (;;) {
    vhpiHandleT pack;
    AvhpiErrorT err = vhpi_scan(packs, pack);
    if (err == AvhpiErrorIteratorEnd) return;
    if (err != AvhpiErrorOk) {
      avhpi_error();
      return;
    }
    if (str_is(vhpiNameP, pack, "std_logic_1164") && str_is(vhpiLibLogicalNameP, pack, "ieee"))
      search_std_ulogic(pack);
  }
}

}  // namespace orb::rtis_types
