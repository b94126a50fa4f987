/*
 * Keeps which special vehicle classes are allowed, as a 32-bit mask with one bit per class, and
 * turns it into names and filter text through the game database. The mask lives in a player file
 * option; each read or write picks one of two options anew, so a change of settings type in
 * between switches masks. Narrowing the choice to one class rewrites that same option.
 */
#include "app/player/VehicleClasses.h"

#include "app/core/DataNumber.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "engine/util/StringUtil.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <cstdlib>
#include <string>

namespace qorv
{

VehicleClasses gVehPreFilter;
GAME_GLOBAL(gVehPreFilter);

namespace
{

uint32_t Bit(int32_t n)
{
    // The remainder keeps the shift below 32, where it is defined, so classes 32 apart share a
    // bit: 3 and 35 both give 8.
    return 1u << (static_cast<uint32_t>(n) % 32u);
}

const char* ClassNameIn(const char* nodeName, int32_t n)
{
    const DataNode* classes = gGameDatabase.Find(nodeName);
    if (classes == nullptr || n < 0)
        return nullptr;
    const int32_t count = classes->CountChildren();
    // An index past the end is wrapped once: with 5 classes, 6 gives child 1, but 10 gives null.
    if (n >= count)
        n -= count;
    const DataNode* child = n < count ? classes->GetChild(n) : nullptr;
    return child != nullptr ? child->GetValue() : nullptr;
}

} // namespace

PFDataIndex& VehicleClasses::ActiveOption()
{
    if (gPlrFile.GAMEOPT_settings_type.Get() == SETTING_MULTIPLAYER || gNetComm.IsDedicated())
        return gPlrFile.MULTI_car_filter_index;
    return gPlrFile.GAMEOPT_class_filter_index;
}

void VehicleClasses::StoreMask(uint32_t mask)
{
    ActiveOption().Set(mask);
}

int32_t VehicleClasses::NumClasses() const
{
    const DataNode* classes = gGameDatabase.Find("SpecialClasses");
    return classes != nullptr ? classes->CountChildren() : 0;
}

const char* VehicleClasses::GetClassName(int32_t n) const
{
    return ClassNameIn("SpecialClasses", n);
}

const char* VehicleClasses::GetClassShortName(int32_t n) const
{
    return ClassNameIn("SpecialClassesShort", n);
}

bool VehicleClasses::IsClassAllowed(int32_t n) const
{
    return (ActiveOption().Get() & Bit(n)) != 0;
}

uint32_t VehicleClasses::SetClassAllowed(int32_t n, bool allowed)
{
    const uint32_t mask = allowed ? ActiveOption().Get() | Bit(n) : ActiveOption().Get() & ~Bit(n);
    // Disallowing the last class is refused: 0 is returned and the option keeps its mask. From
    // mask 6, removing class 1 stores 4; removing class 2 then changes nothing.
    if (mask == 0)
        return 0;
    StoreMask(mask);
    return mask;
}

uint32_t VehicleClasses::GetMask() const
{
    return static_cast<uint32_t>(ActiveOption().Get());
}

uint32_t VehicleClasses::ApplyDefaultClass()
{
    const char* value = gGameDatabase.GetValue("DefaultClassIndex");
    // The value is a whole mask, not a class number: 5 allows classes 0 and 2.
    const uint32_t mask =
        value != nullptr ? static_cast<uint32_t>(ReadDataInteger("DefaultClassIndex", value).value) : 0u;
    if (mask != 0)
        StoreMask(mask);
    return mask;
}

bool VehicleClasses::BuildFilterText(char* out, size_t size) const
{
    if (out == nullptr || size == 0)
        return false;
    out[0] = '\0';
    const DataNode* classes = gGameDatabase.Find("SpecialClasses");
    if (classes == nullptr)
    {
        const char* filter = gGameDatabase.GetValue("Game Filter");
        SafeStrCopy(out, filter != nullptr ? filter : "", size - 1);
        return false;
    }
    std::string text;
    for (int32_t n = 0; n < NumClasses(); ++n)
    {
        // Each term brings its own " OR: ", the first included, and uses the child's name where
        // GetClassName returns its value.
        if (IsClassAllowed(n))
            text += std::string(" OR: ") + classes->GetChild(n)->GetName();
    }
    SafeStrCopy(out, text.c_str(), size - 1);
    return true;
}

int32_t VehicleClasses::SelectFirstAllowedClass()
{
    // The game database's special classes are its data: a count other than the game's, or a
    // mask that allows none, is said once and the selection goes on as it can.
    if (gVehPreFilter.NumClasses() != qorv::WC_NumClasses)
        SayDataErrorOnce("The game database's \"SpecialClasses\" holds " + std::to_string(gVehPreFilter.NumClasses()) +
                         " classes, not " + std::to_string(qorv::WC_NumClasses) +
                         " (\"gVehPreFilter.NumClasses() == qorv::WC_NumClasses\")");
    const int32_t count = NumClasses();
    int32_t selectedClass = -1;
    for (int32_t n = 0; n < count && n < 32 && selectedClass == -1; ++n)
    {
        if (IsClassAllowed(n))
            selectedClass = n;
    }
    if (selectedClass == -1)
    {
        SayDataErrorOnce("No special vehicle class is allowed: none is selected (\"selectedClass != -1\")");
        return -1;
    }
    uint32_t mask = ActiveOption().Get();
    // Bits above the class count survive. With 4 classes and mask 54, class 1 is selected, the
    // clearing leaves 48 and 50 is stored.
    for (int32_t n = 0; n < count && n < 32; ++n)
        mask &= ~Bit(n);
    StoreMask(mask | Bit(selectedClass));
    return selectedClass;
}

} // namespace qorv
