// Signal records, drivers and assignment, and the update of single signals,
// exercised through the entry points that compiled code calls. Every case
// runs in a child process on a fresh kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orb-main.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"
#include "orb-signals.hpp"
#include "test_signals_support.hpp"

namespace sig = orb::signals;

namespace {

// Times in these tests count femtoseconds, so one nanosecond is 1000000 units. Cases that write
// small bare delays such as 5 or 10 mean femtoseconds.
constexpr tarn_time ns = 1000000;

// Builds a signal descriptor at compile time. Kind, port mode and the has_active flag share the
// one mode byte, so each constant below sets a single property and leaves the others at zero.
constexpr tarn_rtin_object rti_of(const char* name, uint8_t mode) {
  return {.common = {.kind = TARN_RTIK_SIGNAL, .depth = 0, .mode = mode, .max_depth = 0},
          .name = name,
          .loc = 0,
          .obj_type = nullptr};
}
constexpr tarn_rtin_object rti_plain = rti_of("s", 0);
constexpr tarn_rtin_object rti_active = rti_of("s_active", tarn_rti_signal_has_active);
constexpr tarn_rtin_object rti_register = rti_of("r", tarn_rti_signal_kind_register);
constexpr tarn_rtin_object rti_bus = rti_of("b", tarn_rti_signal_kind_bus);
constexpr tarn_rtin_object rti_in_port = rti_of("p", tarn_rti_signal_mode_in);

// The creation call takes no descriptor, so the declaration has to come first for the new record
// to pick it up. A null fn makes the signal unresolved, which limits it to one source.
tarn_signal_ptr new_e8(const tarn_rtin_object* rti, uint8_t init = 0, resolver_fn fn = nullptr) {
  __tarn_signal_name_rti(rti, nullptr, nullptr);
  return __tarn_create_signal_e8(init, fn, nullptr);
}

// A signal with one ordinary driver of process 1.
tarn_signal_ptr driven_e8(const tarn_rtin_object* rti = &rti_plain, uint8_t init = 0) {
  tarn_signal_ptr s = new_e8(rti, init);
  // The driver starts out holding one transaction with the initial value at time 0. That is why
  // the expected waveforms below begin with an entry such as 0@0 before anything has been
  // assigned.
  __tarn_process_add_driver(s);
  return s;
}

// "v@t, v@t, ..." for the transactions of a driver.
std::string waveform(tarn_signal_ptr s, uint32_t driver = 0) {
  // The walk starts at the transaction that already took effect, so the first entry is the
  // driver's current state and the rest is what is still scheduled. Only 8-bit signals may be
  // passed in, because values are read through the e8 member.
  std::string r;
  for (const transaction* t = s->s.drivers[driver].first_transaction; t != nullptr; t = t->next) {
    if (!r.empty()) r += ", ";
    switch (t->kind) {
      case TRANS_VALUE: r += std::to_string(t->value.e8); break;
      case TRANS_DIRECT: r += "direct"; break;
      case TRANS_NULL: r += "null"; break;
      case TRANS_ERROR: r += "error"; break;
    }
    r += "@" + std::to_string(t->time);
  }
  return r;
}

// The chain ends in a sentinel record whose own link is null, and the sentinel is not counted. An
// empty chain, where the head is the sentinel, gives 0. The last real signal still has a non-null
// link, so the tests can use a non-null link to mean that a signal is chained.
int chain_length(tarn_signal_ptr head) {
  int n = 0;
  for (tarn_signal_ptr s = head; s->link != nullptr; s = s->link) n++;
  return n;
}

// Failing cases compare the whole error output with this string, so the prefix and the newline
// count, and any additional output fails the test.
std::string error_line(const char* msg) { return std::string("tarn_design:error: ") + msg + "\n"; }
std::string internal_line(const char* msg) {
  return std::string("tarn_design:internal error: ") + msg + "\n";
}

// ---------------------------------------------------------------------------

TEST(SignalRecords, CreationFillsTheRecordAndTheTable) {
  // The body runs in the child and hands its findings back as text. Each failed check appends a
  // word, so one run can report several mismatches and an empty string means that all of them
  // held.
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    // An 8-element std_logic_vector: eight consecutive entries, each with a
    // resolution record of its own.
    tarn_signal_ptr v[8];
    // One declaration is made ahead of all eight creations, as for an array whose elements share a
    // descriptor.
    __tarn_signal_name_rti(&rti_plain, nullptr, nullptr);
    for (int i = 0; i < 8; i++) v[i] = __tarn_create_signal_e8(SL_U, test_resolver, nullptr);
    for (int i = 0; i < 8; i++) {
      const resolved_signal_type* res = v[i]->s.resolution;
      // Each element is resolved by itself: element 3 must have a record that targets v[3] and
      // covers the range 3 to 3. The comparison with the previous element catches one record being
      // shared by the whole vector.
      if (sig::signal_ptr_to_index(v[i]) != i || res == nullptr || res->target != v[i] ||
          res->signal_range.first != i || res->signal_range.last != i ||
          res->disconnect_time != std_time_low || (i > 0 && res == v[i - 1]->s.resolution))
        out += "bad element " + std::to_string(i) + "\n";
    }
    tarn_signal_ptr s = v[0];
    // A signal that never changed carries a time far in the past, which keeps it distinct from one
    // that had an event at time 0.
    if (s->last_event != -std_time_high || s->last_active != -std_time_high) out += "times\n";
    if (s->link || s->clear_link || s->future_link || s->event_actions || s->ports) out += "links\n";
    if (s->net != no_signal_net || s->rti != &rti_plain || s->mode != MODE_E8) out += "fields\n";
    if (s->s.signal_mode != MODE_SIGNAL || s->s.nbr_drivers != 0) out += "variant\n";
    // The sentinel that closes the active chain is not a real signal: it has index -1, so loops
    // over the table do not meet it. An empty chain points straight at it.
    if (sig::signal_ptr_to_index(sig::get_signal_end()) != -1) out += "end in table\n";
    if (sig::get_signal_end()->s.signal_mode != MODE_END) out += "end mode\n";
    if (__tarn_signal_active_chain != sig::get_signal_end()) out += "chain\n";

    // Initial values are zero-extended; init sets last_value, associate not.
    __tarn_signal_name_rti(&rti_plain, nullptr, nullptr);
    tarn_signal_ptr f = __tarn_create_signal_f64(1.5, nullptr, nullptr);
    tarn_signal_ptr b = __tarn_create_signal_b2(1, nullptr, nullptr);
    // The b2 signal holds one byte, but the check reads all eight through i64. It passes only if
    // the rest of the union was cleared, so leftover bytes would show up here.
    if (b->value.i64 != 1 || f->value.f64 != 1.5 || f->mode != MODE_F64) out += "initial\n";
    __tarn_signal_init_e8(s, SL_1);
    if (s->value.e8 != SL_1 || s->driving_value.e8 != SL_1 || s->last_value.e8 != SL_1)
      out += "init\n";
    // Associating SL_0 after an init with SL_1 changes the current and driving values but must
    // leave last_value at SL_1.
    __tarn_signal_associate_e8(s, SL_0);
    if (s->value.e8 != SL_0 || s->driving_value.e8 != SL_0 || s->last_value.e8 != SL_1)
      out += "associate\n";

    // A port declaration gives its mode; a creation without any gives a
    // declared signal.
    __tarn_signal_name_rti(&rti_in_port, nullptr, nullptr);
    if (__tarn_create_signal_i32(-3, nullptr, nullptr)->s.signal_mode != MODE_IN) out += "port\n";
    return out;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.text, "");
}

