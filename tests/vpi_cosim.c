/* A VPI library written in C as a co-simulation framework's test of the
   transmitter would be: at the start of the simulation it finds the test
   bench's signals by name; value-change callbacks follow `load` (the byte
   sent is read from `d_in` then) and `busy`, and watch `tx_out` for the
   start bit of a frame; from there a timer samples `tx_out` in the middle
   of each bit, in a read-only synchronisation at the end of that step. It
   decodes three frames, compares each with the byte loaded, and ends the
   run with vpi_control(vpiFinish). */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "orb-vpi.h"

static vpiHandle load, busy, tx_out, d_in;
static int sent[3];
static int loads, frames;
static int hunting; /* busy rose: the next fall of tx_out starts a frame */
static int bit_index, bits[10];

/* Through vpi_vprintf, as a framework's own logging does. */
static void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vpi_vprintf(format, args);
  va_end(args);
}

static unsigned now_ns(void) {
  s_vpi_time t = {vpiSimTime, 0, 0, 0};
  vpi_get_time(NULL, &t);
  return t.low;
}

static PLI_INT32 scalar(vpiHandle h) {
  s_vpi_value v = {vpiScalarVal, {0}};
  vpi_get_value(h, &v);
  return v.value.scalar;
}

static vpiHandle after(PLI_INT32 reason, unsigned delay_ns, PLI_INT32 (*rtn)(p_cb_data)) {
  s_vpi_time t = {vpiSimTime, 0, 0, 0};
  s_cb_data cb;
  memset(&cb, 0, sizeof cb);
  t.low = delay_ns;
  cb.reason = reason;
  cb.cb_rtn = rtn;
  cb.time = &t;
  return vpi_register_cb(&cb);
}

static vpiHandle watch(vpiHandle net, PLI_INT32 (*rtn)(p_cb_data)) {
  static s_vpi_time t = {vpiSimTime, 0, 0, 0};
  static s_vpi_value v = {vpiScalarVal, {0}};
  s_cb_data cb;
  memset(&cb, 0, sizeof cb);
  cb.reason = cbValueChange;
  cb.cb_rtn = rtn;
  cb.obj = net;
  cb.time = &t;
  cb.value = &v;
  return vpi_register_cb(&cb);
}

static PLI_INT32 sample_timer(p_cb_data cb);

static PLI_INT32 sample(p_cb_data cb) {
  int i, byte = 0;
  (void)cb;
  bits[bit_index++] = scalar(tx_out) == vpi1;
  if (bit_index < 10) {
    after(cbAfterDelay, 300, sample_timer);
    return 0;
  }
  for (i = 0; i < 8; i++) byte |= bits[1 + i] << i; /* least significant bit first */
  vpi_printf("%u ns: frame %d: sent 0x%02x, received 0x%02x, start %d, stop %d: %s\n", now_ns(), frames + 1,
             sent[frames], byte, bits[0], bits[9],
             byte == sent[frames] && bits[0] == 0 && bits[9] == 1 ? "ok" : "MISMATCH");
  if (++frames == 3) vpi_control(vpiFinish, 0);
  return 0;
}

static PLI_INT32 sample_timer(p_cb_data cb) {
  (void)cb;
  after(cbReadOnlySynch, 0, sample);
  return 0;
}

static PLI_INT32 on_load(p_cb_data cb) {
  s_vpi_value v = {vpiIntVal, {0}};
  if (cb->value->value.scalar != vpi1 || loads >= 3) return 0;
  vpi_get_value(d_in, &v);
  sent[loads++] = v.value.integer;
  v.format = vpiHexStrVal;
  vpi_get_value(d_in, &v);
  vpi_printf("%u ns: load, d_in = %s\n", cb->time->low, v.value.str);
  return 0;
}

static PLI_INT32 on_busy(p_cb_data cb) {
  vpi_printf("%u ns: busy %s\n", cb->time->low, cb->value->value.scalar == vpi1 ? "rises" : "falls");
  if (cb->value->value.scalar == vpi1) hunting = 1;
  return 0;
}

static PLI_INT32 on_tx_out(p_cb_data cb) {
  if (!hunting || cb->value->value.scalar != vpi0) return 0;
  hunting = 0;
  bit_index = 0;
  vpi_printf("%u ns: start bit\n", cb->time->low);
  after(cbAfterDelay, 150, sample_timer);
  return 0;
}

static PLI_INT32 start(p_cb_data cb) {
  s_vpi_vlog_info info;
  (void)cb;
  if (vpi_get_vlog_info(&info))
    say("%s %s, %d arguments, time unit %d\n", info.product, info.version, info.argc,
               vpi_get(vpiTimeUnit, NULL));
  load = vpi_handle_by_name("tx_tb.load", NULL);
  busy = vpi_handle_by_name("tx_tb.busy", NULL);
  tx_out = vpi_handle_by_name("tx_tb.tx_out", NULL);
  d_in = vpi_handle_by_name("tx_tb.d_in", NULL);
  vpi_printf("d_in: %s, size %d\n", vpi_get_str(vpiFullName, d_in), vpi_get(vpiSize, d_in));
  watch(load, on_load);
  watch(busy, on_busy);
  watch(tx_out, on_tx_out);
  return 0;
}

static PLI_INT32 end(p_cb_data cb) {
  (void)cb;
  vpi_printf("%u ns: end of simulation after %d frames\n", now_ns(), frames);
  return 0;
}

static void startup(void) {
  s_cb_data cb;
  memset(&cb, 0, sizeof cb);
  cb.reason = cbStartOfSimulation;
  cb.cb_rtn = start;
  vpi_register_cb(&cb);
  cb.reason = cbEndOfSimulation;
  cb.cb_rtn = end;
  vpi_register_cb(&cb);
}

void (*vlog_startup_routines[])(void) = {startup, NULL};
