// Coroutine stacks of processes with wait statements, and the memory-fault
// handler that grows them on demand.
#pragma once
#include <cstdint>

// The address of the two-word descriptor at the top of a stack region (its
// last byte is the region's last byte): word 0 the saved stack pointer of
// the suspended context, word 1 the committed size in bytes. A context is
// referred to by the address of its word 0; the main-stack context is a
// separate two-word cell of the same shape.
using orb_stack_handle = void**;
using orb_stack_func = void (*)(void* arg);

extern "C" {
void orb_stack_init();
orb_stack_handle orb_stack_allocate();
orb_stack_handle orb_stack_create(orb_stack_func func, void* arg);
[[noreturn]] void orb_stack_loop(orb_stack_func func, void* arg);
// Saves the running context into `from` and resumes `to`; returns when a
// later switch resumes `from`. Written in assembly (orb-stack-x86.S).
void orb_stack_switch(orb_stack_handle to, orb_stack_handle from);
void orb_stack_new_thread();
#if !defined(ORB_SANITIZE)
// Suspends the running process stack into `from` and resumes `to`, a
// context saved by orb_stack_resume: it saves the process's registers but
// restores none of the resumer's. Written in assembly (orb-stack-x86.S).
void orb_stack_yield(orb_stack_handle to, orb_stack_handle from);
#endif
// Called by the fatal path before it may leave the running stack by
// longjmp: lets a sanitizer build follow the jump.
void orb_stack_leave();
// Called where such a longjmp lands: a sanitizer build finishes the switch
// there and forgets the frames the jump left on the stack it landed on.
void orb_stack_landed();
}

// The kernel's switch into a process stack and back, a pair: the resumer
// saves its context into `from` and resumes `to`; the process returns by
// orb_stack_yield into that context. The resumer's registers are declared
// clobbered instead of being saved and restored by the switch, so that the
// compiler keeps only what it needs across the process's run. The pushes
// below the resumer's stack pointer need no red zone there: the resumers
// call the processes, so they are never leaf functions. The sanitizer
// build pairs its announcing switch instead.
#if defined(ORB_SANITIZE)
inline void orb_stack_resume(orb_stack_handle to, orb_stack_handle from) {
  orb_stack_switch(to, from);
}
inline void orb_stack_yield(orb_stack_handle to, orb_stack_handle from) {
  orb_stack_switch(to, from);
}
#elif defined(__x86_64__)
inline void orb_stack_resume(orb_stack_handle to, orb_stack_handle from) {
  // rbp is saved here, as a frame pointer may not be named clobbered.
  asm volatile("pushq %%rbp\n\tcall orb_stack_resume_raw\n\tpopq %%rbp"
               : "+D"(to), "+S"(from)
               :
               : "rax", "rbx", "rcx", "rdx", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15",
                 "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
                 "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "memory", "cc");
}
#elif defined(__i386__)
// The vector registers exist for the compiler only where it may use SSE.
#if defined(__SSE__)
#define ORB_VECTOR_CLOBBERS "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",
#else
#define ORB_VECTOR_CLOBBERS
#endif
inline void orb_stack_resume(orb_stack_handle to, orb_stack_handle from) {
  asm volatile("pushl %%ebp\n\tcall orb_stack_resume_raw\n\tpopl %%ebp"
               : "+a"(to), "+d"(from)
               :
               : "ebx", "ecx", "esi", "edi", ORB_VECTOR_CLOBBERS "memory", "cc");
}
#undef ORB_VECTOR_CLOBBERS
#else
#error "no stack switch for this processor"
#endif