TEST(SignalRecords, TableGrowsByTheRule) {
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    // This has to be a reference: a copy would go on showing the capacity from before the growth.
    auto& t = sig::sig_table();
    out += std::to_string(t.capacity);
    // These 128 signals take indexes 0 to 127 and exactly fill the table, so the capacity must
    // still be 128 afterwards.
    for (int i = 0; i < 128; i++) new_e8(&rti_plain);
    out += " " + std::to_string(t.capacity);
    tarn_signal_ptr first = t[0];
    // The 129th signal forces the growth to 256. The number printed after the capacity is the last
    // index, 128, and not the count of 129.
    new_e8(&rti_plain);
    out += " " + std::to_string(t.capacity) + " " + std::to_string(t.last());
    // The table holds pointers, and growing it must carry the old entries over. Records must stay
    // where they are, because drivers, chains and resolution records refer to them by address.
    if (t[0] != first) out += " lost";
    return out;
  });
  EXPECT_EQ(r.text, "128 128 256 128") << r.err;
}

TEST(SignalRecords, ValueEqualComparesTheMemberOnly) {
  struct Case {
    mode_type mode;
    value_union a, b;
    bool equal;
  };
  // The two numbers differ only in their top byte. On a little-endian host the members of 32 bits
  // or less read the same low bytes from both, so only the 64-bit comparison may see a difference.
  value_union hi_a = make_value<int64_t>(0x0100000000000005);
  value_union hi_b = make_value<int64_t>(0x0200000000000005);
  // The floating-point rows ask for numeric comparison and not a comparison of bits: 0.0 equals
  // -0.0 although their bits differ, and NaN is unequal even to itself. The row with -1 and
  // 0xFFFFFFFF has identical 32-bit patterns, so it counts as equal.
  const Case cases[] = {
      {MODE_B2, hi_a, hi_b, true},
      {MODE_E8, hi_a, hi_b, true},
      {MODE_E32, hi_a, hi_b, true},
      {MODE_I32, hi_a, hi_b, true},
      {MODE_I64, hi_a, hi_b, false},
      {MODE_E8, make_value<uint8_t>(3), make_value<uint8_t>(4), false},
      {MODE_I32, make_value<int32_t>(-1), make_value<uint32_t>(0xFFFFFFFF), true},
      {MODE_F64, make_value(0.0), make_value(-0.0), true},
      {MODE_F64, make_value<double>(NAN), make_value<double>(NAN), false},
      {MODE_F64, make_value(2.5), make_value(2.5), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(value_equal(c.a, c.b, c.mode), c.equal) << "mode " << int(c.mode);
}

TEST(SignalRecords, ActivityFollowsTheOptionAndTheDeclaration) {
  struct Case {
    activity_mode activity;
    const tarn_rtin_object* rti;   // null: created before any declaration
    const tarn_rtin_object* merge; // port merged afterwards, or null
    bool has_active;
  };
  // With ACTIVITY_ALL signals track activity even without a declaration. With ACTIVITY_MINIMAL the
  // flag has to come from the declaration or from a port merged later. With ACTIVITY_NONE the flag
  // is ignored in both places.
  const Case cases[] = {
      {ACTIVITY_ALL, &rti_plain, nullptr, true},
      {ACTIVITY_ALL, nullptr, nullptr, true},
      {ACTIVITY_MINIMAL, &rti_plain, nullptr, false},
      {ACTIVITY_MINIMAL, &rti_active, nullptr, true},
      {ACTIVITY_MINIMAL, nullptr, nullptr, false},
      {ACTIVITY_MINIMAL, &rti_plain, &rti_active, true},
      {ACTIVITY_MINIMAL, &rti_plain, &rti_plain, false},
      {ACTIVITY_NONE, &rti_active, nullptr, false},
      {ACTIVITY_NONE, &rti_plain, &rti_active, false},
  };
  for (const Case& c : cases) {
    auto r = run_isolated([&c] {
      fresh_kernel(c.activity);
      if (c.rti != nullptr) __tarn_signal_name_rti(c.rti, nullptr, nullptr);
      tarn_signal_ptr s = __tarn_create_signal_e8(0, nullptr, nullptr);
      // Merging may switch activity tracking on for an existing signal, but the record must keep
      // the descriptor it was created with. The rti comparison below checks this, including the
      // case where that descriptor is null.
      if (c.merge != nullptr) __tarn_signal_merge_rti(s, c.merge);
      std::string mode = std::to_string(s->s.signal_mode);
      return std::string(s->has_active ? "active " : "quiet ") + mode +
             (s->rti == c.rti ? "" : " rti changed");
    });
    EXPECT_EQ(r.text, std::string(c.has_active ? "active " : "quiet ") + "0")
        << "activity " << int(c.activity) << " " << r.err;
  }
}

TEST(SignalRecords, GuardedMeansRegisterOrBus) {
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    // The has_active flag sits in the same byte as the signal kind. The last entry checks that
    // this flag alone does not make a signal look guarded.
    for (const tarn_rtin_object* rti : {&rti_plain, &rti_register, &rti_bus, &rti_active})
      out += sig::is_signal_guarded(new_e8(rti)) ? "G" : "-";
    return out;
  });
  EXPECT_EQ(r.text, "-GG-");
}

