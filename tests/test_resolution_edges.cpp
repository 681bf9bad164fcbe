// The elaboration entry points of resolution, port sources, conversions and
// implicit signals, their edge cases and every failure they report,
// exercised on a fresh kernel in a child process per case.
#include <gtest/gtest.h>

#include <string>

#include "orb-main.hpp"
#include "orb-options.hpp"
#include "orb-rtis_types.hpp"
#include "orb-processes.hpp"
#include "orb-signals.hpp"
#include "test_signals_support.hpp"

namespace sig = orb::signals;

namespace {

// Time here counts femtoseconds, so 7 * ns is 7000000 and a bare 20 means 20 fs.
constexpr tarn_time ns = 1000000;

constexpr tarn_rtin_object rti_plain = test_signal_rti("s");
// Every null transaction assigned in these tests goes to a signal of this kind.
constexpr tarn_rtin_object rti_bus = test_signal_rti("b", tarn_rti_signal_kind_bus);

// The name and description are set first because the creation call has no argument for them. With
// a null fn the signal is unresolved, unless an announced composite still lacks elements: then it
// becomes the next element.
tarn_signal_ptr new_e8(const tarn_rtin_object* rti = &rti_plain, resolver_fn fn = nullptr) {
  __tarn_signal_name_rti(rti, nullptr, nullptr);
  return __tarn_create_signal_e8(SL_U, fn, nullptr);
}

// Drivers of processes 1 and 2 on `s`; process 1 is current afterwards.
void two_drivers(tarn_signal_ptr s) {
  // A driver belongs to whichever process is current, so the process has to be switched between
  // the two calls. Ending on process 1 means that a later assignment goes through the driver added
  // first.
  __tarn_process_add_driver(s);
  orb::unithread::set_current_process(2, nullptr);
  __tarn_process_add_driver(s);
  orb::unithread::set_current_process(1, nullptr);
}

// A resolved composite of n elements created through the entry points.
tarn_signal_ptr composite(int n, const tarn_rtin_object* rti = &rti_plain, void* target = nullptr) {
  __tarn_signal_name_rti(rti, nullptr, nullptr);
  // The announcement comes before the elements: the next n creations are taken into its record.
  // Callers pass an n of at least 1, since the first signal is created whatever n is.
  __tarn_signal_create_resolution(test_resolver, nullptr, target, n);
  tarn_signal_ptr first = __tarn_create_signal_e8(SL_U, nullptr, nullptr);
  for (int i = 1; i < n; i++) __tarn_create_signal_e8(SL_U, nullptr, nullptr);
  return first;
}

// Adds i to the table index of the first signal. This works because consecutive creations take
// consecutive indexes; i is not checked against the size of the composite.
tarn_signal_ptr element(tarn_signal_ptr first, int i) {
  return sig::sig_table()[sig::signal_ptr_to_index(first) + i];
}

// Does nothing, since the tests that pass it look at the recorded conversion or at the failure and
// not at converted values.
void no_conversion(void*) {}

// Builds the complete expected line, with prefix and newline. It differs from internal_line only
// in the prefix, which tells a design error from a broken kernel rule.
std::string error_line(const char* msg) { return std::string("tarn_design:error: ") + msg + "\n"; }
std::string internal_line(const char* msg) {
  return std::string("tarn_design:internal error: ") + msg + "\n";
}

// ---------------------------------------------------------------------------

TEST(ResolutionRecords, CompositeSharesOneRecordUntilItsLastElement) {
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    // Takes index 0, so that the composite has to start at 1 and a range left at zero would show
    // up as a wrong result.
    new_e8();  // index 0
    static int target;
    tarn_signal_ptr c = composite(3, &rti_plain, &target);
    const resolved_signal_type* res = c->s.resolution;
    out += std::to_string(res->signal_range.first) + ".." + std::to_string(res->signal_range.last);
    out += res->target == &target ? " target" : " BAD target";
    // The lowest time marks a record whose disconnection time has not been given, which keeps it
    // apart from an explicit 0.
    out += res->disconnect_time == std_time_low ? " unspecified" : " BAD time";
    // Compares addresses: the elements must point to the very same record, not to equal copies.
    for (int i = 1; i < 3; i++) out += element(c, i)->s.resolution == res ? " shared" : " BAD";
    // The record is complete: the next creations are on their own.
    out += new_e8()->s.resolution == nullptr ? " free" : " BAD free";
    // A resolver passed at creation gives the signal a record of its own, whose target is the
    // signal itself.
    tarn_signal_ptr own = new_e8(&rti_plain, test_resolver);
    out += own->s.resolution != res && own->s.resolution->target == own ? " own" : " BAD own";
    // Without a target the first element is the target.
    tarn_signal_ptr d = composite(2);
    out += d->s.resolution->target == d ? " first" : " BAD first";
    return out;
  });
  EXPECT_EQ(r.text, "1..3 target unspecified shared shared free own first") << r.err;
}

