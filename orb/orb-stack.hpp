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
// Called by the fatal path before it may leave the running stack by
// longjmp: lets a sanitizer build follow the jump.
void orb_stack_leave();
}