// ---------------------------------------------------------------------------
// Drivers and waveforms.

TEST(Drivers, DeclarationKeepsOneDriverPerProcess) {
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    tarn_signal_ptr s = new_e8(&rti_plain, 7);
    __tarn_process_add_driver(s);
    // Compiled code may declare the same driver more than once in a process. The repeat must
    // neither add a second driver nor disturb the first, so the result stays at one driver holding
    // 7@0.
    __tarn_process_add_driver(s);
    out += std::to_string(__tarn_signal_get_nbr_drivers(s)) + " " + waveform(s) + "; ";
    uint8_t storage = 0;
    tarn_signal_ptr d = new_e8(&rti_plain, 5);
    // A direct driver gets a second entry behind its initial value. That entry holds no value
    // itself but the address of the storage the process writes to, giving 5@0, direct@0. The
    // repeated call must not append another.
    __tarn_signal_direct_driver(d, &storage);
    __tarn_signal_direct_driver(d, &storage);
    out += std::to_string(d->s.nbr_drivers) + " " + waveform(d) + " ";
    out += d->s.drivers[0].last_transaction->value_location == &storage ? "loc" : "badloc";
    // A resolved signal accepts a second process.
    tarn_signal_ptr res = new_e8(&rti_plain, SL_U, test_resolver);
    __tarn_process_add_driver(res);
    // A driver belongs to the process that is current when it is added. Switching to process 2
    // therefore creates drivers[1] and does not find the existing one.
    orb::unithread::set_current_process(2, nullptr);
    __tarn_process_add_driver(res);
    out += "; " + std::to_string(res->s.nbr_drivers) + " " +
           std::to_string(res->s.drivers[1].process_id);
    return out;
  });
  EXPECT_EQ(r.text, "1 7@0; 1 5@0, direct@0 loc; 2 2") << r.err;
}

// One step of a signal assignment. START opens a new waveform and applies the rejection rules,
// NEXT appends a further element to the waveform just started. Order matters: a NEXT needs a START
// before it.
struct WaveOp {
  enum Kind { START, NEXT } kind;
  tarn_time reject;  // START only
  uint8_t value;
  tarn_time after;
};

// Exactly one of the last two members is set. A non-null error means that the child is expected to
// stop with status 1, and the waveform is then not looked at.
struct WaveCase {
  const char* name;
  tarn_time now;
  std::vector<WaveOp> ops;
  const char* waveform;  // the driver afterwards, or null when an error ends the run
  const char* error;     // the error line's message
};

constexpr WaveOp start(tarn_time reject, uint8_t v, tarn_time after) {
  return {WaveOp::START, reject, v, after};
}
constexpr WaveOp next(uint8_t v, tarn_time after) { return {WaveOp::NEXT, 0, v, after}; }
// Transport delay is a rejection limit of 0, so nothing earlier than the new time is removed.
// Inertial delay uses the whole delay as the limit, which makes every pending transaction up to
// the new one a candidate for removal.
constexpr WaveOp transport(uint8_t v, tarn_time after) { return start(0, v, after); }
constexpr WaveOp inertial(uint8_t v, tarn_time after) { return start(after, v, after); }

