// A VPI library that writes values in each format to the nets of the VPI
// test design (from a timer at 1 ns, so that the run is under way) and
// reads each back in every format, one line per write; then a net of 1500
// bits, and a timer past 2^32 ns.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "orb-vpi.h"

namespace {
// Which member carries the value follows from `format`: `str` for the string formats, `integer`
// for vpiIntVal and vpiScalarVal, `vec` for vpiVectorVal. The others are ignored by `run`.
struct Case {
  const char* net;
  PLI_INT32 format;
  const char* str;  // the string formats
  PLI_INT32 integer;  // vpiIntVal and vpiScalarVal
  // Each bit is an aval/bval pair: 0/0 is 0, 1/0 is 1, 0/1 is z, 1/1 is x. So {0x0f, 0xf0} gives
  // zzzz1111 in the low byte.
  s_vpi_vecval vec;   // vpiVectorVal: one word
};

// Written in this order within one callback. Each name must start with "top.", because `run` cuts
// off four characters for its printout.
const Case cases[] = {
    {"top.slv", vpiBinStrVal, "10xz01HL", 0, {}},
    {"top.slv", vpiHexStrVal, "a5", 0, {}},
    {"top.slv", vpiOctStrVal, "7", 0, {}},
    {"top.slv", vpiDecStrVal, "-1", 0, {}},
    {"top.slv", vpiIntVal, nullptr, 300, {}},
    {"top.slv", vpiVectorVal, nullptr, 0, {0x0f, 0xf0}},
    {"top.slv", vpiBinStrVal, "z", 0, {}},
    {"top.bv", vpiBinStrVal, "1x01", 0, {}},
    {"top.b", vpiScalarVal, nullptr, vpi1, {}},
    {"top.flag", vpiIntVal, nullptr, 1, {}},
    {"top.flag", vpiDecStrVal, "0", 0, {}},
    {"top.n", vpiIntVal, nullptr, -5, {}},
    {"top.n", vpiDecStrVal, "123456", 0, {}},
    {"top.wide", vpiHexStrVal, "3fffffffffffffffff", 0, {}},
    {"top.wide", vpiDecStrVal, "18446744073709551615", 0, {}},
    {"top.clk", vpiScalarVal, nullptr, vpiH, {}},
    {"top.clk", vpiScalarVal, nullptr, vpiZ, {}},
};

const char* format_name(PLI_INT32 f) {
  switch (f) {
    case vpiBinStrVal: return "bin";
    case vpiOctStrVal: return "oct";
    case vpiDecStrVal: return "dec";
    case vpiHexStrVal: return "hex";
    case vpiScalarVal: return "scalar";
    case vpiIntVal: return "int";
    case vpiVectorVal: return "vector";
    default: return "?";
  }
}

// Returns the value as text, or "-" if the read raised an error, so a format that a net refuses
// still gets its place in the line. The error check must directly follow the read, since it
// reports on the latest VPI call.
std::string read(vpiHandle h, PLI_INT32 format) {
  s_vpi_value v{format, {}};
  vpi_get_value(h, &v);
  if (vpi_chk_error(nullptr) != 0) return "-";
  char buf[64];
  switch (format) {
    case vpiIntVal:
      std::snprintf(buf, sizeof buf, "%d", v.value.integer);
      return buf;
    case vpiScalarVal:
      std::snprintf(buf, sizeof buf, "%d", v.value.scalar);
      return buf;
    case vpiVectorVal: {
      std::string s;
      // Rounds up to whole 32-bit words: 8 bits take 1 word, 1500 bits take 47. Word 0 holds the
      // least significant bits and is printed first.
      PLI_INT32 words = (vpi_get(vpiSize, h) + 31) / 32;
      for (PLI_INT32 i = 0; i < words; i++) {
        std::snprintf(buf, sizeof buf, "%s%x:%x", i > 0 ? "," : "", v.value.vector[i].aval,
                      v.value.vector[i].bval);
        s += buf;
      }
      return s;
    }
    default:
      // Copied straight into the result, not through `buf`, which would cut a long value at 63
      // characters.
      return v.value.str;
  }
}

PLI_INT32 run(p_cb_data) {
  for (const Case& c : cases) {
    vpiHandle h = vpi_handle_by_name(c.net, nullptr);
    s_vpi_value v{c.format, {}};
    // A local copy, because the value record takes a pointer to non-const and the table is const.
    s_vpi_vecval vec = c.vec;
    char input[64];
    if (c.format == vpiIntVal || c.format == vpiScalarVal) {
      // `integer` and `scalar` share storage in the value union and have the same type, so this
      // serves both formats.
      v.value.integer = c.integer;
      std::snprintf(input, sizeof input, "%d", c.integer);
    } else if (c.format == vpiVectorVal) {
      v.value.vector = &vec;
      std::snprintf(input, sizeof input, "%x:%x", vec.aval, vec.bval);
    } else {
      v.value.str = const_cast<char*>(c.str);
      std::snprintf(input, sizeof input, "%s", c.str);
    }
    // With vpiNoDelay the value is set at once, so the reads below see it in the same callback.
    vpi_put_value(h, &v, nullptr, vpiNoDelay);
    std::string line = std::string(c.net + 4) + " " + format_name(c.format) + " " + input + ":";
    for (PLI_INT32 f : {vpiBinStrVal, vpiOctStrVal, vpiHexStrVal, vpiDecStrVal, vpiIntVal, vpiVectorVal,
                        vpiScalarVal})
      line += std::string(" ") + format_name(f) + "=" + read(h, f);
    vpi_printf("%s\n", line.c_str());
  }
  // No string is cut: 1500 bits from 375 hex digits.
  vpiHandle huge = vpi_handle_by_name("top.huge", nullptr);
  // Hex 8 is binary 1000, so only the top bit is set: 1500 characters, the first of them 1, and a
  // single one in total.
  std::string hex = "8" + std::string(374, '0');
  s_vpi_value v{vpiHexStrVal, {}};
  v.value.str = hex.data();
  vpi_put_value(huge, &v, nullptr, vpiNoDelay);
  std::string bin = read(huge, vpiBinStrVal);
  vpi_printf("huge: %zu characters, first %c, %zu ones, hex read back %s\n", bin.size(), bin[0],
             static_cast<size_t>(std::count(bin.begin(), bin.end(), '1')),
             read(huge, vpiHexStrVal) == hex ? "equal" : "different");
  return 0;
}

// The time in both words, and as a scaled real.
PLI_INT32 late(p_cb_data cb) {
  // `start` asks for high 1, low 5, which is 4294967296 + 5 = 4294967301; a double holds that
  // exactly.
  s_vpi_time t{vpiSimTime, 0, 0, 0};
  vpi_get_time(nullptr, &t);
  s_vpi_time r{vpiScaledRealTime, 0, 0, 0};
  vpi_get_time(nullptr, &r);
  vpi_printf("timer: high %u low %u, real %.0f, callback record high %u low %u\n", t.high, t.low, r.real,
             cb->time->high, cb->time->low);
  return 0;
}

PLI_INT32 start(p_cb_data) {
  s_vpi_time t{vpiSimTime, 0, 1, 0};
  s_cb_data cb{};
  cb.reason = cbAfterDelay;
  cb.cb_rtn = run;
  cb.time = &t;
  vpi_register_cb(&cb);
  // The first member after the type is the high word, so this delay is 2^32 + 5. The callback
  // record is used again with only the routine and the time changed.
  s_vpi_time far{vpiSimTime, 1, 5, 0};
  cb.cb_rtn = late;
  cb.time = &far;
  vpi_register_cb(&cb);
  return 0;
}

PLI_INT32 end(p_cb_data) {
  s_vpi_time t{vpiSimTime, 0, 0, 0};
  vpi_get_time(nullptr, &t);
  vpi_printf("end of simulation at high %u low %u\n", t.high, t.low);
  return 0;
}

// Only registers callbacks, as the design can't be accessed yet when the startup routines run;
// nets are looked up later, in `run`.
void startup() {
  s_cb_data cb{};
  cb.reason = cbStartOfSimulation;
  cb.cb_rtn = start;
  vpi_register_cb(&cb);
  cb.reason = cbEndOfSimulation;
  cb.cb_rtn = end;
  vpi_register_cb(&cb);
}
}  // namespace

extern "C" {
// The simulator finds this array by its unmangled name and calls the entries up to the null
// pointer.
void (*vlog_startup_routines[])() = {startup, nullptr};
}
