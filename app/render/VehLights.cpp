/*
 * Looks up the headlight, brake light and rain light materials of a car part and shows them on or
 * off through a texture frame. Init has to run first, since it stores the part and the materials
 * that Switch reads. FindMaterial renames a shared material for its slot when it finds one, so
 * later lookups for that slot depend on the new name.
 */
#include "app/render/VehLights.h"

#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/render/VehGraphics.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <cctype>

namespace qorv
{

namespace
{

void UpperCase(char* text)
{
    for (; *text != '\0'; ++text)
        *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

} // namespace

void VehLights::Init(const Slot* slot, const VehPart* body, int32_t index)
{
    DIALOG_ASSERT(slot);
    DIALOG_ASSERT(body);
    mPart = body;
    mIndex = index;
    // Cleared before the early return, so an Init that stops there leaves no material of an
    // earlier part for Switch to use.
    mHeadlight = mBrakeLight = mRainLight = nullptr;
    if (slot == nullptr || body == nullptr || body->ins == nullptr)
        return;
    switch (index)
    {
    case 2:
    case 3:
        mBrakeLight = FindMaterial(slot, "BRAKELIGHT");
        mRainLight = FindMaterial(slot, "RAINLIGHT");
        [[fallthrough]];
    case 0:
    case 1:
    case 4:
        mHeadlight = FindMaterial(slot, "HEADLIGHT");
        break;
    default:
        DIALOG_ASSERT(!"Illegal case, should not be here!");
        break;
    }
}

zelkMaterial* VehLights::FindMaterial(const Slot* slot, const char* light)
{
    if (slot == nullptr || slot->mVehicleIndex < 0 || slot->mVehicleIndex >= gVehMan.NumVehicles())
        return nullptr;
    const VehData* vehicle = gVehMan.GetVehicle(slot->mVehicleIndex);
    if (vehicle == nullptr)
        return nullptr;
    char shared[160];
    char own[168];
    FormatOut(shared, sizeof shared, "%s_%s_%s", light, vehicle->mManufacturer, vehicle->mNumber);
    UpperCase(shared);
    FormatOut(own, sizeof own, "%s_%03d", shared, slot->mSlotID);
    UpperCase(own);
    // With light "HEADLIGHT", make "Abc", number "12" and slot 7, HEADLIGHT_ABC_12 is renamed
    // HEADLIGHT_ABC_12_007. Once the shared name is gone, a repeated lookup for the slot falls
    // through to its own name below.
    if (zelkMaterial* material = gMaterialLibrary.FindMaterial(shared, nullptr, false))
    {
        material->SetName(own);
        return material;
    }
    return gMaterialLibrary.FindMaterial(own, nullptr, false);
}

void VehLights::Switch(bool on, int32_t which) const
{
    const zelkMaterial* material = which == kHeadlight ? mHeadlight : (which == kBrakeLight ? mBrakeLight : mRainLight);
    // Parts 0, 1 and 4 hold no brake or rain light, so switching those ends here.
    if (material == nullptr || mPart == nullptr || mPart->ins == nullptr)
        return;
    const int32_t frame = mPart->attached != 0 && on ? 1 : 0;
    mPart->ins->SetTextureFrame(frame, material);
}

} // namespace qorv