TEST(Drivers, WaveformEdgeCases) {
  // Used with the current time at 100, this delay would end 50 beyond the highest time. It tests
  // that the sum is caught before it wraps to a negative time.
  const tarn_time big = std_time_high - 50;
  // Rejection works backwards from the new transaction. With 1@3 and 2@5 pending and an inertial 1
  // at 10, 2@5 differs and goes, and 1@3 goes as well because it is no longer in an unbroken run
  // of equal values leading up to the new one. With a limit of 5 the window starts at 5, so 2@2
  // lies outside and stays, while 1@8 matches and stays.
  const WaveCase cases[] = {
      {"inertial window removes a non-matching pending value", 0,
       {transport(2, 5), inertial(1, 10)}, "0@0, 1@10", nullptr},
      {"inertial window keeps a matching value right before the new one", 0,
       {transport(1, 5), inertial(1, 10)}, "0@0, 1@5, 1@10", nullptr},
      {"a match not right before the new one goes too", 0,
       {transport(1, 3), next(2, 5), inertial(1, 10)}, "0@0, 1@10", nullptr},
      {"transactions before the window are never touched", 0,
       {transport(2, 2), next(1, 8), start(5, 1, 10)}, "0@0, 2@2, 1@8, 1@10", nullptr},
      {"transport deletes from the new time on only", 0,
       {transport(1, 3), next(2, 5), next(3, 8), transport(4, 5)}, "0@0, 1@3, 4@5", nullptr},
      {"equal time replaces the pending transaction", 0,
       {transport(1, 5), transport(2, 5)}, "0@0, 2@5", nullptr},
      {"times are absolute", 100, {transport(1, 5), next(2, 7)}, "0@0, 1@105, 2@107", nullptr},
      {"reject equal to after is accepted", 0, {start(10, 1, 10)}, "0@0, 1@10", nullptr},
      {"reject one fs above after is refused", 0, {start(11, 1, 10)}, nullptr,
       "pulse rejection greater than first waveform delay"},
      {"negative reject", 0, {start(-1, 1, 10)}, nullptr, "pulse rejection is negative"},
      {"negative after", 0, {start(0, 1, -1)}, nullptr,
       "negative time expression in signal assignment"},
      {"further element not later", 0, {transport(1, 5), next(2, 5)}, nullptr,
       "transactions not in ascending order"},
      {"further element earlier", 0, {transport(1, 5), next(2, 4)}, nullptr,
       "transactions not in ascending order"},
      {"overflowing first element is dropped", 100, {transport(1, std_time_high)}, "0@0", nullptr},
      {"overflowing first element leaves the pending ones", 100,
       {transport(1, 5), inertial(2, std_time_high)}, "0@0, 1@105", nullptr},
      {"overflowing further element is dropped", 100, {transport(1, 5), next(2, big)},
       "0@0, 1@105", nullptr},
      {"the highest time itself still fits", 0, {transport(1, std_time_high)},
       "0@0, 1@9223372036854775807", nullptr},
  };
  for (const WaveCase& c : cases) {
    auto r = run_isolated([&c] {
      fresh_kernel();
      tarn_signal_ptr s = driven_e8();
      // The time moves only after the driver exists. Delays are relative to it, while the list
      // stores absolute times: a delay of 5 at time 100 is kept as 105.
      __tarn_now = c.now;
      for (const WaveOp& op : c.ops) {
        if (op.kind == WaveOp::START)
          __tarn_signal_start_assign_e8(s, op.reject, op.value, op.after);
        else
          __tarn_signal_next_assign_e8(s, op.value, op.after);
      }
      // The printed list follows only the next pointers. This also checks the order of times and
      // that last_transaction points at the real end, which a wrong removal could break without
      // changing the text.
      sig::tarn_signal_internal_checks();
      return waveform(s);
    });
    if (c.error == nullptr) {
      EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
      EXPECT_EQ(r.text, c.waveform) << c.name;
    } else {
      // A refused assignment ends the child at once, so the exit status and the complete error
      // text are all there is to compare.
      EXPECT_EQ(r.status, 1) << c.name;
      EXPECT_EQ(r.err, error_line(c.error)) << c.name;
    }
  }
}

TEST(Drivers, NullAndErrorTransactions) {
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    // On a register, a null transaction is an ordinary member of the list,
    // and an error transaction waits until it is applied.
    tarn_signal_ptr reg = driven_e8(&rti_register);
    // Builds null@5, 1@7, error@9 on top of the initial value. Scheduling the error reports
    // nothing yet; file and line travel with the transaction for the message given when it is
    // applied.
    __tarn_signal_start_assign_null(reg, 0, 5);
    __tarn_signal_next_assign_e8(reg, 1, 7);
    __tarn_signal_next_assign_error(reg, 9, "f.vhd", 3);
    out += waveform(reg) + "; ";
    // The null at 5 is not right before the new one: it goes too.
    __tarn_signal_start_assign_null(reg, 10, 10);
    out += waveform(reg) + "; ";
    // With a limit of 0 this removes only what is scheduled at time 2 or later, here the null at
    // 10, and leaves error@2.
    __tarn_signal_start_assign_error(reg, 0, 2, "f.vhd", 4);
    // The window reaches back to time 0 and covers error@2, which survives because two errors
    // count as matching, even though their source lines differ.
    __tarn_signal_start_assign_error(reg, 5, 5, "f.vhd", 5);
    out += waveform(reg) + "; ";
    // The window runs from 3 to 6. The error at 5 is inside and does not match a value, so it
    // goes; the error at 2 lies before the window and stays.
    __tarn_signal_start_assign_e8(reg, 3, 1, 6);
    out += waveform(reg) + "; ";
    // Two nulls match.
    tarn_signal_ptr bus = driven_e8(&rti_bus);
    __tarn_signal_start_assign_null(bus, 0, 5);
    __tarn_signal_start_assign_null(bus, 10, 10);
    out += waveform(bus);
    return out;
  });
  EXPECT_EQ(r.text,
            "0@0, null@5, 1@7, error@9; 0@0, null@10; 0@0, error@2, error@5; "
            "0@0, error@2, 1@6; 0@0, null@5, null@10")
      << r.err;
}

