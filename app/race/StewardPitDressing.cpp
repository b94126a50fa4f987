// The garages' scene dressing: doors, tents and crews shown by which pits the cars use.
#include "app/race/Steward.h"

#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"

#include <cstdio>

namespace qorv
{

namespace
{

zelkInstance* FindPitPiece(zelkScene* scene, const char* format, int32_t pit)
{
    if (scene == nullptr)
        return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, format, pit);
    return scene->FindInstance(name, nullptr);
}

void ShowPitPiece(zelkInstance* piece, bool shown)
{
    if (piece == nullptr)
        return;
    if (shown)
        piece->Show();
    else
        piece->Hide();
}

} // namespace

void Steward::LoadPitDressing(zelkScene* scene)
{
    for (int32_t j = 0; j < kMaxPits; ++j)
    {
        mPitDoors[j] = FindPitPiece(scene, "PDOOR%02d", j);
        mPitTents[j] = FindPitPiece(scene, "PTENT%02d", j);
        mPitCrews[j] = FindPitPiece(scene, "PCREW%02d", j);
    }
}

void Steward::UpdatePitDressing()
{
    bool occupied[kMaxPits] = {};
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const int32_t pit = gDynMan.PSlot(index)->mGarageIndex;
        if (pit >= 0 && pit < kMaxPits)
            occupied[pit] = true;
    }
    for (int32_t j = 0; j < kMaxPits; ++j)
    {
        ShowPitPiece(mPitCrews[j], false);
        ShowPitPiece(mPitDoors[j], !occupied[j]);
        ShowPitPiece(mPitTents[j], occupied[j]);
    }
}

void Steward::ReassignGarages()
{
    const int32_t count = gDynMan.NumVehicles();
    bool wasInGarage[kMaxRaceVehicles] = {};
    for (int32_t index = 0; index < count && index < kMaxRaceVehicles; ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        if (slot.mVehicle.GetControl() == CONTROL_NONE)
            continue;
        wasInGarage[index] = slot.mVehicle.IsInGarage();
        slot.UnsetGarage();
    }
    for (int32_t index = 0; index < count && index < kMaxRaceVehicles; ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        if (slot.mVehicle.GetControl() == CONTROL_NONE)
            continue;
        slot.AssignGarageLocation();
        Vector3 pos;
        Vector3 ori;
        GetGaragePosition(slot, pos, ori);
        if (wasInGarage[index])
            slot.mVehicle.PlaceAt(pos, ori);
    }
    UpdatePitDressing();
}

void Steward::ShowPitCrew(int32_t j)
{
    if (j >= 0 && j < kMaxPits)
        ShowPitPiece(mPitCrews[j], true);
}

void Steward::HidePitCrew(int32_t j)
{
    if (j >= 0 && j < kMaxPits)
        ShowPitPiece(mPitCrews[j], false);
}

} // namespace qorv
