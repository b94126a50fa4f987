// Reading the weather file: the current session's block (chosen among candidates and by race
// length) becomes the conditions at the start and the forecast's nodes.
#include "app/core/GameState.h"
#include "app/core/SessionName.h"
#include "app/effects/Weather.h"
#include "app/race/Steward.h"
#include "app/track/AIDatabase.h"
#include "engine/util/DataTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <strings.h>

namespace qorv
{

namespace
{

// One word a weather file may use in place of a number. Its value is already in the unit the
// parsers return: a share from 0 to 1 for conditions and wetness, degrees for temperatures.
struct WeatherKeyword
{
    const char* name;
    float value;
};

constexpr WeatherKeyword kConditionsNames[] = {{"Best", 0.02f},    {"Nice", 0.2f}, {"Clear", 0.6f},
                                               {"Drizzle", 0.73f}, {"Rain", 0.85f}, {"Monsoon", 0.97f}};
constexpr WeatherKeyword kWetnessNames[] = {
    {"Dry", 0.0f}, {"Damp", 0.25f}, {"Wet", 0.5f}, {"Soaked", 0.75f}, {"Monsoon", 1.0f}};
constexpr WeatherKeyword kTemperatureNames[] = {
    {"Hot", 32.5f}, {"Warm", 26.25f}, {"Medium", 20.0f}, {"Cool", 13.75f}, {"Cold", 7.5f}};

// Temperatures beyond this many degrees either way are not the weather's.
constexpr float kWeatherTemperatureLimit = 100.0f;

// The parsers return NaN as their failure mark, which ReadWeatherKey turns into keeping the
// default. It has to be tested with isnan, since NaN compares unequal even to itself.
const float kUnreadable = std::numeric_limits<float>::quiet_NaN();

// The number of a text: 0 for text that is not a number, NaN for one that is not finite.
float WeatherNumber(const char* text)
{
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // Nothing was consumed, so an unknown word counts as 0 and not as unreadable. Text after a
    // number is ignored: "85%" reads as 85.
    if (end == text)
        return 0.0f;
    return std::isfinite(value) ? value : kUnreadable;
}

template <size_t N> bool FindWeatherKeyword(const WeatherKeyword (&names)[N], const char* text, float& out)
{
    for (const WeatherKeyword& keyword : names)
        if (strcasecmp(keyword.name, text) == 0)
        {
            out = keyword.value;
            return true;
        }
    return false;
}

// Tries the keywords first, then a number in percent: "rain" among the conditions gives 0.85, "45"
// gives 0.45 and "250" is held at 1.
template <size_t N> float ParsePercent(const WeatherKeyword (&names)[N], const char* text)
{
    float value = 0.0f;
    if (FindWeatherKeyword(names, text, value))
        return value;
    value = WeatherNumber(text);
    return std::isnan(value) ? value : std::clamp(value * 0.01f, 0.0f, 1.0f);
}

// A child's value through parse; false (out unchanged) when it is missing or unreadable.
bool ReadWeatherKey(const DataNode& block, const char* key, float (*parse)(const char*), float& out)
{
    const DataNode* node = block.FindChild(key);
    if (node == nullptr)
        return false;
    const float value = parse(node->GetValue());
    if (std::isnan(value))
        return false;
    out = value;
    return true;
}

// A block's race-length percentage: 100 when absent or not positive.
float BlockPercent(const DataNode& block)
{
    const float value = WeatherNumber(block.GetValue());
    // NaN fails this comparison too, so a percentage that is not finite also counts as 100.
    return value > 0.0f ? value : 100.0f;
}

// The blocks that serve a session when it has none of its own, in order.
constexpr int32_t kCandidateBlocks[10][4] = {
    {GSESS_TESTDAY, GSESS_PRACTICE1, GSESS_QUALIFY, GSESS_RACE1}, {GSESS_PRACTICE1, GSESS_QUALIFY, GSESS_RACE1, -1},
    {GSESS_PRACTICE2, GSESS_PRACTICE1, GSESS_QUALIFY, GSESS_RACE1}, {GSESS_QUALIFY, GSESS_PRACTICE1, GSESS_RACE1, -1},
    {GSESS_QUALIFY2, GSESS_PRACTICE1, GSESS_RACE1, -1},           {GSESS_WARMUP, GSESS_RACE1, GSESS_QUALIFY, GSESS_RACE1},
    {GSESS_RACE1, GSESS_QUALIFY, GSESS_RACE1, -1},                {GSESS_REPAIR, GSESS_QUALIFY, GSESS_RACE1, -1},
    {GSESS_RACE2, GSESS_QUALIFY, GSESS_RACE1, -1},                {GSESS_OVERALLRESULT, GSESS_QUALIFY, GSESS_RACE1, -1}};

// The session's block: the first candidate that exists, then among the later blocks of that
// name the one of the smallest percentage still at least p, the race-length share.
const DataNode* ChooseSessionBlock(const DataNode& weather, int32_t session)
{
    // The session indexes the table directly, so it must already be in range; ReadSessionForecast
    // checks it before calling.
    for (const int32_t candidate : kCandidateBlocks[session])
    {
        if (candidate < 0)
            break;
        const char* name = GetSessionName(candidate, false, true);
        int32_t first = 0;
        const DataNode* chosen = nullptr;
        for (; const DataNode* child = weather.GetChild(first); ++first)
            if (strcasecmp(child->GetName(), name) == 0)
            {
                chosen = child;
                break;
            }
        if (chosen == nullptr)
            continue;
        float scale = gSteward.mRaceLengthFactor;
        if (!(scale > 0.0f) || !std::isfinite(scale))
            scale = 1.0f;
        // A factor of 4 asks for 25 percent; a factor of 3 gives 33.33, which rounds to 33.
        const auto wanted = static_cast<float>(static_cast<int32_t>(100.0f / scale + 0.5f));
        float percent = BlockPercent(*chosen);
        for (int32_t i = first + 1; const DataNode* child = weather.GetChild(i); ++i)
        {
            if (strcasecmp(child->GetName(), name) != 0)
                continue;
            const float share = BlockPercent(*child);
            // With blocks of 100, 50 and 25 percent in file order and 33 wanted, 50 replaces 100
            // and 25 is passed over. Equal percentages keep the earlier block.
            if (share >= wanted && share < percent)
            {
                chosen = child;
                percent = share;
            }
        }
        return chosen;
    }
    return nullptr;
}

} // namespace

float ParseConditions(const char* text)
{
    return ParsePercent(kConditionsNames, text);
}

float ParseWetness(const char* text)
{
    return ParsePercent(kWetnessNames, text);
}

float ParseTemperature(const char* text)
{
    float value = 0.0f;
    if (FindWeatherKeyword(kTemperatureNames, text, value))
        return value;
    value = WeatherNumber(text);
    // NaN fails this test as well, so it comes back unreadable just as 150 does.
    return std::fabs(value) <= kWeatherTemperatureLimit ? value : kUnreadable;
}

// Returns 0 once the session's nodes are set and -1 on failure, upon which Restart falls back to
// the fixed forecast.
int32_t Weather::LoadForecast(const char* path)
{
    DataTree tree;
    if (!tree.Load(path, nullptr))
        return -1;
    const DataNode* weather = tree.Find("Weather");
    return weather != nullptr ? ReadSessionForecast(weather) : -1;
}

int32_t Weather::ReadSessionForecast(const DataNode* weatherNode)
{
    const int32_t session = gGameState.mSession;
    if (weatherNode == nullptr || session < 0 || session > GSESS_OVERALLRESULT)
        return -1;
    const DataNode* block = ChooseSessionBlock(*weatherNode, session);
    if (block == nullptr)
        return -1;

    // The failing checks all come before this point, so a return of -1 leaves the conditions and
    // nodes as they were. The reset matters because a key the block lacks leaves its field alone.
    mConditions = {0.0f, 0.0f, 0.0f, 0.0f, 20.0f, 22.0f};
    mLineDrying = 0.0f;
    float conditions = 0.2f;
    ReadWeatherKey(*block, "Conditions", ParseConditions, conditions);
    SetConditions(conditions);
    WeatherConditions& c = mConditions;
    float wetness = 0.0f;
    // The general key sets both parts and the specific ones then override it: TrackWetness=50 with
    // OnPathWetness=20 gives 0.2 on the path and 0.5 off it.
    if (ReadWeatherKey(*block, "TrackWetness", ParseWetness, wetness))
        c.onPathWetness = c.offPathWetness = wetness;
    ReadWeatherKey(*block, "OnPathWetness", ParseWetness, c.onPathWetness);
    ReadWeatherKey(*block, "OffPathWetness", ParseWetness, c.offPathWetness);
    // Restart asserts that the track off the path is at least as wet as on it.
    c.offPathWetness = std::max(c.offPathWetness, c.onPathWetness);
    // The track follows the air at 2 degrees more, so AmbientTemp=25 gives 27 unless a TrackTemp
    // key replaces it.
    if (ReadWeatherKey(*block, "AmbientTemp", ParseTemperature, c.ambientTemp))
        c.trackTemp = c.ambientTemp + 2.0f;
    ReadWeatherKey(*block, "TrackTemp", ParseTemperature, c.trackTemp);

    mNodes.clear();
    // The node at time 0 holds the starting state, so the list is not empty when back() is called
    // below.
    mNodes.push_back({0.0f, c.ambientTemp, conditions});
    mCurrentNode = 0;
    float lapTime = gAIDatabase.mPredictedLapTime;
    // The negated range test also sends NaN to 92 seconds.
    if (!(lapTime >= 16.0f && lapTime <= 1024.0f))
        lapTime = 92.0f;

    int32_t first = -1;
    // Searches the whole block for "Minute" before trying "Lap", so a run that starts with Minute
    // wins even when Lap nodes stand before it.
    for (const char* key : {"Minute", "Lap"})
        for (int32_t i = 0; first < 0 && block->GetChild(i) != nullptr; ++i)
            if (strcasecmp(block->GetChild(i)->GetName(), key) == 0)
                first = i;
    // The run ends at the first child of another name; Minute and Lap may be mixed within it.
    for (int32_t i = first; first >= 0; ++i)
    {
        const DataNode* child = block->GetChild(i);
        if (child == nullptr)
            break;
        float perUnit = 0.0f;
        if (strcasecmp(child->GetName(), "Minute") == 0)
            perUnit = 60.0f;
        else if (strcasecmp(child->GetName(), "Lap") == 0)
            perUnit = lapTime;
        else
            break;
        const float units = WeatherNumber(child->GetValue());
        if (!std::isfinite(units * perUnit))
            continue;
        // Starts as a copy of the node before it, so a key left out carries the last value on.
        // With laps of 92 seconds, Lap=10 lands at 920 seconds.
        WeatherNode node = mNodes.back();
        node.et = units * perUnit;
        ReadWeatherKey(*child, "Conditions", ParseConditions, node.conditions);
        ReadWeatherKey(*child, "AmbientTemp", ParseTemperature, node.ambientTemp);
        mNodes.push_back(node);
    }
    // Hand-edited files may list nodes out of order, at one time or before the start.
    SortNodes();
    return 0;
}

} // namespace qorv