// One failing use of the assignment and driver entry points each.
TEST(Drivers, FailureMessages) {
  // Each entry pairs a short program with the exact error output it must end in. The unary plus
  // turns a lambda without captures into a plain function pointer, so an entry cannot use
  // variables of this test and has to build everything it needs itself.
  const FailCase cases[] = {
      {"no driver at all",
       +[] { __tarn_signal_simple_assign_e8(new_e8(&rti_plain), 1); },
       error_line("assignment to a signal without any driver")},
      {"no driver of this process",
       +[] {
         tarn_signal_ptr s = driven_e8();
         // The signal does have a driver, but it belongs to process 1. This must give a different
         // message from the case above, where no driver exists at all.
         orb::unithread::set_current_process(2, nullptr);
         __tarn_signal_start_assign_e8(s, 0, 1, 0);
       },
       error_line("assignment to a signal without a driver for the process")},
      {"second source on an unresolved signal names the signal",
       +[] {
         tarn_signal_ptr s = driven_e8();
         orb::unithread::set_current_process(2, nullptr);
         __tarn_process_add_driver(s);
       },
       "for signal: (unknown signal)\n" + error_line("several sources for unresolved signal")},
      {"second source on an unnamed signal",
       +[] {
         tarn_signal_ptr s = __tarn_create_signal_e8(0, nullptr, nullptr);
         __tarn_process_add_driver(s);
         orb::unithread::set_current_process(2, nullptr);
         __tarn_process_add_driver(s);
       },
       "for signal: (unknown signal)\n" + error_line("several sources for unresolved signal")},
      {"null to an ordinary signal",
       +[] { __tarn_signal_start_assign_null(driven_e8(), 0, 0); },
       error_line("null transaction for a non-guarded target")},
      {"disconnection of an ordinary signal",
       +[] { __tarn_signal_disconnect(driven_e8()); },
       error_line("null transaction for a non-guarded target")},
      {"direct driver with a delay",
       +[] {
         // The driver keeps the address of this variable, so it is static and stays valid beyond
         // the lambda.
         static uint8_t loc;
         tarn_signal_ptr s = new_e8(&rti_plain);
         __tarn_signal_direct_driver(s, &loc);
         // A direct driver writes the value straight into its storage and has no list for later
         // values, so only a zero delay can be carried out. A delay here is an internal error and
         // not a user error.
         __tarn_signal_start_assign_e8(s, 0, 1, 5);
       },
       internal_line("direct assign with non-0 after")},
      {"direct driver with a null",
       +[] {
         static uint8_t loc;
         tarn_signal_ptr s = new_e8(&rti_bus);
         __tarn_signal_direct_driver(s, &loc);
         // The bus makes the null legal in itself, so the failure comes from the direct driver,
         // which has no value to store for it.
         __tarn_signal_start_assign_null(s, 0, 0);
       },
       internal_line("direct assign with non-value")},
      {"direct driver with a failed range check",
       +[] {
         static uint8_t loc;
         tarn_signal_ptr s = new_e8(&rti_plain);
         __tarn_signal_direct_driver(s, &loc);
         // Here the assignment itself reports the failed range check. With an ordinary driver the
         // same failure waits for the update, as the tb.vhd:7 case below shows.
         __tarn_signal_simple_assign_error(s, "tb.vhd", 42);
       },
       error_line("range check error on signal at tb.vhd:42")},
      {"'driving without a driver",
       +[] { __tarn_signal_driving(new_e8(&rti_plain)); },
       error_line("'driving error: no driver in process for signal")},
      {"'driving_value without a driver",
       +[] { __tarn_signal_driving_value_e8(new_e8(&rti_plain)); },
       error_line("'driving_value: no active driver in process for signal")},
      {"'driving_value of a disconnected driver",
       +[] {
         tarn_signal_ptr s = new_e8(&rti_register, 0, test_resolver);
         __tarn_process_add_driver(s);
         // The driver's current state is changed by hand, which gives a disconnected driver
         // without having to run an update.
         s->s.drivers[0].first_transaction->kind = TRANS_NULL;
         __tarn_signal_driving_value_e8(s);
       },
       error_line("'driving_value: no active driver in process for signal")},
      {"read_driver past the last driver",
       +[] { __tarn_signal_read_driver(driven_e8(), 1); },
       internal_line("tarn_signal_read_driver: bad index")},
      {"read_driver with a negative index",
       +[] { __tarn_signal_read_driver(driven_e8(), -1); },
       internal_line("tarn_signal_read_driver: bad index")},
      {"read_driver of a direct driver's storage",
       +[] {
         static uint8_t loc;
         tarn_signal_ptr s = new_e8(&rti_plain);
         __tarn_signal_direct_driver(s, &loc);
         // The first entry of a direct driver is normally its initial value. The kind is
         // overwritten so that reading reaches the entry type it must refuse.
         s->s.drivers[0].first_transaction->kind = TRANS_DIRECT;
         __tarn_signal_read_driver(s, 0);
       },
       internal_line("tarn_signal_read_driver: trans_direct")},
      {"read_driver of a failed range check",
       +[] {
         tarn_signal_ptr s = driven_e8();
         s->s.drivers[0].first_transaction->kind = TRANS_ERROR;
         // The message is built from the file and line stored in the transaction, so both have to
         // be filled in along with the kind.
         s->s.drivers[0].first_transaction->file = "pkg.vhd";
         s->s.drivers[0].first_transaction->line = 9;
         __tarn_signal_read_driver(s, 0);
       },
       error_line("range check error on signal at pkg.vhd:9")},
      {"read_port with a negative index",
       +[] { __tarn_signal_read_port(driven_e8(), -1); },
       internal_line("tarn_signal_read_port: bad index")},
      {"read_port past the last port",
       +[] { __tarn_signal_read_port(driven_e8(), 0); },
       internal_line("tarn_signal_read_port: bad index")},
      {"a failed range check applied by the update",
       +[] {
         tarn_signal_ptr s = driven_e8();
         // Ordering gives each driven signal its net, and the update depends on that. A new signal
         // starts with no_signal_net, so leaving this step out would end in a different error.
         sig::order_all_signals();
         __tarn_signal_simple_assign_error(s, "tb.vhd", 7);
         sig::update_signals();
       },
       error_line("range check error on signal at tb.vhd:7")},
      {"a null applied to a single-driver signal",
       +[] {
         tarn_signal_ptr s = driven_e8(&rti_register);
         sig::order_all_signals();
         // A register accepts the null when it is assigned. The failure comes only when the update
         // applies it, because a single driver without a resolver has no value left to supply.
         __tarn_signal_start_assign_null(s, 0, 0);
         sig::update_signals();
       },
       error_line("null transaction")},
      {"a chained signal without any source",
       +[] {
         tarn_signal_ptr s = new_e8(&rti_plain);
         sig::order_all_signals();
         // Without a driver the signal gets no net from the ordering, and no assignment could
         // chain it. Putting it on the chain by hand is the way to reach this check in the update.
         sig::add_active_chain(s);
         sig::update_signals();
       },
       internal_line("update_signals: no_signal_net")},
      {"checks: transactions out of order",
       +[] {
         tarn_signal_ptr s = driven_e8();
         __tarn_signal_start_assign_e8(s, 0, 1, 5);
         // The list was 0@0, 1@5. Moving the first entry to 9 makes the times run from 9 down to
         // 5.
         s->s.drivers[0].first_transaction->time = 9;
         sig::tarn_signal_internal_checks();
       },
       internal_line("tarn_signal_internal_checks: bad transaction order")},
      {"checks: last transaction not at the end",
       +[] {
         tarn_signal_ptr s = driven_e8();
         __tarn_signal_start_assign_e8(s, 0, 1, 5);
         // The first transaction still has a successor, so last_transaction no longer points at
         // the end of the list.
         s->s.drivers[0].last_transaction = s->s.drivers[0].first_transaction;
         sig::tarn_signal_internal_checks();
       },
       internal_line("tarn_signal_internal_checks: last transaction mismatch")},
  };
  check_failures(cases);
}

