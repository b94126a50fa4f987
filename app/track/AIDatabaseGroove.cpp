// The race groove: the rubbered racing line, painted as special-effects marks along the main
// path and laid onto the track surface.
#include "app/track/AIDatabase.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/effects/MarkPoint.h"
#include "app/effects/ReactionType.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "engine/util/FPUPrecision.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{
namespace
{

// The opacity byte of a waypoint's groove.
uint32_t GrooveAlpha(float intensity, float grooveAlpha)
{
    const float alpha = std::trunc(254.0f * intensity * grooveAlpha);
    // Out of range values saturate rather than wrap to a faint groove.
    if (!(alpha > 0.0f))
        return 0;
    return static_cast<uint32_t>(std::min(alpha, 255.0f));
}

constexpr uint32_t kWhite = 0xFFFFFF;

// The surface height under (x, y, z) with the given reach above y; false without a surface.
bool SurfaceHeight(float x, float y, float z, float maxAbove, const HTreePoly*& cached, float& height)
{
    HTreeQuery query;
    query.x = x;
    query.y = y;
    query.z = z;
    query.maxAbove = maxAbove;
    query.bestDist = 1e37;
    query.hit = cached;
    const HTreePoly* hit = gHTree.FindPoly(query);
    cached = hit;
    if (hit == nullptr)
        return false;
    height = static_cast<float>(query.height);
    return true;
}

} // namespace

float GetGrooveIntensity()
{
    float base = 1.0f;
    switch (gGameState.mSession)
    {
    case GSESS_TESTDAY:
        base = 1.25f;
        break;
    case GSESS_PRACTICE1:
        base = 0.8f;
        break;
    case GSESS_PRACTICE2:
        base = 0.9f;
        break;
    case GSESS_QUALIFY:
    case GSESS_QUALIFY2:
        base = 1.05f;
        break;
    case GSESS_WARMUP:
        base = 1.2f;
        break;
    case GSESS_RACE1:
        base = 1.35f;
        break;
    default:
        break;
    }
    const float intensity = base - std::clamp(gWeather.GetRain(), 0.0f, 1.0f);
    return std::max(intensity, 0.3f);
}

void AIDatabase::PaintRaceGroove()
{
    const int32_t max_wp = mNumWaypoints;
    DIALOG_ASSERT(max_wp > 0);
    if (max_wp <= 0)
        return;

    // The main path must close back on waypoint 0; a closed walk takes at most one step per
    // waypoint.
    Waypoint* const first = &mWaypoints[0];
    int32_t steps = 0;
    for (const Waypoint* at = first;;)
    {
        if (at->next == nullptr)
        {
            TRACE_LINE(TRACE_PROGRESS, "Incomplete waypoint path");
            return;
        }
        at = at->next;
        if (at == first)
            break;
        if (++steps > max_wp)
        {
            DIALOG_ASSERT(!"paint race groove in infinite loop!");
            return;
        }
    }

    gSpecialFX.ClearReactionMarks(RT_GROOVE);
    gSpecialFX.ClearReactionMarks(RT_WETGROOVE);
    const uint16_t precision = SetFPUPrecision(kFPUPrecisionDouble);
    const float intensity = GetGrooveIntensity();
    // A waypoint's marks end one segment and start the next: each is laid on the ground once.
    const Waypoint* wp = first;
    MarkPoint dryFrom;
    bool dryFromLaid = false;
    MarkPoint wetFrom;
    GetGrooveMark(*wp, wetFrom, 1);
    do
    {
        const Waypoint* n = wp->next;
        const uint32_t alpha = GrooveAlpha(intensity, wp->mGrooveAlpha);
        const uint32_t nextAlpha = GrooveAlpha(intensity, n->mGrooveAlpha);
        MarkPoint dryTo;
        const bool dry = alpha != 0 || nextAlpha != 0;
        if (dry)
        {
            if (!dryFromLaid)
                GetGrooveMark(*wp, dryFrom, 0);
            GetGrooveMark(*n, dryTo, 0);
            dryFrom.mAlpha = alpha << 24 | kWhite;
            dryTo.mAlpha = nextAlpha << 24 | kWhite;
            gSpecialFX.AddReactionMark(RT_GROOVE, dryFrom, dryTo);
        }
        MarkPoint wetTo;
        GetGrooveMark(*n, wetTo, 1);
        wetFrom.mAlpha = kWhite;
        wetTo.mAlpha = kWhite;
        gSpecialFX.AddReactionMark(RT_WETGROOVE, wetFrom, wetTo);
        dryFrom = dryTo;
        dryFromLaid = dry;
        wetFrom = wetTo;
        wp = n;
    } while (wp != first);
    RestoreFPUPrecision(precision);
}

void AIDatabase::GetGrooveMark(const Waypoint& w, MarkPoint& mark, int32_t mode) const
{
    float offset = w.mPathLatDry;
    if (mode == 0)
        offset += w.mGrooveLat;
    else if (mode == 1)
        offset = w.mPathLatWet;
    const float width = mode == 1 ? mGrooveWidthWet : mGrooveWidth;
    const Vector3 centre = w.mPos + w.mPerp * offset;
    const Vector3 half = w.mPerp * (width * 0.5f);
    mark.mPosition = centre;
    mark.mSide = half;

    const HTreePoly* cached = nullptr;
    float h0 = 0.0f;
    if (!SurfaceHeight(centre.x, centre.y, centre.z, 1.0f, cached, h0))
        return;
    float hL = h0;
    float hR = h0;
    if (!SurfaceHeight(centre.x - half.x, centre.y, centre.z - half.z, 5.0f, cached, hL))
        hL = h0;
    if (!SurfaceHeight(centre.x + half.x, centre.y, centre.z + half.z, 5.0f, cached, hR))
        hR = h0;
    // A right edge off the line through the left edge and the centre is a kerb or a drop:
    // the edge nearer the centre's height sets the slope.
    const float straight = 2.0f * h0 - hL;
    if (hR > straight + 0.35f || hR < straight - 0.35f)
    {
        if (std::fabs(hL - h0) < std::fabs(hR - h0))
            hR = straight;
        else
            hL = 2.0f * h0 - hR;
    }
    mark.mPosition.y = std::max(h0, (hL + hR) * 0.5f) + gPlrFile.GRAPHIC_overlay_height.Get();
    mark.mSide.y = (hR - hL) * 0.5f;
}

} // namespace qorv
