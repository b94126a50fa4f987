// The generated race-weekend forecast and the weather file it is written to: one block per
// session type with the conditions at the session's start and its nodes by minute.
#include "app/core/SessionName.h"
#include "app/core/Trace.h"
#include "app/effects/Weather.h"
#include "app/player/GameDatabase.h"
#include "app/player/SceneList.h"
#include "engine/util/AtomicFile.h"
#include "engine/util/DataTree.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qorv
{

namespace
{

constexpr int32_t kForecastSessions = 10;
constexpr float kDefaultSessionMinutes = 180.0f;

// A number of the track's season-race entry; fallback when it is missing or unreadable.
float SeasonRaceNumber(const char* key, float fallback)
{
    char text[64] = {};
    if (gSceneList.GetSeasonRaceValue(text, sizeof(text), key, nullptr) != 0)
        return fallback;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    return end != text && std::isfinite(value) ? value : fallback;
}

// Minutes of a session: "<Key>Time", else "<Key>Duration", from the track's entry, else from
// the game database's "DefaultScoring"; 180 without any.
float SessionMinutes(int32_t session)
{
    const char* name = GetSessionName(session, false, true);
    char keys[2][64];
    std::snprintf(keys[0], sizeof(keys[0]), "%sTime", name);
    std::snprintf(keys[1], sizeof(keys[1]), "%sDuration", name);
    for (const char* key : keys)
    {
        // -1 marks a missing number, so a length of 0 minutes still counts as given. Both keys are
        // tried in the track's entry before the game database is asked.
        const float minutes = SeasonRaceNumber(key, -1.0f);
        if (minutes >= 0.0f)
            return minutes;
    }
    if (const DataNode* scoring = gGameDatabase.Find("DefaultScoring"))
        for (const char* key : keys)
            if (const DataNode* node = scoring->FindChild(key))
            {
                char* end = nullptr;
                const float minutes = std::strtof(node->GetValue(), &end);
                if (end != node->GetValue() && std::isfinite(minutes) && minutes >= 0.0f)
                    return minutes;
            }
    return kDefaultSessionMinutes;
}

// The format must hold exactly one floating-point conversion, and snprintf cuts the line at 95
// characters.
void AppendLine(std::string& out, const char* format, double value)
{
    char line[96];
    std::snprintf(line, sizeof(line), format, value);
    out += line;
}

} // namespace

// Counts seconds from the start of day 0, so day 1 at 12:00 is 86400 + 43200 = 129600. An illegal
// session is asserted and then held to the nearest valid one, which keeps the table index in
// range.
float GetDefaultSessionStartTime(int32_t sessionType)
{
    struct Start
    {
        float day, hour;
    };
    // Hours are decimal: 15.45 is 15:27.
    static constexpr Start kStarts[kForecastSessions] = {{1, 12.0f}, {2, 11.0f},  {2, 13.0f}, {3, 13.0f},  {3, 13.0f},
                                                         {4, 9.5f},  {4, 15.0f}, {4, 15.45f}, {4, 16.0f}, {4, 16.45f}};
    if (sessionType < 0 || sessionType >= kForecastSessions)
        DIALOG_ASSERT(!"Illegal session!");
    const Start& start = kStarts[std::clamp(sessionType, 0, kForecastSessions - 1)];
    return start.day * 86400.0f + start.hour * 3600.0f;
}

float Weather::GetForecastSpan()
{
    // The weekend's fixed span, reaching on to the end of the last session (the warm-up, the
    // races and the result start later than it).
    float span = 362879.97f;
    // With default lengths the last session starts at 404820 and runs 10800 seconds, which
    // stretches the span to 415620.
    for (int32_t session = 0; session < kForecastSessions; ++session)
        span = std::max(span, GetDefaultSessionStartTime(session) + SessionMinutes(session) * 60.0f);
    return span;
}

// Builds the forecast as two random walks, rain and warmth. Each has a velocity that random kicks
// push, a pull towards zero turns back and a factor below 1 damps. Node times run from 0; start
// only sets the time of day they fall on.
void Weather::Generate(float start, float end)
{
    ClearNodes();
    const float base = std::clamp(SeasonRaceNumber("Average Day Temp", 25.0f), 0.0f, 50.0f) - 10.0f;
    const float averageRain = std::clamp(SeasonRaceNumber("Average Rain", 0.2f), 0.0f, 1.0f);
    float offset = std::clamp(gRandomTable.NextBell() * 360.0f, -900.0f, 900.0f);
    float rain = std::clamp(gRandomTable.NextBell() * 0.4f, -1.0f, 1.0f);
    float rainVelocity = std::clamp(rain * 0.005625f, -0.1f, 0.1f);
    float warmth = std::clamp(gRandomTable.NextBell() * 5.0f, -12.5f, 12.5f);
    float warmthVelocity = std::clamp(warmth * 0.0025f, -2.0f, 2.0f);
    float conditions = std::clamp(rain + averageRain, 0.0f, 1.0f);
    float et = 0.0f;
    for (;;)
    {
        const float timeOfDay = std::fmod(start + et, 86400.0f);
        // The factor is pi / 86400, so the sine is 0 at midnight and 1 at noon. An average of 25
        // makes base 15; at noon with conditions at 0.2 that gives 10 + 15 + 1.5 = 26.5 before
        // warmth. The conditions used are still those of the step before.
        const float dayTemp = std::sin(timeOfDay * 3.6361026e-5f) * 10.0f + base - (conditions - 0.5f) * 5.0f;
        warmthVelocity =
            std::clamp(0.9f * (warmthVelocity + 0.19f * gRandomTable.NextBell() - 0.0025f * warmth), -2.0f, 2.0f);
        warmth = std::clamp(warmth + warmthVelocity, -12.5f, 12.5f);
        rainVelocity =
            std::clamp(0.85f * (rainVelocity + 0.013f * gRandomTable.NextBell() - 0.005625f * rain), -0.1f, 0.1f);
        rain = std::clamp(rain + rainVelocity, -1.0f, 1.0f);
        conditions = std::clamp(rain + averageRain, 0.0f, 1.0f);
        // Between 0.6 and 0.65 the cloud would be partial, which the sky cannot show.
        float shown = conditions;
        // Snaps only the value stored in the node, 0.61 to 0.6 and 0.63 to 0.65; conditions itself
        // stays unrounded for the next temperature.
        if (shown > 0.6f && shown < 0.65f)
            shown = shown < 0.625f ? 0.6f : 0.65f;
        mNodes.push_back({et, dayTemp + warmth, shown});
        // Tested after the node is added, so one node lies beyond end and the forecast covers the
        // whole span.
        if (et > end)
            break;
        // Closer nodes in the working day (08:00 to 16:00).
        const bool daytime = timeOfDay > 28800.0f && timeOfDay < 57600.0f;
        const float limit = daytime ? 280.0f : 900.0f;
        // The offset is drawn once, and a value narrowed here stays narrow. The limits keep each
        // step positive, 120 to 680 seconds by day and 300 to 2100 otherwise, so the loop ends.
        offset = std::clamp(offset, -limit, limit);
        et += (daytime ? 400.0f : 1200.0f) + offset;
    }
    mCurrentNode = 0;
}

// Runs the weather through Advance to find each session's start, so mConditions and mCurrentNode
// are changed on return. Returns -1 without a forecast or when saving fails.
int32_t Weather::WriteForecast(const char* path)
{
    DIALOG_ASSERT(HasForecast() && "mTopNode != 0");
    if (!HasForecast())
        return -1;
    std::string text = "Weather\n{\n";
    for (int32_t session = 0; session < kForecastSessions; ++session)
    {
        text += ' ';
        text += GetSessionName(session, false, true);
        text += "\n {\n";
        const float minutes = SessionMinutes(session);
        const float startTime = GetDefaultSessionStartTime(session);
        // The conditions carry on from the run to the session before.
        mCurrentNode = 0;
        // The time is rebuilt from the step count, so rounding does not pile up. Session 0 takes
        // 12960 steps of 10 seconds.
        for (int32_t step = 0; static_cast<float>(step) * 10.0f < startTime; ++step)
            Advance(10.0f, static_cast<float>(step) * 10.0f, 0);
        const WeatherNode& current = mNodes[mCurrentNode];
        float conditions = current.conditions;
        // Needs a later node, so the last one keeps its value and the division is never by zero.
        // For a start at 129600 between nodes at 129000 and 130200, conditions of 0.4 and 0.6 give
        // 0.5, written as 50.00.
        if (mCurrentNode + 1 < mNodes.size() && mNodes[mCurrentNode + 1].et > current.et)
        {
            const WeatherNode& next = mNodes[mCurrentNode + 1];
            const float f = std::clamp((startTime - current.et) / (next.et - current.et), 0.0f, 1.0f);
            conditions += (next.conditions - conditions) * f;
        }
        // Shares are written in percent, which ParsePercent turns back when the file is read.
        AppendLine(text, "  Conditions=%.2f\n", conditions * 100.0f);
        AppendLine(text, "  OnPathWetness=%.2f\n", mConditions.onPathWetness * 100.0f);
        AppendLine(text, "  OffPathWetness=%.2f\n", mConditions.offPathWetness * 100.0f);
        AppendLine(text, "  AmbientTemp=%.2f\n", mConditions.ambientTemp);
        AppendLine(text, "  TrackTemp=%.2f\n", mConditions.trackTemp);
        for (size_t i = mCurrentNode + 1; i < mNodes.size(); ++i)
        {
            const float minute = (mNodes[i].et - startTime) / 60.0f;
            // The nodes are in time order, so the first one past the session's end finishes the
            // block.
            if (minute > minutes)
                break;
            AppendLine(text, "  Minute=%.2f\n  {\n", minute);
            AppendLine(text, "   Conditions=%.2f\n", mNodes[i].conditions * 100.0f);
            AppendLine(text, "   AmbientTemp=%.2f\n  }\n", mNodes[i].ambientTemp);
        }
        text += " }\n";
    }
    text += "}\n";
    std::string error;
    if (!AtomicFile::Save(path, text.data(), text.size(), &error))
    {
        TRACE_LINE(TRACE_ERROR, "Could not write to file %s", path);
        return -1;
    }
    return 0;
}

} // namespace qorv
