#include "orb-disp_signals.hpp"

#include "orb-astdio.hpp"
#include "orb-rtis_addr.hpp"
#include "orb-rtis_utils.hpp"
#include "orb-vstrings.hpp"

namespace orb::disp_signals {
namespace {
bool is_shown(tarn_rtik kind) {
  switch (kind) {
    case TARN_RTIK_SIGNAL:
    case TARN_RTIK_PORT:
    case TARN_RTIK_GUARD:
    case TARN_RTIK_ATTRIBUTE_TRANSACTION:
    case TARN_RTIK_ATTRIBUTE_QUIET:
    case TARN_RTIK_ATTRIBUTE_STABLE:
      return true;
    default:
      return false;
  }
}

void disp_signal_name(FILE* stream, const tarn_rtin_object* obj) {
  switch (obj->common.kind) {
    case TARN_RTIK_ATTRIBUTE_QUIET: astdio::put(stream, " 'quiet"); break;
    case TARN_RTIK_ATTRIBUTE_STABLE: astdio::put(stream, " 'stable"); break;
    default:
      if (obj->name != nullptr) astdio::put(stream, obj->name);
  }
}
}  // namespace

// Walks the whole design: used on error paths only.
void put_signal_name(FILE* stream, tarn_signal_ptr sig) {
  bool found = false;
  if (__tarn_rti_top_ptr != nullptr && __tarn_rti_top_instance != nullptr) {
    auto visit = [&](rti_context ctxt, tarn_rti_access rti) {
      if (!is_shown(rti->kind)) return TRAVERSE_OK;
      const auto* obj = reinterpret_cast<const tarn_rtin_object*>(rti);
      void* addr = rtis_addr::loc_to_addr(obj->common.depth, obj->loc, ctxt);
      rtis_utils::foreach_scalar(ctxt, obj->obj_type, addr, true,
                                 [&](void* val_addr, const vstring& suffix, tarn_rti_access) {
                                   if (found || *static_cast<tarn_signal_ptr*>(val_addr) != sig) return;
                                   found = true;
                                   rtis_utils::put(stream, ctxt);
                                   astdio::put(stream, '.');
                                   disp_signal_name(stream, obj);
                                   vstrings::put(stream, suffix);
                                 });
      return found ? TRAVERSE_STOP : TRAVERSE_OK;
    };
    rtis_utils::traverse_blocks(rtis_addr::get_top_context(), visit);
  }
  if (!found) astdio::put(stream, "(unknown signal)");
}

}  // namespace orb::disp_signals