TEST(Drivers, ReadingDriversAndDriving) {
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    tarn_signal_ptr s = driven_e8(&rti_plain, 6);
    // Reading a driver returns a pointer to its value, and a null pointer stands for a
    // disconnected driver. The second half of the test relies on that.
    out += std::to_string(__tarn_signal_read_driver(s, 0)->e8);
    out += __tarn_signal_driving(s) ? " driving " : " not ";
    out += std::to_string(__tarn_signal_driving_value_e8(s));
    s->s.drivers[0].first_transaction->kind = TRANS_NULL;
    out += __tarn_signal_read_driver(s, 0) == nullptr ? " none" : " value";
    out += __tarn_signal_driving(s) ? " driving" : " not";
    return out;
  });
  EXPECT_EQ(r.text, "6 driving 6 none not") << r.err;
}

// ---------------------------------------------------------------------------
// Fast paths.

TEST(FastPaths, DirectAssignmentChainsOnlyWhenNeeded) {
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    // The storage starts with the same value as the signal. The first assignment below is then
    // truly unchanged.
    static uint8_t loc = SL_U;
    tarn_signal_ptr s = new_e8(&rti_plain, SL_U);
    __tarn_signal_direct_driver(s, &loc);
    sig::order_all_signals();
    // The net shows which update path the ordering chose: -2 here for a direct driver, -1 for a
    // single ordinary driver and -3 for a resolved signal in the tests further down.
    out += std::to_string(s->net);

    // The current value: stored, not chained.
    sig::assign_direct_e8(s, &loc, SL_U);
    out += s->link == nullptr && chain_length(__tarn_signal_active_chain) == 0 ? " same" : " BAD";
    // A new value chains the signal once.
    sig::assign_direct_e8(s, &loc, SL_1);
    sig::assign_direct_e8(s, &loc, SL_0);
    out += " " + std::to_string(chain_length(__tarn_signal_active_chain));
    out += __tarn_signal_active_chain == s && loc == SL_0 ? " head" : " BAD";
    // A chained signal has work due in the current time step, so the next time must equal the
    // present one, which means another delta cycle.
    if (orb::signals::find_next_time() != __tarn_now) out += " no-delta";
    sig::update_signals();
    out += " val=" + std::to_string(s->value.e8) + (s->event ? " E" : " -") +
           (s->active ? "A" : "-");

    // With has_active the current value chains too: active, no event.
    s->has_active = true;
    sig::assign_direct_e8(s, &loc, SL_0);
    out += s->link != nullptr ? " chained" : " BAD";
    sig::update_signals();
    out += std::string(s->event ? " E" : " -") + (s->active ? "A" : "-");
    return out;
  });
  EXPECT_EQ(r.text, "-2 same 1 head val=2 EA chained -A") << r.err;
}

