// Marks: flat quads laid on the track (skids, wet skids, the groove, the race line) and on
// walls. Each is one record of the reaction's pool; a full pool reuses its oldest mark.
#include "app/core/Trace.h"
#include "app/effects/EffectClock.h"
#include "app/effects/Reaction.h"
#include "app/effects/ReactionType.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qorv
{

namespace
{

// Wet skids carry their opacity 0..254 in the top byte of the end's colour word.
float WetOpacityOf(uint32_t alpha)
{
    // A top byte of 255 gives slightly more than 1, which is why AddMark clamps the result.
    return static_cast<float>(alpha >> 24) / 254.0f;
}

// Opacity 0.75 with 0.25 faded leaves 0.5, or 127 in the top byte over white. A fully faded end
// returns the whole word as 0, which UpdateWetSkids tests for to drop a mark.
uint32_t FadedColour(float opacity, float faded)
{
    if (faded >= opacity)
        return 0;
    const long value = std::clamp(std::lround((opacity - faded) * 254.0f), 0L, 254L);
    return static_cast<uint32_t>(value) << 24 | 0xFFFFFFu;
}

} // namespace

// Lays one quad between two points, each widened by its side vector. For wet skids it also lowers
// the opacity stored in from, so the caller sees a changed point afterwards. The return value is 0
// on every path.
int32_t Reaction::AddMark(MarkPoint& from, const MarkPoint& to)
{
    if (!CheckType(mType == RT_SKID || mType == RT_SOFTSKID || mType == RT_WETSKID || mType == RT_GROOVE ||
                       mType == RT_WETGROOVE || mType == RT_DSRACELINE,
                   "marks"))
        return 0;
    const float now = EffectNow();
    SpecialEffect* effect = StartEffect(now);
    if (effect == nullptr)
        return 0;
    uint32_t fromColour = from.mAlpha;
    uint32_t toColour = to.mAlpha;
    if (mType == RT_WETSKID)
    {
        effect->endTime = now + mDuration;
        const float second = std::clamp(WetOpacityOf(to.mAlpha), 0.0f, 1.0f);
        // The first end has aged by one step since it was laid: a step of 0.05 with a duration of
        // 10 takes 0.005 off its opacity.
        const float first = std::clamp(WetOpacityOf(from.mAlpha) - EffectStep() * mInverseDuration, 0.0f, 1.0f);
        // For wet skids these two fields hold the opacities of the second and the first end at
        // laying time. UpdateWetSkids fades from them, so they must stay unchanged while the mark
        // lives.
        effect->endOpacity = second;
        effect->planeDistance = first;
        // The faded first end goes back to the caller, in the byte it came in.
        const long written = std::clamp(std::lround(first * 254.0f), 0L, 254L);
        from.mAlpha = static_cast<uint32_t>(written) << 24 | (from.mAlpha & 0xFFFFFFu);
        fromColour = FadedColour(first, 0.0f);
        toColour = FadedColour(second, 0.0f);
    }
    else
        effect->endTime = FLT_MAX;
    // Corners 0 and 3 belong to the first end, 1 and 2 to the second. UpdateWetSkids recolours by
    // these numbers, so the order here and there must agree.
    const Vector3 corners[4] = {from.mPosition + from.mSide, to.mPosition + to.mSide, to.mPosition - to.mSide,
                                from.mPosition - from.mSide};
    const uint32_t colours[4] = {fromColour, toColour, toColour, fromColour};
    for (int32_t m = 0; m < 4; ++m)
        mParticleSystem->SetParticleVertex(effect->index, m, corners[m].x, corners[m].y, corners[m].z, colours[m]);
    return 0;
}

// Spans a quad in the wall's plane, mScale.y long along the direction and mScale.x wide across it.
// The range test on opacity is written as a negation so that a NaN is refused too.
int32_t Reaction::AddWallSkid(const Vector3& position, const Vector3& normal, float opacity, uint32_t colour,
                              const Vector3* direction)
{
    if (!CheckType(mType == RT_WALLSKID, "wall skids"))
        return 0;
    // What a peer sent: a wall without a normal or an opacity outside 0..1 lays nothing.
    if (normal.IsZero() || !(opacity >= 0.0f && opacity <= 1.0f))
    {
        TRACE_LINE(TRACE_ERROR, "A wall skid with normal (%g, %g, %g) and opacity %g was left out", normal.x,
                   normal.y, normal.z, opacity);
        return 0;
    }
    const float now = EffectNow();
    SpecialEffect* effect = StartEffect(now);
    if (effect == nullptr)
        return 0;
    effect->endTime = FLT_MAX;
    // Without a direction the mark runs upwards. On a nearly level surface up is almost parallel
    // to the normal and its cross product would vanish, so x is used instead.
    Vector3 axis = direction != nullptr            ? *direction
                   : std::fabs(normal.y) > 0.99f ? Vector3{1.0f, 0.0f, 0.0f}
                                                   : Vector3{0.0f, 1.0f, 0.0f};
    Vector3 a = Vector3::Cross(axis, normal);
    if (!a.IsZero())
        a.Normalize();
    a = a * (mScale.x * 0.5f);
    // Perpendicular to both normal and a, this is the axis laid flat on the wall. For normal (0,
    // 0, 1) and axis (0, 1, 0), a points along x and b along y.
    Vector3 b = Vector3::Cross(normal, a);
    if (!b.IsZero())
        b.Normalize();
    b = b * (mScale.y * 0.5f);
    const long alpha = std::clamp(std::lround(opacity * 254.0f), 0L, 254L);
    effect->color = static_cast<uint32_t>(alpha) << 24 | (colour & 0xFFFFFFu);
    const Vector3 corners[4] = {position + a + b, position + a - b, position - a - b, position - a + b};
    for (int32_t m = 0; m < 4; ++m)
        mParticleSystem->SetParticleVertex(effect->index, m, corners[m].x, corners[m].y, corners[m].z,
                                           effect->color);
    return 0;
}

void Reaction::ClearMarks()
{
    // Taking the last entry each time means the removal has no other record to move into the gap.
    while (mNumActive > 0)
        DeactivateEffect(mActive[static_cast<size_t>(mNumActive - 1)]);
}

void Reaction::UpdateWetSkids()
{
    if (mParticleSystem == nullptr)
        return;
    const float now = EffectNow();
    // DeactivateEffect moves the last active record into the freed slot, so i stays put after a
    // removal to visit that record.
    for (int32_t i = 0; i < mNumActive;)
    {
        SpecialEffect& effect = *mActive[static_cast<size_t>(i)];
        const float faded = (now - effect.startTime) * mInverseDuration;
        const uint32_t first = FadedColour(effect.planeDistance, faded);
        const uint32_t second = FadedColour(effect.endOpacity, faded);
        // A start time after now means the clock was set back before the mark was laid.
        if (now > effect.endTime || now < effect.startTime || (first == 0 && second == 0))
        {
            DeactivateEffect(&effect);
            continue;
        }
        mParticleSystem->SetParticleVertexColor(effect.index, 0, first);
        mParticleSystem->SetParticleVertexColor(effect.index, 3, first);
        mParticleSystem->SetParticleVertexColor(effect.index, 1, second);
        mParticleSystem->SetParticleVertexColor(effect.index, 2, second);
        ++i;
    }
}

// The marks stepped here are laid with an end time of FLT_MAX, so age does not remove them; they
// go when the clock is set back, when cleared or when the pool reuses them.
void Reaction::UpdateSkids()
{
    // Rewinding a replay takes away the marks laid after the new time.
    if (!IsReplayPlayingBack())
        return;
    const float now = EffectNow();
    for (int32_t i = 0; i < mNumActive;)
    {
        SpecialEffect& effect = *mActive[static_cast<size_t>(i)];
        if (effect.startTime > now)
        {
            DeactivateEffect(&effect);
            continue;
        }
        ++i;
    }
}

} // namespace qorv