// A composite announced with no element creates nothing: the signals that
// follow are not taken into a record, and a new announcement is accepted.
TEST(ResolutionRecords, EmptyCompositeCreatesNoRecord) {
  // A count below zero has to behave like zero and must not leave the kernel waiting for elements.
  for (int32_t count : {0, -1}) {
    auto r = run_isolated([count] {
      fresh_kernel();
      std::string out;
      __tarn_signal_create_resolution(test_resolver, nullptr, nullptr, count);
      out += new_e8()->s.resolution == nullptr ? "unresolved" : "BAD taken";
      tarn_signal_ptr own = new_e8(&rti_plain, test_resolver);
      // The unresolved signal above took index 0, so the range of this one starts at 1.
      out += own->s.resolution->signal_range.first == 1 ? " own" : " BAD own";
      // Announces again inside composite(), which would end in an internal error if the empty
      // announcement were still pending.
      tarn_signal_ptr c = composite(2);
      out += element(c, 1)->s.resolution == c->s.resolution ? " composite" : " BAD composite";
      return out;
    });
    EXPECT_EQ(r.text, "unresolved own composite") << "count " << count << ": " << r.err;
  }
}

// The time is set through element 1 and read through element 0, which works because both use one
// record. The separate signal b gets no time, and its unspecified mark has become 0 by the time it
// is read.
TEST(ResolutionRecords, DisconnectionTimeIsSharedAndDefaultsToZero) {
  auto r = run_isolated([] {
    fresh_kernel();
    tarn_signal_ptr c = composite(2, &rti_bus);
    tarn_signal_ptr b = new_e8(&rti_bus, test_resolver);
    __tarn_signal_set_disconnect(element(c, 1), 7 * ns);
    // Ordering comes before the reads because the record of b still holds the unspecified mark
    // after creation.
    sig::order_all_signals();
    return std::to_string(c->s.resolution->disconnect_time / ns) + " " +
           std::to_string(b->s.resolution->disconnect_time);
  });
  EXPECT_EQ(r.text, "7 0") << r.err;
}

// A null transaction reaches the resolution as a disconnected driver; the
// elements of a composite must disconnect together.
TEST(ResolutionRecords, CompositeElementsDisconnectTogether) {
  auto r = run_isolated([] {
    fresh_kernel();
    tarn_signal_ptr c = composite(2, &rti_bus);
    // Each call leaves process 1 current, which the next call relies on: both elements get their
    // drivers from processes 1 and 2 in the same order.
    two_drivers(c);
    two_drivers(element(c, 1));
    sig::order_all_signals();
    sig::init_signals();
    // Process 1 is current, so its driver is disconnected on both elements before the one update.
    // Doing only one element would fail with "null-transaction required". The driver of process 2
    // stays connected, which gives 1 active driver of 2.
    for (int i = 0; i < 2; i++) __tarn_signal_start_assign_null(element(c, i), 0, 0);
    sig::update_signals();
    const resolver_call& k = last_resolver_call;
    return std::to_string(k.nbr_active) + " of " + std::to_string(k.nbr_drivers);
  });
  EXPECT_EQ(r.text, "1 of 2") << r.err;
}

// ---------------------------------------------------------------------------

