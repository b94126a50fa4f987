/*
 * Reads and rewrites the precision bits of the x87 control word through inline assembly; where the
 * build does its math in SSE, the same three functions touch no state.
 */
#include "engine/util/FPUPrecision.h"

#if (defined(__i386__) && !defined(__SSE2_MATH__))
#define CHICANE_X87_MATH 1
#endif

#ifdef CHICANE_X87_MATH

namespace
{

uint16_t ReadControlWord()
{
    uint16_t word = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

void WriteControlWord(uint16_t word)
{
    __asm__ __volatile__("fldcw %0" : : "m"(word));
}

} // namespace

uint16_t GetFPUPrecision()
{
    return ReadControlWord() & kFPUPrecisionMask;
}

uint16_t SetFPUPrecision(uint16_t bits)
{
    const uint16_t word = ReadControlWord();
    const uint16_t previous = word & kFPUPrecisionMask;
    // The rounding and exception bits are carried over: 0x037F with bits 0x200 becomes 0x027F. The
    // reload is skipped when the field already matches.
    if (previous != (bits & kFPUPrecisionMask))
        WriteControlWord(static_cast<uint16_t>((word & ~kFPUPrecisionMask) | (bits & kFPUPrecisionMask)));
    return previous;
}

void RestoreFPUPrecision(uint16_t bits)
{
    const uint16_t word = ReadControlWord();
    WriteControlWord(static_cast<uint16_t>((word & ~kFPUPrecisionMask) | (bits & kFPUPrecisionMask)));
}

#else

// Doubles are already evaluated as doubles; the bits returned restore "no change".
uint16_t GetFPUPrecision()
{
    return kFPUPrecisionDouble;
}

// Reports double whatever is asked, so a caller's save and restore pair works unchanged.
uint16_t SetFPUPrecision(uint16_t)
{
    return kFPUPrecisionDouble;
}

void RestoreFPUPrecision(uint16_t)
{
}

#endif
