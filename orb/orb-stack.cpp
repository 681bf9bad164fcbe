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

extern "C" void orb_stack_start();

namespace {
struct State {
  size_t page_size = 4096;
  int nesting = 0;
  struct sigaction action;
  struct sigaction previous;
  void* main_context[2] = {nullptr, nullptr};
  alignas(16) char alt_stack[8192];
} st;

constexpr size_t descriptor_size = 2 * sizeof(void*);

size_t round_to_page(size_t n) { return (n + st.page_size - 1) / st.page_size * st.page_size; }

void install_handler() { sigaction(SIGSEGV, &st.action, nullptr); }

// A fatal fault: the handler is left for good, so undo what its entry did
// before the error path leaves through the protected call.
[[noreturn]] void fault_error(const char* message) {
  st.nesting = 0;
  install_handler();
  sigset_t segv;
  sigemptyset(&segv);
  sigaddset(&segv, SIGSEGV);
  sigprocmask(SIG_UNBLOCK, &segv, nullptr);
  orb::errors::error(message);
}

bool is_overflow_trap(void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return uc->uc_mcontext.gregs[REG_TRAPNO] == 4;
#elif defined(__i386__)
  return uc->uc_mcontext.gregs[REG_TRAPNO] == 4;
#else
  (void)uc;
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
    // Let the fault recur with its previous handling.
    sigaction(SIGSEGV, &st.previous, nullptr);
    return;
  }
  auto addr = reinterpret_cast<uintptr_t>(info->si_addr);
  uintptr_t region_end = reinterpret_cast<uintptr_t>(p->stack) + descriptor_size;
  uintptr_t region_start = region_end - static_cast<uintptr_t>(orb::options::stack_max_size);
  if (p->stack == nullptr || addr >= region_end || addr < region_start) {
    if (addr < st.page_size) fault_error("NULL access dereferenced");
    fault_error("invalid memory access (dangling accesses or stack size too small)");
  }
  uintptr_t committed = reinterpret_cast<uintptr_t>(p->stack[1]);
  uintptr_t committed_bottom = region_end - committed;
  uintptr_t low = addr & ~(static_cast<uintptr_t>(st.page_size) - 1);
  if (low != region_start) low -= st.page_size;
  if (low < committed_bottom) {
    void* m = mmap(reinterpret_cast<void*>(low), committed_bottom - low, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (m == MAP_FAILED) fault_error("cannot grow the stack");
    p->stack[1] = reinterpret_cast<void*>(region_end - low);
  }
  install_handler();
  st.nesting--;
}
}  // namespace

extern "C" {

void orb_stack_init() {
  namespace opt = orb::options;
  st.page_size = static_cast<size_t>(getpagesize());
  auto page = static_cast<int32_t>(st.page_size);
  opt::stack_size = static_cast<int32_t>(round_to_page(static_cast<size_t>(opt::stack_size)));
  opt::stack_max_size = static_cast<int32_t>(round_to_page(static_cast<size_t>(opt::stack_max_size)));
  if (opt::stack_size < 2 * page) opt::stack_size = 2 * page;
  if (opt::stack_max_size < opt::stack_size + 2 * page) opt::stack_max_size = opt::stack_size + 2 * page;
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
  sigaction(SIGSEGV, &st.action, &st.previous);
}

// The region is reserved with one more page below it that is never mapped,
// so that a stack overflowing its maximum size always faults instead of
// running into the stack below.
orb_stack_handle orb_stack_allocate() {
  size_t max = static_cast<size_t>(orb::options::stack_max_size);
  size_t size = static_cast<size_t>(orb::options::stack_size);
  size_t reserved = max + st.page_size;
  void* base = mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  char* region_end = static_cast<char*>(base) + reserved;
  void* top = mmap(region_end - size, size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  if (top == MAP_FAILED) {
    munmap(base, reserved);
    return nullptr;
  }
  auto handle = reinterpret_cast<orb_stack_handle>(region_end - descriptor_size);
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
#if defined(__x86_64__)
  // popped in the order r15, r14, r13, r12, rbx, rbp, then the return.
  frame -= 8;  // keeps the frame 16-byte aligned below the descriptor
  frame[0] = nullptr;
  frame[1] = nullptr;
  frame[2] = arg;                            // r13
  frame[3] = reinterpret_cast<void*>(func);  // r12
  frame[4] = nullptr;
  frame[5] = nullptr;
  frame[6] = reinterpret_cast<void*>(orb_stack_start);
  frame[7] = nullptr;
#elif defined(__i386__)
  // popped in the order edi, esi, ebx, ebp, then the return.
  frame -= 8;
  frame[0] = arg;                            // edi
  frame[1] = reinterpret_cast<void*>(func);  // esi
  frame[2] = nullptr;
  frame[3] = nullptr;
  frame[4] = reinterpret_cast<void*>(orb_stack_start);
  frame[5] = nullptr;
  frame[6] = nullptr;
  frame[7] = nullptr;
#endif
  handle[0] = frame;
  return handle;
}

void orb_stack_loop(orb_stack_func func, void* arg) {
  for (;;) func(arg);
}

// Entered from the first frame of a new stack.
__attribute__((visibility("hidden"))) void orb_stack_run(orb_stack_func func, void* arg) {
  orb_stack_loop(func, arg);
}

void orb_stack_new_thread() {
  st.main_context[0] = nullptr;
  st.main_context[1] = nullptr;
  orb_set_main_stack(st.main_context);
}

}  // extern "C"