TEST(PortSources, SourcesAreReadThroughTheirDrivingValues) {
  // Ports are numbered in the order in which they were added: a is port 0 and b is port 1, hence
  // "1Z".
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    tarn_signal_ptr s = new_e8(&rti_plain, test_resolver);
    tarn_signal_ptr a = new_e8(), b = new_e8();
    __tarn_process_add_driver(s);
    __tarn_signal_add_source(s, a);
    __tarn_signal_add_source(s, b);
    // The driving values are written directly, so no ordering or simulation cycle is needed before
    // the ports are read.
    a->driving_value.e8 = SL_1;
    b->driving_value.e8 = SL_Z;
    out += std::to_string(__tarn_signal_get_nbr_ports(s)) + " ";
    out += sl_char(__tarn_signal_read_port(s, 0)->e8);
    out += sl_char(__tarn_signal_read_port(s, 1)->e8);
    // The resolution reads the ports first, then the drivers.
    sig::compute_resolved_signal(s->s.resolution);
    const resolver_call& k = last_resolver_call;
    out += std::string(" ") + sl_char(s->driving_value.e8) + " " + std::to_string(k.nbr_ports) +
           " ports " + std::to_string(k.nbr_active) + " of " + std::to_string(k.nbr_drivers);
    // An unresolved signal takes one source, which may be a port.
    tarn_signal_ptr u = new_e8();
    // The port uses up the single source an unresolved signal may have. The effective source is
    // kept in a field of its own and does not count as a second one.
    __tarn_signal_add_source(u, a);
    __tarn_signal_effective_value(u, b);
    out += u->ports[0] == a && u->s.effective_source == b ? " port" : " BAD";
    return out;
  });
  EXPECT_EQ(r.text, "2 1Z X 2 ports 1 of 1 port") << r.err;
}

TEST(Conversions, RecordsTheRangesAndReplacesTheDestinationsVariant) {
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    tarn_signal_ptr a = new_e8();
    // Index 1, the second element of the vector that starts at a. A conversion records index
    // ranges, so its elements must lie next to each other in the table.
    new_e8();
    tarn_signal_ptr f = new_e8();
    // Gives f a driver first, so that the conversion has to take over a signal that was already
    // set up as an ordinary one.
    __tarn_process_add_driver(f);
    static int inst;
    // Two sources from index 0 and one destination at index 2 give "0..1 -> 2..2". The destination
    // takes the mode, printed as 12, and the record.
    __tarn_signal_out_conversion(no_conversion, &inst, a, 2, f, 1);
    const sig_conversion_type* c = f->s.conversion;
    out += std::to_string(f->s.signal_mode) + " " + std::to_string(c->source_range.first) + ".." +
           std::to_string(c->source_range.last) + " -> " + std::to_string(c->dest_range.first) +
           ".." + std::to_string(c->dest_range.last);
    out += c->instance == &inst && c->function == no_conversion ? " fn" : " BAD fn";
    // The same signals the other way round: now both elements of a are destinations, so both
    // change to mode 11 and share one record.
    __tarn_signal_in_conversion(no_conversion, nullptr, f, 1, a, 2);
    out += " " + std::to_string(a->s.signal_mode) + "," + std::to_string(element(a, 1)->s.signal_mode);
    out += element(a, 1)->s.conversion == a->s.conversion ? " shared" : " BAD";
    return out;
  });
  EXPECT_EQ(r.text, "12 0..1 -> 2..2 fn 11,11 shared") << r.err;
}

// ---------------------------------------------------------------------------

