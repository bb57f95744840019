/* A DOS program image: one 64 KB segment, loaded at 100h after the PSP, holding the code, the
   read-only data, the data, the zeroed data and the stack, in that order. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_SIZE = 0x2000;

SECTIONS
{
    . = 0x100;
    .text : { KEEP(*(.text.start)) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    /* Kept from garbage collection, so that the check below sees any there are. */
    .init_array : { KEEP(*(.init_array .init_array.* .ctors .ctors.*)) }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    . = ALIGN(16);
    . = . + STACK_SIZE;
    __stack_top = .;
    __image_paragraphs = (__stack_top + 15) / 16;
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors*) }
}

ASSERT(__stack_top <= 0xFFF0, "the program and its stack do not fit in one 64 KB segment")
ASSERT(SIZEOF(.init_array) == 0, "static constructors: a DOS image runs none")