TEST(FastPaths, UnchangedSimpleAssignmentCreatesNothing) {
  struct Case {
    const char* name;
    bool has_active;
    bool pending;   // a transaction already scheduled
    uint8_t value;  // assigned; the signal holds 2
    const char* waveform;
    bool chained;
  };
  // Skipping the transaction is allowed only if the value is unchanged, activity is not tracked
  // and nothing is pending. The other rows each break one of these conditions and must therefore
  // create a transaction and chain the signal.
  const Case cases[] = {
      {"unchanged value", false, false, 2, "2@0", false},
      {"new value", false, false, 3, "2@0, 3@0", true},
      {"unchanged value with has_active", true, false, 2, "2@0, 2@0", true},
      {"unchanged value while a transaction is pending", false, true, 2, "2@0, 2@0", true},
  };
  for (const Case& c : cases) {
    auto r = run_isolated([&c] {
      fresh_kernel();
      tarn_signal_ptr s = driven_e8(&rti_plain, 2);
      sig::order_all_signals();
      s->has_active = c.has_active;
      // Leaves 3@5 in the driver. Assigning the current value 2 must still remove it, giving 2@0,
      // 2@0; taking the shortcut here would let the signal change to 3 later.
      if (c.pending) __tarn_signal_start_assign_e8(s, 0, 3, 5);
      __tarn_signal_simple_assign_e8(s, c.value);
      std::string w = waveform(s);
      return w + (s->link != nullptr ? " chained" : " idle");
    });
    EXPECT_EQ(r.text, std::string(c.waveform) + (c.chained ? " chained" : " idle")) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Update of single signals and the next time.

TEST(Update, ZeroDelayAssignmentMakesADeltaCycleWithAnEvent) {
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    tarn_signal_ptr s = driven_e8(&rti_plain, 2);
    sig::order_all_signals();
    out += std::to_string(s->net);
    // The time is moved before the assignment, so the new transaction and the recorded event times
    // both show 5 ns and not the initial 0.
    __tarn_now = 5 * ns;
    __tarn_signal_simple_assign_e8(s, 3);
    out += sig::find_next_time() == __tarn_now ? " delta" : " BAD";
    sig::update_signals();
    out += " val=" + std::to_string(s->value.e8) + " drv=" + std::to_string(s->driving_value.e8) +
           " last=" + std::to_string(s->last_value.e8);
    out += s->event && s->active ? " EA" : " BAD";
    out += s->last_event == 5 * ns && s->last_active == 5 * ns ? " times" : " BAD";
    // Applying the transaction makes it the head of the list and drops the one before it, so only
    // 3@5000000 is left.
    out += " " + waveform(s);
    // The highest time is the answer when no signal has anything scheduled.
    out += sig::find_next_time() == std_time_high ? " idle" : " BAD";

    // The next update clears the flags; the same value through the kernel
    // is activity without an event.
    __tarn_now = 6 * ns;
    // This uses the general entry point on purpose. The simple assignment would drop an unchanged
    // value, and there would be no activity to observe.
    __tarn_signal_start_assign_e8(s, 0, 3, 0);
    sig::update_signals();
    out += std::string(s->event ? " E" : " -") + (s->active ? "A" : "-");
    out += s->last_event == 5 * ns && s->last_active == 6 * ns ? " times" : " BAD";
    // Nothing is scheduled this time. An update with an empty chain must still clear the flags
    // left by the one before, or the signal would look active in a cycle where nothing happened.
    sig::update_signals();
    out += std::string(s->event ? " E" : " -") + (s->active ? "A" : "-");
    return out;
  });
  EXPECT_EQ(r.text, "-1 delta val=3 drv=3 last=2 EA times 3@5000000 idle -A times --") << r.err;
}

// A zero-delay transaction removed by a later inertial assignment of the
// same cycle leaves the signal chained with a later transaction only: the
// update must leave it for its own time.
TEST(Update, ChainedSignalWhoseDueTransactionWasRejected) {
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    tarn_signal_ptr s = driven_e8(&rti_plain, 2);
    sig::order_all_signals();
    __tarn_now = 100;
    __tarn_signal_simple_assign_e8(s, 3);            // s <= '1';
    // The window runs from 100 to 110, so 3@100 falls inside, differs from 4 and is removed. The
    // signal has already been chained by the first assignment and stays so.
    __tarn_signal_start_assign_e8(s, 10, 4, 10);     // s <= 'Z' after 10 fs;
    out += waveform(s) + (s->link != nullptr ? " chained" : " BAD");
    // The chain alone decides this, so a delta cycle at time 100 takes place although no
    // transaction is due in it.
    out += sig::find_next_time() == 100 ? " delta" : " BAD";
    sig::update_signals();
    out += " val=" + std::to_string(s->value.e8) + (s->active ? " A" : " -") +
           (s->event ? "E" : "-");
    // The remaining transaction must be found again after the empty cycle. This call also puts the
    // signal back on the active chain, which the update at 110 then works through.
    out += " next=" + std::to_string(sig::find_next_time());
    __tarn_now = 110;
    sig::update_signals();
    out += " val=" + std::to_string(s->value.e8) + (s->event ? " E" : " -");
    return out;
  });
  EXPECT_EQ(r.text, "2@0, 4@110 chained delta val=2 -- next=110 val=4 E") << r.err;
}

TEST(Update, NextTimeGathersTheEarliestSignals) {
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    // Before any signal exists the answer must already be the highest time.
    out += std::to_string(sig::find_next_time() == std_time_high);
    tarn_signal_ptr a = driven_e8(), b = driven_e8(), c = driven_e8();
    sig::order_all_signals();
    __tarn_signal_start_assign_e8(c, 0, 1, 20 * ns);
    __tarn_signal_start_assign_e8(a, 0, 1, 10 * ns);
    __tarn_signal_start_assign_e8(b, 0, 1, 10 * ns);
    out += " " + std::to_string(sig::get_nbr_future());
    // Finding the time has a side effect: the signals due at it are moved onto the active chain.
    // At 10 ns these are a and b, while c waits for 20 ns.
    out += " " + std::to_string(sig::find_next_time() / ns);
    out += " " + std::to_string(chain_length(__tarn_signal_active_chain));
    out += a->link && b->link && !c->link ? " a,b" : " BAD";
    // A process time-out chosen instead: nothing stays chained, and the
    // signals are found again.
    sig::flush_active_list();
    out += " " + std::to_string(chain_length(__tarn_signal_active_chain));
    out += a->link || b->link ? " BAD" : "";
    out += " " + std::to_string(sig::find_next_time() / ns);
    __tarn_now = 10 * ns;
    sig::update_signals();
    // The sum is 2 because a and b have taken their new value and c is still 0.
    out += " " + std::to_string(a->value.e8 + b->value.e8 + c->value.e8);
    out += " " + std::to_string(sig::find_next_time() / ns);
    out += " " + std::to_string(chain_length(__tarn_signal_active_chain));
    __tarn_now = 20 * ns;
    sig::update_signals();
    out += " " + std::to_string(sig::find_next_time() == std_time_high);
    // Signals stay on the future list.
    out += " " + std::to_string(sig::get_nbr_future());
    return out;
  });
  EXPECT_EQ(r.text, "1 3 10 2 a,b 0 10 2 20 1 1 3") << r.err;
}

