#include "orb-stack.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "orb-errors.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"
#include "orb-unithread.hpp"

#if defined(ORB_SANITIZE)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" void orb_stack_start();

namespace {
struct State {
  uintptr_t page_size = 4096;
  int nesting = 0;  // entries into the fault handler not yet left
  bool installed = false;
  struct sigaction action;
  struct sigaction previous;
  void* main_context[2] = {nullptr, nullptr};
  alignas(16) char alt_stack[8192];
} st;

constexpr uintptr_t descriptor_size = 2 * sizeof(void*);

void install_handler() { sigaction(SIGSEGV, &st.action, nullptr); }

// A fatal fault: the error path leaves the handler for good (through the
// protected call, or by ending the program), so undo what its entry did.
[[noreturn]] void fault_error(const char* message) {
  st.nesting = 0;
  install_handler();
  sigset_t segv;
  sigemptyset(&segv);
  sigaddset(&segv, SIGSEGV);
  sigprocmask(SIG_UNBLOCK, &segv, nullptr);
  orb::errors::error(message);
}

// The arithmetic-overflow trap (INTO, trap 4) reaches us as SIGSEGV on x86.
bool is_overflow_trap(const void* context) {
#if defined(__x86_64__) || defined(__i386__)
  return static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_TRAPNO] == 4;
#else
  (void)context;
  return false;
#endif
}

void orb_sigsegv_handler(int, siginfo_t* info, void* context) {
  st.nesting++;
  if (context != nullptr && is_overflow_trap(context)) {
    st.nesting = 0;
    install_handler();
    orb_overflow_error();
  }
  process_type* p = orb::unithread::get_current_process();
  if (info == nullptr || p == nullptr || st.nesting > 1) {
    // Not ours to handle: the fault recurs with its previous handling.
    sigaction(SIGSEGV, &st.previous, nullptr);
    return;
  }
  const auto addr = reinterpret_cast<uintptr_t>(info->si_addr);
  // A sensitized process has no stack: every fault while it runs is an
  // access outside any stack region.
  // The region's last byte rather than one past it, which would not exist
  // for a region at the top of the address space.
  const uintptr_t region_last = reinterpret_cast<uintptr_t>(p->stack) + (descriptor_size - 1);
  const uintptr_t region_start =
      region_last - (static_cast<uintptr_t>(orb::options::stack_max_size) - 1);
  if (p->stack == nullptr || addr > region_last || addr < region_start) {
    if (addr < st.page_size) fault_error("NULL access dereferenced");
    fault_error("invalid memory access (dangling accesses or stack size too small)");
  }
  const uintptr_t committed_bottom =
      region_last - (reinterpret_cast<uintptr_t>(p->stack[1]) - 1);
  // A fault in the committed part is not a growth request; retrying it
  // would fault for ever.
  if (addr >= committed_bottom)
    fault_error("invalid memory access (dangling accesses or stack size too small)");
  // The faulting page and the one under it, unless it is the lowest page.
  uintptr_t low = addr & ~(st.page_size - 1);
  if (low != region_start) low -= st.page_size;
  void* m = mmap(reinterpret_cast<void*>(low), committed_bottom - low, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  if (m == MAP_FAILED) fault_error("cannot grow the stack");
  p->stack[1] = reinterpret_cast<void*>(region_last - low + 1);
  install_handler();  // the restart-once flag removed it
  st.nesting--;
}

// Rounds up to a page multiple that still fits the 32-bit option.
int64_t round_to_page(int64_t n) {
  const auto page = static_cast<int64_t>(st.page_size);
  int64_t r = (n + page - 1) / page * page;
  const int64_t limit = INT32_MAX / page * page;
  return r > limit ? limit : r;
}
}  // namespace

extern "C" {

void orb_stack_init() {
  namespace opt = orb::options;
  st.page_size = static_cast<uintptr_t>(getpagesize());
  const auto page = static_cast<int64_t>(st.page_size);
  int64_t size = round_to_page(opt::stack_size);
  int64_t max = round_to_page(opt::stack_max_size);
  if (size < 2 * page) size = 2 * page;
  if (max < size + 2 * page) max = size + 2 * page;
  if (max > INT32_MAX) {  // only when stack_size is at the very limit
    max = round_to_page(INT32_MAX);
    size = max - 2 * page;
  }
  opt::stack_size = static_cast<int32_t>(size);
  opt::stack_max_size = static_cast<int32_t>(max);
  orb_stack_new_thread();

  stack_t alt{};
  alt.ss_sp = st.alt_stack;
  alt.ss_size = sizeof st.alt_stack;
  alt.ss_flags = 0;
  sigaltstack(&alt, nullptr);
  std::memset(&st.action, 0, sizeof st.action);
  st.action.sa_sigaction = orb_sigsegv_handler;
  st.action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&st.action.sa_mask);
  // A second initialisation must not record our own handler as the previous
  // one: a fault that is not ours would then never end.
  sigaction(SIGSEGV, &st.action, st.installed ? nullptr : &st.previous);
  st.installed = true;
}