TEST(ImplicitSignals, CreationRecords) {
  auto r = run_isolated([] {
    fresh_kernel();
    std::string out;
    tarn_signal_ptr p = new_e8();
    // Gives p the value '1', whose position is 3; the delayed signal below must take over this 3
    // both as its value and as the head of its list.
    __tarn_signal_associate_e8(p, SL_1);
    auto describe = [&out](const char* name, tarn_signal_ptr s) {
      out += std::string(name) + ": mode=" + std::to_string(s->s.signal_mode) +
             " val=" + std::to_string(s->value.i64) + (s->future_link ? " future" : "");
      // Signals created on rti_plain have no object type, so nothing is printed for the delayed
      // one.
      if (s->rti != nullptr && s->rti->obj_type != nullptr)
        out += s->rti->obj_type == &std__standard__bit__RTI.common ? " bit" : " boolean";
      // These two modes have no attribute time and no transaction list, so those fields must not
      // be read for them.
      if (s->s.signal_mode != MODE_TRANSACTION && s->s.signal_mode != MODE_GUARD) {
        const transaction* h = s->s.attribute_transactions;
        out += " t=" + std::to_string(s->s.attribute_time / ns) + " head=" +
               std::to_string(h->value.i64) + "@" + std::to_string(h->time) +
               (h->next ? " pending" : "");
      }
      out += " ports=" + std::to_string(s->nbr_ports) + "\n";
    };
    tarn_signal_ptr st = __tarn_create_stable_signal(0);
    // Registration applies to the attribute signal created last. The same prefix is registered
    // twice and must still give one port.
    __tarn_signal_attribute_register_prefix(p);
    __tarn_signal_attribute_register_prefix(p);
    describe("stable", st);
    // A delay above zero puts the signal on the future list, unlike the 0 of 'stable above. No
    // prefix is registered, hence no port.
    describe("quiet", __tarn_create_quiet_signal(5 * ns));
    tarn_signal_ptr tr = __tarn_create_transaction_signal();
    describe("transaction", tr);
    // 'delayed takes its prefix's mode and value and leaves the target of
    // the prefix registrations alone.
    __tarn_signal_name_rti(&rti_plain, nullptr, nullptr);
    tarn_signal_ptr de = __tarn_create_delayed_signal(p, 2 * ns);
    // This prefix must go to tr, not to de: the port count of tr, printed again below, rises from
    // 0 to 1.
    __tarn_signal_attribute_register_prefix(new_e8());
    describe("delayed", de);
    out += "transaction ports=" + std::to_string(tr->nbr_ports) + "\n";

    static int inst;
    // The unary plus turns the lambda into a plain function pointer, possible because the static
    // inst needs no capture. The guard starts at 1 only if the function is called at creation with
    // this very instance.
    tarn_signal_ptr g =
        __tarn_signal_create_guard(&inst, +[](void* i) { return i == &inst; });
    __tarn_signal_guard_dependence(p);
    // A repeated dependence must not add a second port.
    __tarn_signal_guard_dependence(p);
    describe("guard", g);
    out += g->s.guard_instance == &inst && p->has_active ? "guard fields" : "BAD guard";
    return out;
  });
  EXPECT_EQ(r.text,
            "stable: mode=6 val=1 boolean t=0 head=1@0 ports=1\n"
            "quiet: mode=7 val=1 future boolean t=5 head=1@0 ports=0\n"
            "transaction: mode=9 val=1 bit ports=0\n"
            "delayed: mode=8 val=3 future t=2 head=3@0 ports=1\n"
            "transaction ports=1\n"
            "guard: mode=10 val=1 boolean ports=1\n"
            "guard fields")
      << r.err;
}