TEST(Update, ResolvedSignalWithDisconnectedDrivers) {
  // A bus is resolved with no active driver; a register keeps its value.
  struct Case {
    const tarn_rtin_object* rti;
    const char* expected;
  };
  // The first update has both drivers at SL_1 and calls the resolver once for the two. After both
  // disconnect, the bus calls it again with 0 of 2 drivers active and takes its result, 4. The
  // register makes no second call, so the count stays 1, the recorded call still shows 2 active
  // drivers and the value stays 3.
  const Case cases[] = {{&rti_bus, "net=-3 calls=2 active=0 of 2 val=4"},
                        {&rti_register, "net=-3 calls=1 active=2 of 2 val=3"}};
  for (const Case& c : cases) {
    auto r = run_isolated([&c] {
      fresh_kernel();
      tarn_signal_ptr s = new_e8(c.rti, SL_U, test_resolver);
      __tarn_process_add_driver(s);
      orb::unithread::set_current_process(2, nullptr);
      __tarn_process_add_driver(s);
      sig::order_all_signals();
      __tarn_signal_start_assign_e8(s, 0, SL_1, 0);
      // Assignments go to the driver of the current process, so the process is switched before
      // each one to reach both drivers.
      orb::unithread::set_current_process(1, nullptr);
      __tarn_signal_start_assign_e8(s, 0, SL_1, 0);
      sig::update_signals();
      orb::unithread::set_current_process(2, nullptr);
      __tarn_signal_start_assign_null(s, 0, 0);
      orb::unithread::set_current_process(1, nullptr);
      __tarn_signal_start_assign_null(s, 0, 0);
      sig::update_signals();
      const resolver_call& k = last_resolver_call;
      return "net=" + std::to_string(s->net) + " calls=" + std::to_string(k.calls) +
             " active=" + std::to_string(k.nbr_active) + " of " + std::to_string(k.nbr_drivers) +
             " val=" + std::to_string(s->value.e8);
    });
    EXPECT_EQ(r.text, c.expected) << r.err;
  }
}

// The change list of the waveform writers: a watched signal is appended at
// its first event only, activity alone does not append it, and the list is
// emptied (its signals armed again) when every reader has read it.
TEST(Update, ChangeListHoldsEachWatchedSignalOnceUntilEveryReaderRead) {
  auto r = run_isolated([] {
    fresh_kernel();
    tarn_signal_ptr a = driven_e8(&rti_plain, 0), b = driven_e8(&rti_plain, 0);
    tarn_signal_ptr c = driven_e8(&rti_plain, 0);
    sig::order_all_signals();
    sig::watch_changes(a);
    sig::watch_changes(b);
    // Watching a signal a second time must not make it appear twice on the list.
    sig::watch_changes(a);  // watched by a second writer
    // Two readers are registered, so the list may be emptied only after changes_read has been
    // called twice.
    sig::add_changes_reader();
    sig::add_changes_reader();
    auto list = [&] {
      std::string l = " [";
      for (int32_t i = 0; i < sig::changes.count; i++)
        l += sig::changes.table[i] == a ? "a" : sig::changes.table[i] == b ? "b" : "?";
      return l + "]";
    };
    std::string out;
    // Each step is a full cycle at its own time. The general assignment is used so that an
    // unchanged value still reaches the update as activity.
    auto step = [&](tarn_time t, tarn_signal_ptr s, uint8_t v) {
      __tarn_now = t;
      __tarn_signal_start_assign_e8(s, 0, v, 0);
      sig::update_signals();
    };
    // The list keeps the order of first events. Signal b changes before a, which gives [ba], and
    // the second event of b at 4 ns adds nothing.
    step(1 * ns, b, 1);
    step(2 * ns, c, 1);  // not watched
    step(3 * ns, a, 1);
    step(4 * ns, b, 2);  // already on the list
    step(5 * ns, a, 1);  // activity, no event
    out += list();
    // Only the first of the two readers is done here, so the next listing must still show both
    // signals.
    sig::changes_read();
    out += list();
    sig::changes_read();
    out += list();
    // The list has been emptied and a is armed again, but this step assigns the value it already
    // has. Only the event in the next step may append it, hence [a] at the end.
    step(6 * ns, a, 1);
    step(7 * ns, a, 2);
    out += list();
    return out;
  });
  EXPECT_EQ(r.text, " [ba] [ba] [] [a]") << r.err;
}

// Watching is for before the simulation: with signals on the list, a signal
// armed again could be appended twice.
TEST(Update, WatchingWithSignalsOnTheChangeListIsAnInternalError) {
  auto r = run_isolated([] {
    fresh_kernel();
    tarn_signal_ptr a = driven_e8(&rti_plain, 0);
    sig::order_all_signals();
    sig::watch_changes(a);
    sig::add_changes_reader();
    __tarn_now = 1 * ns;
    __tarn_signal_start_assign_e8(a, 0, 1, 0);
    sig::update_signals();
    // The signal passed in is a new one that is not on the list itself. The call is refused
    // because the list is not empty, whichever signal is meant.
    sig::watch_changes(driven_e8(&rti_plain, 0));
    // Reached only if the call came back; the empty text expected below shows that the child
    // stopped before this point.
    return std::string("returned");
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, internal_line("watch_changes"));
  EXPECT_EQ(r.text, "");
}

TEST(Update, InternalChecksAcceptHealthyDrivers) {
  auto r = run_isolated([] {
    fresh_kernel();
    tarn_signal_ptr s = driven_e8();
    static uint8_t loc;
    // Adds a driver whose second entry is of the direct kind, so the checks must accept that form
    // of list as well as ordinary values.
    __tarn_signal_direct_driver(new_e8(&rti_plain), &loc);
    __tarn_signal_start_assign_e8(s, 0, 1, 5);
    __tarn_signal_next_assign_e8(s, 2, 6);
    sig::tarn_signal_internal_checks();
    return std::string("ok");
  });
  EXPECT_EQ(r.text, "ok");
  EXPECT_EQ(r.err, "");
}

}  // namespace
