// The transmitter and its test bench simulated whole: the kernel objects
// after elaboration and the frames on tx_out, observed by a cycle hook of
// the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "orb-hooks.hpp"
#include "orb-main.hpp"
#include "orb-processes.hpp"
#include "orb-signals.hpp"
#include "std_logic_1164.hpp"
#include "tx.hpp"
#include "tx_tb.hpp"

namespace {
constexpr tarn_time ns = 1000000;

struct change {
  tarn_time t;
  uint8_t v;
};

// The value of a signal at the end of every simulated time, as changes.
struct trace {
  std::vector<change> changes;
  void sample(tarn_signal_ptr s) {
    uint8_t v = s->value.e8;
    if (changes.empty() || changes.back().v != v) changes.push_back({orb::processes::cycle_time, v});
  }
  // The value in force at time t.
  uint8_t at(tarn_time t) const {
    uint8_t v = 255;
    for (const change& c : changes)
      if (c.t <= t) v = c.v;
    return v;
  }
};

struct observed {
  trace tx_out, busy;
  bool checked_links = false;
  std::string faults;
} obs;

tx_tb_instance* top() { return static_cast<tx_tb_instance*>(__tarn_rti_top_instance); }

void fault(const std::string& what) { obs.faults += what + "\n"; }

// At time 0 the nets are built: check the kernel objects of the design once.
void check_elaboration() {
  tx_tb_instance* tb = top();
  auto* tx = static_cast<tx_instance*>(tb->uut.link.instance);
  if (tx == nullptr || tx->link.parent != &tb->uut.link) fault("component and entity links");
  if (tb->link.parent != nullptr || tb->link.rti != &work__tx_tb__ARCH__behavior__RTI)
    fault("top entity link");
  if (tx->clk != tb->clk || tx->tx_out != tb->tx_out || tx->d_in[3] != tb->d_in[3])
    fault("ports are not the actual signals");

  // The creation order of the 40 signals.
  std::vector<tarn_signal_ptr> order = {tb->tx_out};
  for (tarn_signal_ptr s : tb->d_in) order.push_back(s);
  for (tarn_signal_ptr s : {tb->busy, tb->load, tb->clk, tb->ck_en, tb->reset}) order.push_back(s);
  for (tarn_signal_ptr s : tb->dinp) order.push_back(s);
  for (tarn_signal_ptr s : tx->data) order.push_back(s);
  for (tarn_signal_ptr s : tx->cnt_3) order.push_back(s);
  order.push_back(tx->ck3_en);
  order.push_back(tx->shift_en);
  for (tarn_signal_ptr s : tx->byte_timer) order.push_back(s);
  auto& table = orb::signals::sig_table();
  if (table.count() != 40) fault("signal count " + std::to_string(table.count()));
  for (int32_t i = 0; i < 40 && i < table.count(); i++) {
    tarn_signal_ptr s = table[i];
    if (s != order[static_cast<size_t>(i)]) fault("signal order at " + std::to_string(i));
    if (s->s.nbr_drivers != 1) fault("drivers of signal " + std::to_string(i));
    // One direct driver each, and the single-source resolution is dropped.
    if (s->net != net_one_direct) fault("net of signal " + std::to_string(i));
  }
  if (orb::processes::get_nbr_processes() != 8 || orb::processes::get_nbr_sensitized_processes() != 4)
    fault("process counts");
  const tarn_rtin_block* expected[] = {
      &work__tx_tb__ARCH__behavior__clk_p__RTI,    &work__tx_tb__ARCH__behavior__ck_en_p__RTI,
      &work__tx_tb__ARCH__behavior__reset_p__RTI,  &work__tx_tb__ARCH__behavior__transmit_data__RTI,
      &work__tx__ARCH__rtl__bit_cnt_proc__RTI,     &work__tx__ARCH__rtl__shift_data__RTI,
      &work__tx__ARCH__rtl__byte_time__RTI,        &work__tx__ARCH__rtl__P0__RTI,
  };
  for (process_id id = 1; id <= 8; id++) {
    const process_type& p = orb::processes::get_process(id);
    if (p.ctxt.block != expected[id - 1]) fault("process " + std::to_string(id));
    if ((p.state == STATE_SENSITIZED) != (id > 4)) fault("sensitivity of process " + std::to_string(id));
  }
}

void record() {
  if (!obs.checked_links) {
    obs.checked_links = true;
    check_elaboration();
  }
  obs.tx_out.sample(top()->tx_out);
  obs.busy.sample(top()->busy);
}

// Runs the design to `stop` in this process and leaves the observations.
void simulate(const char* stop) {
  orb::hooks::register_cycle_hook(record);
  std::string arg = std::string("--stop-time=") + stop;
  char* argv[] = {const_cast<char*>("tx_tb"), arg.data(), nullptr};
  tarn_main(2, argv);
}

// The first bit tick of frame n comes 120, 100, 80, 60 or 40 ns after its
// load edge.
tarn_time frame_start(int n) {
  static constexpr tarn_time offsets[] = {120, 100, 80, 60, 40};
  return (210 + 3820 * tarn_time{n} + offsets[n % 5]) * ns;
}

// Every frame of `frames`: idle '1', start bit, the byte LSB first, stop
// level; busy from the load edge to 3000 ns after the first tick.
void check_frames(int frames) {
  for (int n = 0; n < frames; n++) {
    tarn_time start = frame_start(n);
    tarn_time load = (210 + 3820 * tarn_time{n}) * ns;
    unsigned byte = (0x55u + static_cast<unsigned>(n)) & 0xFF;
    auto expect = [&](const trace& tr, tarn_time t, uint8_t v, const char* what) {
      if (tr.at(t) != v)
        fault("frame " + std::to_string(n) + ": " + what + " at " + std::to_string(t / 1000) + " ps");
    };
    expect(obs.tx_out, start - 1, SL_1, "idle before start");
    expect(obs.tx_out, start, SL_0, "start bit");
    expect(obs.tx_out, start + 299 * ns, SL_0, "start bit end");
    for (int i = 0; i < 8; i++) {
      uint8_t bit = (byte >> i) & 1 ? SL_1 : SL_0;
      expect(obs.tx_out, start + (300 + 300 * i) * ns, bit, "data bit");
      expect(obs.tx_out, start + (599 + 300 * i) * ns, bit, "data bit end");
    }
    expect(obs.tx_out, start + 2700 * ns, SL_1, "stop level");
    expect(obs.busy, load - 1, SL_0, "not busy before load");
    expect(obs.busy, load, SL_1, "busy from load");
    expect(obs.busy, start + 3000 * ns - 1, SL_1, "busy through the frame");
    expect(obs.busy, start + 3000 * ns, SL_0, "busy falls");
  }
}

// Both runs end in the child process of the death test, which reports the
// faults it found on standard error.
[[noreturn]] void finish() {
  std::fprintf(stderr, "%s", obs.faults.c_str());
  std::exit(obs.faults.empty() ? 0 : 1);
}

bool same(const trace& tr, const std::vector<change>& c) {
  if (tr.changes.size() != c.size()) return false;
  for (size_t i = 0; i < c.size(); i++)
    if (tr.changes[i].t != c[i].t || tr.changes[i].v != c[i].v) return false;
  return true;
}

void first_frame() {
  simulate("3330ns");
  // The exact changes of the first frame, the initial 'U' excluded.
  const std::vector<change> tx_out = {
      {0, SL_1},         {330 * ns, SL_0},  {630 * ns, SL_1},  {930 * ns, SL_0},
      {1230 * ns, SL_1}, {1530 * ns, SL_0}, {1830 * ns, SL_1}, {2130 * ns, SL_0},
      {2430 * ns, SL_1}, {2730 * ns, SL_0}, {3030 * ns, SL_1}};
  const std::vector<change> busy = {{0, SL_0}, {210 * ns, SL_1}, {3330 * ns, SL_0}};
  if (!same(obs.tx_out, tx_out)) fault("tx_out changes");
  if (!same(obs.busy, busy)) fault("busy changes");
  finish();
}

void later_frames() {
  simulate("1000us");  // 262 loads
  check_frames(260);
  // After 256 loads dinp is back at 55 hexadecimal; 262 loads leave 5B.
  unsigned dinp = 0;
  for (tarn_signal_ptr s : top()->dinp) dinp = dinp * 2 + (s->value.e8 == SL_1 ? 1 : 0);
  if (dinp != 0x5B) fault("dinp " + std::to_string(dinp));
  finish();
}

TEST(Design, FirstFrameIsSentAsTheTimelineSays) {
  EXPECT_EXIT(first_frame(), testing::ExitedWithCode(0),
              "^tx_tb:info: simulation stopped by --stop-time\n$");
}

TEST(Design, LaterFramesAndTheWrapOfTheByte) {
  EXPECT_EXIT(later_frames(), testing::ExitedWithCode(0),
              "^tx_tb:info: simulation stopped by --stop-time\n$");
}
}  // namespace