// The region is reserved with one more page below it that is never
// committed, so that a stack running past its maximum size always faults
// there instead of writing into the region below (another process's stack
// and its descriptor).
orb_stack_handle orb_stack_allocate() {
  const auto max = static_cast<size_t>(orb::options::stack_max_size);
  const auto size = static_cast<size_t>(orb::options::stack_size);
  // Addresses as unsigned integers: a region may end at the very top of the
  // address space, where a pointer one past it would not exist.
  const uintptr_t reserved = max + st.page_size;
  if (reserved < max) return nullptr;
  void* base = mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  const uintptr_t region_last = reinterpret_cast<uintptr_t>(base) + (reserved - 1);
  void* top = mmap(reinterpret_cast<void*>(region_last - (size - 1)), size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  if (top == MAP_FAILED) {
    munmap(base, reserved);
    return nullptr;
  }
  auto handle = reinterpret_cast<orb_stack_handle>(region_last - (descriptor_size - 1));
  handle[0] = handle;
  handle[1] = reinterpret_cast<void*>(size);
  return handle;
}

// The initial frame is what orb_stack_switch pops: the callee-saved
// registers, then the return address orb_stack_start, which finds the
// function and the argument in two of those registers.
orb_stack_handle orb_stack_create(orb_stack_func func, void* arg) {
  orb_stack_handle handle = orb_stack_allocate();
  if (handle == nullptr) return nullptr;
  auto** frame = reinterpret_cast<void**>(handle);
  frame -= 8;  // 16-byte aligned below the descriptor
  for (int i = 0; i < 8; i++) frame[i] = nullptr;
#if defined(__x86_64__)
  // popped in the order r15, r14, r13, r12, rbx, rbp, then the return.
  frame[2] = arg;                            // r13
  frame[3] = reinterpret_cast<void*>(func);  // r12
  frame[6] = reinterpret_cast<void*>(orb_stack_start);
#elif defined(__i386__)
  // popped in the order edi, esi, ebx, ebp, then the return.
  frame[0] = arg;                            // edi
  frame[1] = reinterpret_cast<void*>(func);  // esi
  frame[4] = reinterpret_cast<void*>(orb_stack_start);
#else
#error "no initial frame for this processor"
#endif
  handle[0] = frame;
  return handle;
}

// A process body that returns is started again: a VHDL process loops.
void orb_stack_loop(orb_stack_func func, void* arg) {
  for (;;) func(arg);
}

#if defined(ORB_SANITIZE)
// AddressSanitizer must know which stack it runs on (for the no-return
// calls such as longjmp and exit, and for its reports), so every switch
// announces its destination. A context is resumed either from a plain
// context (the main stack, or a cell of a test) or by the stack it resumed:
// a process stack returns to whoever resumed it.
namespace {
struct fiber_state {
  bool on_stack = false;  // running on a stack made by orb_stack_create
  bool leaving = false;   // a fatal error left a stack by longjmp
  const void* resumer_bottom = nullptr;
  size_t resumer_size = 0;
} fb;

// A fatal error in a process leaves its stack for the resumer's (the
// protected call) or ends the program there; which one is known only by
// where the longjmp lands, so the switch is finished at the next switch.
void leave_for_resumer() {
  if (!fb.on_stack || fb.leaving) return;
  fb.leaving = true;
  __sanitizer_start_switch_fiber(nullptr, fb.resumer_bottom, fb.resumer_size);
}

void arrived(bool on_stack, const void* from_bottom, size_t from_size) {
  fb.on_stack = on_stack;
  if (on_stack) {
    fb.resumer_bottom = from_bottom;
    fb.resumer_size = from_size;
  }
}
}  // namespace

extern "C" void orb_stack_switch_raw(orb_stack_handle to, orb_stack_handle from);

void orb_stack_switch(orb_stack_handle to, orb_stack_handle from) {
  if (fb.leaving) {
    fb.leaving = false;
    __sanitizer_finish_switch_fiber(nullptr, nullptr, nullptr);
    const char here = 0;
    const auto sp = reinterpret_cast<uintptr_t>(&here);
    const auto bottom = reinterpret_cast<uintptr_t>(fb.resumer_bottom);
    fb.on_stack = !(sp >= bottom && sp - bottom < fb.resumer_size);
  }
  const bool from_stack = fb.on_stack;
  const void* bottom = fb.resumer_bottom;
  size_t size = fb.resumer_size;
  if (!from_stack) {
    const uintptr_t last = reinterpret_cast<uintptr_t>(to) + (descriptor_size - 1);
    size = static_cast<size_t>(orb::options::stack_max_size);
    bottom = reinterpret_cast<const void*>(last - (size - 1));
  }
  void* fake_stack = nullptr;
  __sanitizer_start_switch_fiber(&fake_stack, bottom, size);
  orb_stack_switch_raw(to, from);
  const void* from_bottom = nullptr;
  size_t from_size = 0;
  __sanitizer_finish_switch_fiber(fake_stack, &from_bottom, &from_size);
  arrived(from_stack, from_bottom, from_size);
}
#else
namespace {
void leave_for_resumer() {}
}  // namespace
#endif

void orb_stack_leave() { leave_for_resumer(); }

// Entered from the first frame of a new stack.
__attribute__((visibility("hidden"))) void orb_stack_run(orb_stack_func func, void* arg) {
#if defined(ORB_SANITIZE)
  const void* from_bottom = nullptr;
  size_t from_size = 0;
  __sanitizer_finish_switch_fiber(nullptr, &from_bottom, &from_size);
  arrived(true, from_bottom, from_size);
#endif
  orb_stack_loop(func, arg);
}

void orb_stack_new_thread() {
  st.main_context[0] = nullptr;
  st.main_context[1] = nullptr;
  orb_set_main_stack(st.main_context);
}

}  // extern "C"
