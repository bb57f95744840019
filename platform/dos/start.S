# The start of a DOS program image loaded at 100h with CS = DS = ES = SS = its PSP, and the
# interrupt stubs that must be real-mode handlers. The code is 16-bit code that calls and
# returns with 32-bit frames (.code16gcc), as the compiler's -m16 output does.
        .code16gcc
        .section .text.start, "ax"
        .globl _start
_start:
        cli
        movl    $__stack_top, %esp      # ESP takes part in addresses: its upper half must be 0
        xorl    %ebp, %ebp
        sti
        cld
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        fninit
        # Give DOS back everything past the stack, so that function 48h can hand out the rest.
        movw    $__image_paragraphs, %bx
        movb    $0x4A, %ah
        int     $0x21
        pushl   $dos_argv
        pushl   $1
        calll   main
        pushl   %eax
        calll   _Z8crt_exiti            # crt_exit(int)

# Vector 1Ch: count the tick for the main line and go on to the handler this one replaced.
        .text
        .globl dos_tick_stub
dos_tick_stub:
        incw    %cs:dos_ticks_counted
        ljmpw   *%cs:dos_old_tick_vector

# Vector 23h: note the request; the main line answers it at its next service call.
        .globl dos_break_stub
dos_break_stub:
        movb    $1, %cs:dos_break_requested
        iretw

        .data
        .globl dos_old_tick_vector, dos_ticks_counted, dos_break_requested
        .balign 4
dos_old_tick_vector:
        .word   0, 0
dos_ticks_counted:
        .word   0
dos_break_requested:
        .byte   0
        .balign 4
dos_argv:
        .long   dos_program_name, 0
dos_program_name:
        .asciz  "ZANTOR"
        .section .note.GNU-stack, "", @progbits