// A delay that takes 'stable or 'quiet past the highest time schedules
// nothing: the signal keeps the false value the event gave it, the return
// to true scheduled by the previous event is released, and time does not
// run backwards.
TEST(ImplicitSignals, DelayPastTheHighestTimeSchedulesNothing) {
  for (mode_signal_type kind : {MODE_STABLE, MODE_QUIET}) {
    auto r = run_isolated([kind] {
      fresh_kernel();
      tarn_signal_ptr p = new_e8();
      __tarn_process_add_driver(p);
      // At time 0 the return to true falls 10 fs below the highest time; from 11 fs on the sum no
      // longer fits.
      tarn_signal_ptr s = sig::tarn_create_signal_attribute(kind, std_time_high - 10);
      __tarn_signal_attribute_register_prefix(p);
      sig::order_all_signals();
      sig::init_signals();
      // Shows the transaction after the head of the list as value@time. The head is not a pending
      // one.
      auto pending = [s] {
        const transaction* n = s->s.attribute_transactions->next;
        return n == nullptr ? std::string("none")
                            : std::to_string(n->value.b2) + "@" + std::to_string(n->time);
      };
      // An event at 0 schedules the return to true at the highest time
      // less 10 fs; the next, at 20 fs, would need 10 fs past it.
      __tarn_signal_simple_assign_e8(p, SL_1);
      sig::update_signals();
      std::string out = pending() + " " + std::to_string(s->value.b2);
      // The clock is moved by hand, so no cycle runs between the two events and the first
      // scheduled return is still pending at the second.
      __tarn_now = 20;
      // Changes the value back, so that it is an event for 'stable as well as activity for 'quiet.
      __tarn_signal_simple_assign_e8(p, SL_0);
      sig::update_signals();
      out += ", " + pending() + " " + std::to_string(s->value.b2);
      // The highest time as next time means that nothing is scheduled any more.
      out += sig::find_next_time() == std_time_high ? " idle" : " BAD next";
      return out;
    });
    EXPECT_EQ(r.text, "1@9223372036854775797 0, none 0 idle") << int(kind) << ": " << r.err;
  }
}

// ---------------------------------------------------------------------------

