/* Coroutine switch: saves the callee-saved registers and the stack pointer
   of the running context into *from and resumes the context saved in *to.
   A new stack starts in orb_stack_start, which calls orb_stack_loop with the
   function and argument left in its initial frame (through the local
   orb_stack_run, so that the call needs no relocation in the text). */

/* The kernel's own switches come in pairs: orb_stack_resume_raw, called
   from an asm statement that declares every register clobbered, keeps only
   the stack pointer of the resumer, and orb_stack_yield, an ordinary call
   from a process, saves the process's registers and returns into the
   resumer's asm statement without restoring any. Both leave by an
   indirect jump to the return address rather than by a return: a return
   to another stack's caller is always mispredicted by the processor's
   return stack, while each jump has a target (or a few) of its own to
   predict. They are not assembled for the sanitizer build, whose switches
   all go through the announcing wrapper.

   In the sanitizer build a C++ wrapper of that name announces each switch
   to AddressSanitizer and calls this routine. */
#if defined(ORB_SANITIZE)
#define orb_stack_switch orb_stack_switch_raw
#endif

#if defined(__x86_64__)
        .text
        .globl  orb_stack_switch
        .type   orb_stack_switch, @function
orb_stack_switch:               /* rdi = to, rsi = from */
        pushq   %rbp
        pushq   %rbx
        pushq   %r12
        pushq   %r13
        pushq   %r14
        pushq   %r15
        movq    %rsp, (%rsi)
        movq    (%rdi), %rsp
        popq    %r15
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %rbx
        popq    %rbp
        ret
        .size   orb_stack_switch, .-orb_stack_switch

#if !defined(ORB_SANITIZE)
        .globl  orb_stack_resume_raw
        .type   orb_stack_resume_raw, @function
orb_stack_resume_raw:           /* rdi = to, rsi = from */
        movq    %rsp, (%rsi)
        movq    (%rdi), %rsp
        popq    %r15
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %rbx
        popq    %rbp
        popq    %rcx
        jmp     *%rcx
        .size   orb_stack_resume_raw, .-orb_stack_resume_raw

        .globl  orb_stack_yield
        .type   orb_stack_yield, @function
orb_stack_yield:                /* rdi = to, rsi = from */
        pushq   %rbp
        pushq   %rbx
        pushq   %r12
        pushq   %r13
        pushq   %r14
        pushq   %r15
        movq    %rsp, (%rsi)
        movq    (%rdi), %rsp
        popq    %rcx
        jmp     *%rcx
        .size   orb_stack_yield, .-orb_stack_yield
#endif

        .globl  orb_stack_start
        .type   orb_stack_start, @function
orb_stack_start:                /* r12 = func, r13 = arg */
        movq    %r12, %rdi
        movq    %r13, %rsi
        andq    $-16, %rsp
        call    orb_stack_run
        ud2
        .size   orb_stack_start, .-orb_stack_start

#elif defined(__i386__)
        .text
        .globl  orb_stack_switch
        .type   orb_stack_switch, @function
orb_stack_switch:               /* 4(%esp) = to, 8(%esp) = from */
        movl    4(%esp), %eax
        movl    8(%esp), %edx
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    %esp, (%edx)
        movl    (%eax), %esp
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret
        .size   orb_stack_switch, .-orb_stack_switch

#if !defined(ORB_SANITIZE)
        .globl  orb_stack_resume_raw
        .type   orb_stack_resume_raw, @function
orb_stack_resume_raw:           /* eax = to, edx = from */
        movl    %esp, (%edx)
        movl    (%eax), %esp
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        popl    %ecx
        jmp     *%ecx
        .size   orb_stack_resume_raw, .-orb_stack_resume_raw

        .globl  orb_stack_yield
        .type   orb_stack_yield, @function
orb_stack_yield:                /* 4(%esp) = to, 8(%esp) = from */
        movl    4(%esp), %eax
        movl    8(%esp), %edx
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    %esp, (%edx)
        movl    (%eax), %esp
        popl    %ecx
        jmp     *%ecx
        .size   orb_stack_yield, .-orb_stack_yield
#endif

        .globl  orb_stack_start
        .type   orb_stack_start, @function
orb_stack_start:                /* esi = func, edi = arg */
        andl    $-16, %esp
        subl    $8, %esp
        pushl   %edi
        pushl   %esi
        call    orb_stack_run
        ud2
        .size   orb_stack_start, .-orb_stack_start
#else
#error "no stack switch for this processor"
#endif

        .section .note.GNU-stack,"",@progbits
