/*
 * Tests a race-control event against a table of rules looked up by its type. Size, owner and
 * payload are tested in that order, and the first test that fails is the one named in the trace
 * line. The payload checks read fixed offsets without looking at the size themselves, so they must
 * run only after the size test has passed.
 */
#include "app/slots/SysEventRules.h"

#include "app/core/GameTypes.h"
#include "app/core/Trace.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/SlotLimits.h"
#include "engine/util/LittleEndian.h"

#include <cmath>

namespace qorv
{

namespace
{

bool FloatsFinite(const Event& event, size_t count)
{
    // Reads count floats from the start of the payload, so a rule that uses this needs a minSize
    // of at least 4 * count, as the 12 bytes of the standings cover three floats.
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(GetFloat(event.mPayload, 4 * i)))
            return false;
    return true;
}

bool TwoTimesFinite(const Event& event)
{
    return FloatsFinite(event, 2);
}

bool OneTimeFinite(const Event& event)
{
    return FloatsFinite(event, 1);
}

bool StandingsSound(const Event& event)
{
    return FloatsFinite(event, 3);
}

bool PhaseSound(const Event& event)
{
    const int32_t phase = GetInt(event.mPayload, 0);
    return phase >= GPHASE_BEFORE && phase <= GPHASE_CHECKERED && std::isfinite(GetFloat(event.mPayload, 4));
}

// A race flag 0..8 and its cause, a race slot or none.
bool FlagSound(const Event& event)
{
    return event.mPayload[0] <= 8 && (event.mPayload[1] < kMaxRaceVehicles || event.mPayload[1] == 255);
}

constexpr int32_t kMaxStations = 16;
// A chat line is 1..159 bytes of any value; its reader ends it at its size or its first zero.
constexpr int32_t kMaxChatText = 159;

// A row's minSize must reach past the last byte its payload check reads, and its step must not be
// 0, because sizes are taken modulo it.
const SysEventRule kSysEventRules[] = {
    {ETYPE_CHAT, 1, kMaxChatText, 1, false, nullptr},
    {ETYPE_STANDINGS, 12, 12 + kMaxRaceVehicles, 1, false, StandingsSound},
    {ETYPE_CHECKPOINT, 8, 8, 1, false, nullptr},
    {ETYPE_NEWSTATIONS, 0, 2 * kMaxStations, 2, false, nullptr},
    {ETYPE_UPDATESTATIONS, 0, 2 * kMaxStations, 2, false, nullptr},
    {ETYPE_COUNTDOWN, 8, 8, 1, false, TwoTimesFinite},
    {ETYPE_PHASE, 8, 8, 1, false, PhaseSound},
    {ETYPE_FORMATION_START, 4, 4, 1, false, OneTimeFinite},
    {ETYPE_FLAG, 2, 2, 1, false, FlagSound},
    {ETYPE_STEWARD_BIT_SET, 0, 0, 1, false, nullptr},
    {ETYPE_STEWARD_BIT_CLEAR, 0, 0, 1, false, nullptr},
    {ETYPE_TRACK_ORDER, 0, TrackOrderPayload::kMaxSize, 2, false, nullptr},
    {ETYPE_SAFETYCAR_LAP, 0, 0, 1, false, nullptr},
    {ETYPE_MOVE_TO_BACK, 0, 0, 1, true, nullptr},
    {ETYPE_QUALIFYING_ORDER, 0, kMaxRaceVehicles, 1, false, nullptr},
    {ETYPE_ORDER_ENTRY, 4, 4, 1, true, nullptr},
    {ETYPE_REMOVE_FROM_ORDER, 0, 0, 1, true, nullptr},
    {ETYPE_PULL_VEHICLE, 0, 0, 1, true, nullptr},
};

} // namespace

const SysEventRule* FindSysEventRule(int32_t type)
{
    // The first match wins, so a second row for the same type would have no effect.
    for (const SysEventRule& rule : kSysEventRules)
        if (rule.type == type)
            return &rule;
    return nullptr;
}

bool IsSysEventSound(const Event& event)
{
    const SysEventRule* rule = FindSysEventRule(event.GetType());
    if (rule == nullptr)
        return true;
    const int32_t size = event.GetSize();
    const char* fault = nullptr;
    // The bounds come first, so the remainder is taken of a non-negative number. For
    // ETYPE_NEWSTATIONS a size of 6 passes, while 7 leaves a remainder of 1 and is refused.
    if (size < rule->minSize || size > rule->maxSize || (size - rule->minSize) % rule->step != 0)
        fault = "size";
    else if (rule->ownerBound && event.GetOwner() >= kMaxRaceVehicles)
        fault = "owner";
    else if (rule->payloadSound != nullptr && !rule->payloadSound(event))
        fault = "payload";
    if (fault == nullptr)
        return true;
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Event %d/%d of %d bytes, owner %d, dropped: bad %s",
                               event.GetClass(), event.GetType(), size, event.GetOwner(), fault);
    return false;
}

} // namespace qorv
