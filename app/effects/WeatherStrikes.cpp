// Thunder and lightning of the weather: a day of strikes planned at each restart when the
// forecast turns stormy, fired one a frame as events that every machine and the replay follow.
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Strikes are spread over one day of session time.
constexpr float kStrikeDay = 86400.0f;
// The weather's steps while planning: 2,880 of 30 s make the day.
constexpr int32_t kPlanSteps = 2880;
constexpr float kPlanStep = 30.0f;

// Sorts strikes[begin, end) by halves. One scratch buffer serves the whole recursion because both
// inner calls have finished with it before it is cleared here. Ties take the strike of the second
// half first, so strikes at the same time come out in reverse order.
void MergeStrikes(std::vector<WeatherStrike>& strikes, size_t begin, size_t end, std::vector<WeatherStrike>& scratch)
{
    if (end - begin < 2)
        return;
    const size_t middle = begin + (end - begin) / 2;
    MergeStrikes(strikes, begin, middle, scratch);
    MergeStrikes(strikes, middle, end, scratch);
    scratch.clear();
    size_t a = begin;
    size_t b = middle;
    while (a < middle && b < end)
    {
        // Only a strictly earlier strike of the first half goes before one of the second.
        if (strikes[a].et < strikes[b].et)
            scratch.push_back(strikes[a++]);
        else
            scratch.push_back(strikes[b++]);
    }
    scratch.insert(scratch.end(), strikes.begin() + static_cast<std::ptrdiff_t>(a), strikes.begin() + static_cast<std::ptrdiff_t>(middle));
    scratch.insert(scratch.end(), strikes.begin() + static_cast<std::ptrdiff_t>(b), strikes.begin() + static_cast<std::ptrdiff_t>(end));
    std::copy(scratch.begin(), scratch.end(), strikes.begin() + static_cast<std::ptrdiff_t>(begin));
}

} // namespace

void SortStrikesByTime(std::vector<WeatherStrike>& strikes)
{
    std::vector<WeatherStrike> scratch;
    scratch.reserve(strikes.size());
    MergeStrikes(strikes, 0, strikes.size(), scratch);
}

// Runs the weather forward from the first node to learn whether it turns stormy, then fills
// mStrikes in order of time. The run overwrites the current conditions, even when no strike is
// planned, so a caller such as RestoreSnapshot must put its own back afterwards.
void Weather::PlanStrikes()
{
    mStrikes.clear();
    mStrikeCursor = 0;
    if (mNodes.empty())
        return;
    SetConditions(mNodes.front().conditions);
    mCurrentNode = 0;
    mStepCountdown = 0.0f;
    const float threshold = gRandomTable.NextSigned() * 0.125f + 0.475f;
    bool stormy = false;
    for (int32_t i = 0; i < kPlanSteps; ++i)
    {
        // Latched: one step above the threshold makes the whole day stormy. The test comes before
        // the step, so the opening conditions count too.
        stormy = stormy || mConditions.rain > threshold;
        Advance(kPlanStep * mTimeScale, (kPlanStep * static_cast<float>(i) + kPlanStep) * mTimeScale, gNumVehicles);
    }
    const int32_t choice = GetWeatherChoice();
    // These choices end the planning only after the weather has been run, with the strike list
    // left empty.
    if (choice == 1 || (choice == 2 && gPlrFile.RACECOND_rain_amount.Get() < 0.8f) || !stormy)
        return;
    const float lightning = gPlrFile.GRAPHIC_lightning_probability.Get() - 0.0125f;
    const float thunder = gPlrFile.GRAPHIC_thunder_probability.Get() - 0.0125f;
    for (float t = 0.0f; t < kStrikeDay; t += 2.0f + gRandomTable.NextUniform() * 2.0f)
    {
        if (gRandomTable.NextUniform() >= 0.1185f)
            continue;
        // The cap makes full strength common: a draw of 0.1 gives 1.0075, held to 1, while 0.5
        // gives 0.8675.
        const float magnitude = std::min(1.0425f - gRandomTable.NextUniform() * 0.35f, 1.0f);
        if (gRandomTable.NextUniform() < lightning)
            mStrikes.push_back({t, 1, magnitude});
        // Thunder has its own draw, so it can come without a flash; it follows t by 0.25 s plus up
        // to 1.025 s for a draw of 1.
        if (gRandomTable.NextUniform() < thunder)
            mStrikes.push_back({t + 0.25f + gRandomTable.NextUniform() * 1.025f, 0, magnitude});
    }
    SortStrikesByTime(mStrikes);
}

// Fires at most one strike a call, so several that are due go out over successive calls, each
// stamped with the present clock.
void Weather::UpdateStrikes()
{
    if (mStrikeCursor >= mStrikes.size())
        return;
    const WeatherStrike& strike = mStrikes[mStrikeCursor];
    const auto now = static_cast<float>(gSimClock.mTime);
    if (!(now > strike.et))
        return;
    DIALOG_ASSERT((strike.magnitude >= 0.0F) && (strike.magnitude <= 1.0F));
    const int32_t eventClass = strike.lightning ? ECLASS_EFFECT : ECLASS_SOUND;
    Event* event = gMainQueue.AllocFor(eventClass, ESEND_NORMAL);
    const int32_t type =
        strike.lightning ? static_cast<int32_t>(ETYPE_LIGHTNING) : static_cast<int32_t>(ETYPE_THUNDER);
    event->Set(eventClass, type, 1, kNoEventOwner, now, ESEND_NORMAL);
    // The magnitude travels as one byte, cut down to a whole number: 0.8675 becomes 221. The
    // assertion above keeps it within the byte.
    event->mPayload[0] = static_cast<uint8_t>(strike.magnitude * 255.0f);
    ++mStrikeCursor;
}

} // namespace qorv
