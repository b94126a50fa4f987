// The special vehicle classes of the game database ("SpecialClasses": class word = display
// name, "SpecialClassesShort": short names, in the same order) and the player's class mask,
// which says which of them may be driven. The mask is a profile option: "Class Filter Index"
// of the game options, or in multiplayer and on a dedicated server "Car Filter Index"; bit n
// (n modulo 32) allows class n. The mask becomes a filter text for the filtered vehicle list.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

class PFDataIndex;

// The number of special classes the game expects.
constexpr int32_t WC_NumClasses = 3;

class VehicleClasses
{
public:
    // Children of "SpecialClasses"; 0 when it is absent.
    int32_t NumClasses() const;
    // The display name of class n (an n at or past the count is reduced by the count once);
    // null when there is none.
    const char* GetClassName(int32_t n) const;
    const char* GetClassShortName(int32_t n) const;

    bool IsClassAllowed(int32_t n) const;
    // The mask with bit n set or cleared. A mask without any bit is refused: nothing is
    // stored and the result is 0. Otherwise the mask is stored within the option's limits and
    // returned as it was before that limit.
    uint32_t SetClassAllowed(int32_t n, bool allowed);
    // The active mask as stored, and a mask stored back as it was (a refused change undone).
    uint32_t GetMask() const;
    void RestoreMask(uint32_t mask) { StoreMask(mask); }
    // "DefaultClassIndex" — a mask, not an index — becomes the active mask when it is not 0;
    // returns it.
    uint32_t ApplyDefaultClass();
    // " OR: <class word>" for each allowed special class, at most size - 1 characters; true.
    // Without "SpecialClasses" the text is "Game Filter" (or empty) and the result false.
    bool BuildFilterText(char* out, size_t size) const;
    // Makes the lowest allowed special class the only allowed one and returns it; -1, leaving
    // the mask, when none is allowed. Bits above the special classes stay.
    int32_t SelectFirstAllowedClass();

private:
    // The option holding the active mask.
    static PFDataIndex& ActiveOption();
    static void StoreMask(uint32_t mask);
};

extern VehicleClasses gVehPreFilter;

} // namespace qorv
