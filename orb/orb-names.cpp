/*
 * Builds the values of 'path_name and 'instance_name. Both entry points call get_name and differ
 * only in the flag that selects the form of the path. The path is collected in a temporary
 * rstring, then joined with the object's own name on the secondary stack.
 */
#include "orb-names.hpp"

#include <cstring>

#include "orb-rtis_utils.hpp"
#include "orb-stack2.hpp"
#include "orb-vstrings.hpp"

namespace {
// The result string and its bounds live on the secondary stack; without a
// context the name's own characters are returned.
void get_name(std_string* res, const tarn_rtin_block* ctxt_block, void* ctxt_base,
              const tarn_str_len_type* name, bool is_path) {
  rstring path = empty_rstring;
  int32_t len = name->len;
  if (ctxt_block != nullptr) {
    orb::vstrings::prepend(path, ':');
    orb::rtis_utils::get_path_name(path, rti_context{ctxt_base, ctxt_block}, ':', !is_path);
    // The total length must be final here, since the bounds and the character block are both sized
    // from it.
    len += orb::vstrings::length(path);
  }
  __tarn_stack2_mark();  // creates the secondary stack when needed
  auto* bounds = static_cast<std_string_bound*>(__tarn_stack2_allocate(sizeof(std_string_bound)));
  *bounds = {1, len, 0, static_cast<uint32_t>(len)};
  res->bounds = bounds;
  if (ctxt_block == nullptr) {
    // The characters are shared with name, not copied, and path was never filled, so there is
    // nothing to free.
    res->base = name->str;
    return;
  }
  auto* chars = static_cast<char*>(__tarn_stack2_allocate(static_cast<uint32_t>(len)));
  int32_t plen = orb::vstrings::length(path);
  std::memcpy(chars, orb::vstrings::get_address(path), static_cast<size_t>(plen));
  if (name->len > 0) std::memcpy(chars + plen, name->str, static_cast<size_t>(name->len));
  res->base = chars;
  // Only the temporary is released; the result keeps its own copy of the characters.
  orb::vstrings::free(path);
}
}  // namespace

extern "C" {
void __tarn_get_path_name(std_string* res, const tarn_rtin_block* ctxt_block, void* ctxt_base,
                          const tarn_str_len_type* name) {
  get_name(res, ctxt_block, ctxt_base, name, true);
}
void __tarn_get_instance_name(std_string* res, const tarn_rtin_block* ctxt_block, void* ctxt_base,
                              const tarn_str_len_type* name) {
  get_name(res, ctxt_block, ctxt_base, name, false);
}
}
