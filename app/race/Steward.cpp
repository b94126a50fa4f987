#include "app/race/Steward.h"
#include "app/race/PitSounds.h"

#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/shell/SimClock.h"
#include "app/shell/Trace.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

#include <cmath>

namespace qorv
{

Steward gSteward;
PitSounds gPitSounds;

void Steward::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Steward::Setup()");
}

void Steward::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Steward::Init()");
}

void Steward::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Steward::Restart()");
    gPlrFile.mCareer.Restart();
}

void Steward::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Steward::Post()");
}

void Steward::Update()
{
}

void Steward::WriteRaceResults(int32_t, bool, bool)
{
    // The results file is written here once race control exists.
}

void Steward::ReleaseObjectList()
{
    // The pre-start scene objects come with race control; until then there is no list.
}

void Steward::GetGridPosition(const Slot& slot, Vector3& pos, Vector3& ori) const
{
    const int32_t gridIndex =
        slot.mSlotID >= kMaxRaceVehicles ? kMaxRaceVehicles : slot.mScore.mStartPlace - 1;
    gAIDatabase.GetGridPosition(gridIndex, pos, ori);
}

void Steward::GetPitPosition(const Slot&, Vector3& pos, Vector3& ori) const
{
    pos = {};
    ori = {};
}

void Steward::GetGaragePosition(const Slot&, Vector3& pos, Vector3& ori) const
{
    pos = {};
    ori = {};
}

bool Steward::GetStartPosition(const Slot& slot, Vector3& pos, Vector3& ori) const
{
    GetGridPosition(slot, pos, ori);
    return false;
}

int32_t Steward::SlotAtPlace(int32_t place) const
{
    // Race control answers from its track order; until it exists, from the cars' places.
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Slot* slot = gDynMan.PSlot(index);
        if (slot->mScore.mPlace == place + 1)
            return slot->mSlotID;
    }
    return -1;
}

float Steward::GetTimeOfDay() const
{
    constexpr double kDay = 86400.0;
    const double now = gSimClock.mTime;
    double seconds = mStartTimeOfDay;
    if (now != 0.0 && mPhaseStart != FLT_MAX)
        seconds += gNetComm.IsActive() ? now : now * mTimeScale;
    seconds = std::fmod(seconds, kDay);
    if (seconds < 0.0)
        seconds += kDay;
    // Rounding can bring a moment just before midnight up to 86400 itself.
    const float result = static_cast<float>(seconds);
    return result < static_cast<float>(kDay) ? result : 0.0f;
}

} // namespace qorv