TEST(ResolutionFailures, Messages) {
  // Each entry holds a description, the code that must fail and the exact text it must print. The
  // earlier calls of an entry must succeed, or another message would appear.
  const FailCase cases[] = {
      {"a composite announced while another is being created",
       +[] {
         // Two elements are announced and one is created, so the first composite is still open
         // when the second is announced.
         __tarn_signal_create_resolution(test_resolver, nullptr, nullptr, 2);
         new_e8();
         __tarn_signal_create_resolution(test_resolver, nullptr, nullptr, 2);
       },
       internal_line("Tarn_Signal_Create_Resolution")},
      {"a resolution function for an element of a composite",
       +[] {
         // While elements are outstanding their resolution comes from the announcement, and a
         // creation may not bring its own.
         __tarn_signal_create_resolution(test_resolver, nullptr, nullptr, 2);
         new_e8(&rti_plain, test_resolver);
       },
       internal_line("create_signal")},
      {"disconnection of an unresolved signal",
       +[] { __tarn_signal_set_disconnect(new_e8(), 0); },
       internal_line("tarn_signal_set_disconnect: not resolved")},
      {"second disconnection time for one signal",
       +[] {
         tarn_signal_ptr b = new_e8(&rti_bus, test_resolver);
         // A time of 0 is accepted and counts as given, so the check cannot simply test for a
         // nonzero time.
         __tarn_signal_set_disconnect(b, 0);
         __tarn_signal_set_disconnect(b, 0);
       },
       error_line("disconnection already specified for signal")},
      {"second disconnection time through another element of the composite",
       +[] {
         tarn_signal_ptr c = composite(2, &rti_bus);
         __tarn_signal_set_disconnect(c, ns);
         // Fails although this element was never given a time, because the time lives in the
         // record it shares with c.
         __tarn_signal_set_disconnect(element(c, 1), ns);
       },
       error_line("disconnection already specified for signal")},
      {"negative disconnection time",
       +[] { __tarn_signal_set_disconnect(new_e8(&rti_bus, test_resolver), -1); },
       error_line("disconnection time is negative")},
      {"second effective source",
       +[] {
         tarn_signal_ptr i = new_e8();
         __tarn_signal_effective_value(i, new_e8());
         __tarn_signal_effective_value(i, new_e8());
       },
       error_line("internal error: already effective value")},
      {"a port source on an unresolved signal that has a driver",
       +[] {
         tarn_signal_ptr s = new_e8();
         // The driver is already the one source an unresolved signal may have, so the port is one
         // too many. The message is preceded by a line for the signal.
         __tarn_process_add_driver(s);
         __tarn_signal_add_source(s, new_e8());
       },
       "for signal: (unknown signal)\n" + error_line("several sources for unresolved signal")},
      {"conversion of another mode",
       +[] {
         tarn_signal_ptr a = new_e8();
         // Both ranges are valid here, so the mode alone causes the failure.
         sig::tarn_signal_conversion(no_conversion, nullptr, a, 1, a, 1, MODE_SIGNAL);
       },
       internal_line("tarn_signal_conversion")},
      {"conversion from a signal not in the table",
       +[] {
         // The end marker is a signal pointer without a place in the table, so no index range can
         // be formed from it.
         __tarn_signal_in_conversion(no_conversion, nullptr, sig::get_signal_end(), 1, new_e8(), 1);
       },
       internal_line("tarn_signal_conversion")},
      {"conversion to a signal not in the table",
       +[] {
         __tarn_signal_out_conversion(no_conversion, nullptr, new_e8(), 1, sig::get_signal_end(), 1);
       },
       internal_line("tarn_signal_conversion")},
      {"conversion whose sources run past the last signal",
       +[] {
         // With two signals in the table, three sources from index 0 would end at 2, past the last
         // index 1.
         tarn_signal_ptr a = new_e8();
         tarn_signal_ptr f = new_e8();
         __tarn_signal_in_conversion(no_conversion, nullptr, a, 3, f, 1);
       },
       internal_line("tarn_signal_conversion")},
      {"conversion whose destinations run past the last signal",
       +[] {
         // Destinations are checked like sources: two from index 1 would end at 2.
         tarn_signal_ptr a = new_e8();
         tarn_signal_ptr f = new_e8();
         __tarn_signal_out_conversion(no_conversion, nullptr, a, 1, f, 2);
       },
       internal_line("tarn_signal_conversion")},
      {"conversion without any destination",
       +[] {
         tarn_signal_ptr a = new_e8();
         __tarn_signal_in_conversion(no_conversion, nullptr, a, 1, a, 0);
       },
       internal_line("tarn_signal_conversion")},
      {"attribute signal of another kind",
       +[] { sig::tarn_create_signal_attribute(MODE_DELAYED, 0); },
       internal_line("tarn_create_signal_attribute")},
      {"a driver's value that failed a range check, met by the resolution",
       +[] {
         tarn_signal_ptr s = new_e8(&rti_plain, test_resolver);
         two_drivers(s);
         sig::order_all_signals();
         // The failed check is stored as a transaction. The error appears only when the update
         // brings it to the resolution.
         __tarn_signal_simple_assign_error(s, "tb.vhd", 3);
         sig::update_signals();
       },
       error_line("range check error")},
      {"a direct transaction met by the resolution",
       +[] {
         tarn_signal_ptr s = new_e8(&rti_plain, test_resolver);
         two_drivers(s);
         // The kind is forced by hand on the driver of process 2 to reach this branch of the
         // resolution.
         s->s.drivers[1].first_transaction->kind = TRANS_DIRECT;
         sig::compute_resolved_signal(s->s.resolution);
       },
       internal_line("compute_resolved_signal: trans_direct")},
      {"an element of a composite disconnected alone",
       +[] {
         tarn_signal_ptr c = composite(2, &rti_bus);
         __tarn_process_add_driver(c);
         __tarn_process_add_driver(element(c, 1));
         sig::order_all_signals();
         sig::init_signals();
         // The only process disconnects element 1 while its driver of element 0 stays connected,
         // so the composite has no consistent state for that driver.
         __tarn_signal_start_assign_null(element(c, 1), 0, 0);
         sig::update_signals();
       },
       error_line("null-transaction required")},
      {"an element of a composite with a driver fewer",
       +[] {
         tarn_signal_ptr c = composite(3);
         // Process 1 drives all three elements, process 2 only elements 0 and 2. Element 1 thus
         // has one driver where the first element has two, which ordering reports before any value
         // is resolved.
         for (int i = 0; i < 3; i++) __tarn_process_add_driver(element(c, i));
         orb::unithread::set_current_process(2, nullptr);
         __tarn_process_add_driver(c);
         __tarn_process_add_driver(element(c, 2));
         sig::order_all_signals();
       },
       error_line("missing drivers for subelement of a resolved signal")},
  };
  check_failures(cases);
}

}  // namespace
