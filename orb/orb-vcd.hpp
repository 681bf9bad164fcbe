// VCD writer: the output handlers, the classification of signals into VCD
// variables and the per-cycle dump.
#pragma once
#include <cstdint>

#include "orb-hooks.hpp"
#include "orb-rtis.hpp"
#include "orb-signals.hpp"

// Where the VCD text goes: a plain stdio stream or a gzip stream.
class vcd_io_handler {
 public:
  virtual void vcd_put(const char* text, uint32_t len) = 0;
  virtual void vcd_putc(char c) = 0;
  // Closes the stream; returns false when the output was not fully written.
  virtual bool vcd_close() = 0;
  virtual bool is_open() const = 0;
  const char* file_name = "";

 protected:
  ~vcd_io_handler() = default;
};

enum vcd_var_kind : uint8_t {
  VCD_BAD,
  VCD_BOOL,
  VCD_INTEGER32,
  VCD_BIT,
  VCD_STDLOGIC,
  VCD_BITVECTOR,
  VCD_STDLOGIC_VECTOR,
};

enum vcd_value_kind : uint8_t { VCD_EFFECTIVE, VCD_DRIVING };

struct verilog_wire_info {
  tarn_signal_ptr* signals;
  const tarn_range_i32* index_range;
  vcd_var_kind kind;
  vcd_value_kind value_kind;
};

namespace orb::avhpi {
struct vhpiHandleT;
}

namespace orb::vcd {

extern const hooks_type vcd_hooks;

// The handler of the one VCD file of the run; none until an option sets it.
vcd_io_handler* current_handler();
// Makes `h` the handler; the file named `name` is closed at the latest when
// the program ends, however it ends.
void set_handler(vcd_io_handler* h);

// The identifier code of table index n: base-93 digits from '!', least
// significant first, at most 8 of them; returns their number.
uint32_t idcode(int32_t n, char* code);
uint32_t element_count(const verilog_wire_info& w);
// Classifies a port or signal declaration; false after a failure of the
// hierarchy access (the error line is printed).
bool get_verilog_wire(const avhpi::vhpiHandleT& sig, verilog_wire_info& info);
bool verilog_wire_changed(const verilog_wire_info& w, tarn_time t);

}  // namespace orb::vcd
