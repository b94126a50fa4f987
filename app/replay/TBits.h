// A fixed set of one bit per slot ID (0..104), in 14 bytes: bit n in byte n / 8 at bit n % 8.
// The chunks of a recording keep which owners they hold an event of, and which the thinning
// has passed over. Owners beyond the slots (255 for no slot, or a peer's or a damaged file's
// other values) have no bit: callers test IsSlot first.
#pragma once

#include "app/slots/SlotLimits.h"
#include "framework/DialogAssert.h"

#include <cstdint>
#include <cstring>

namespace qorv
{

class TBits
{
public:
    static constexpr int32_t kBits = kSlotCount;

    static bool IsSlot(int32_t n) { return n >= 0 && n < kBits; }

    bool Test(int32_t n) const
    {
        // clang-format off
        DIALOG_ASSERT(( IsSlot(n) ) && "requested bit out of range");
        // clang-format on
        return IsSlot(n) && (mBytes[n / 8] & (1u << (n % 8))) != 0;
    }
    void Set(int32_t n, bool on)
    {
        // clang-format off
        DIALOG_ASSERT(( IsSlot(n) ) && "requested bit out of range");
        // clang-format on
        if (!IsSlot(n))
            return;
        const uint8_t bit = static_cast<uint8_t>(1u << (n % 8));
        mBytes[n / 8] = static_cast<uint8_t>(on ? mBytes[n / 8] | bit : mBytes[n / 8] & ~bit);
    }
    void Clear() { std::memset(mBytes, 0, sizeof mBytes); }

private:
    uint8_t mBytes[(kBits + 7) / 8] = {};
};

} // namespace qorv
