#include "app/shell/DrivingAidToggle.h"

#include "app/core/Dictionary.h"
#include "app/hud/MessageCenter.h"
#include "app/player/PFData.h"
#include "app/player/PlayerFile.h"

#include <string>

namespace qorv
{

namespace
{

constexpr int32_t kDamageAid = 5;
constexpr int32_t kGearboxAid = 3;
constexpr int32_t kGearboxOn = 3;
constexpr float kMessageSeconds = 5.0f;

const char* LevelText(int32_t aid, int32_t level, int32_t highest)
{
    if (aid == kDamageAid)
        return level == 0 ? "On" : "Off";
    if (level == 0)
        return "Off";
    if (level == 1)
        return highest == 1 ? "On" : "Low";
    return "High";
}

void Post(const char* label, const char* state)
{
    std::string text = gDictionary.Translate(label);
    text += ' ';
    text += gDictionary.Translate(state);
    gMessageCenter.PostMessage(text.c_str(), 3, MSG_DEFAULT_COLOUR, kMessageSeconds);
}

} // namespace

void ToggleDrivingAid(int32_t aid, PFDataInt& option, int32_t highest, const char* label)
{
    if (gPlrFile.IsAidOff(aid))
    {
        Post(label, "Disallowed");
        return;
    }
    // The damage toggle has texts for on and off only: it never goes past 1.
    if (aid == kDamageAid)
        highest = highest < 1 ? highest : 1;
    int32_t level = option.Get() + 1;
    if (level > highest)
        level = 0;
    option.Set(aid == kGearboxAid && level == 1 ? kGearboxOn : level);
    gMessageCenter.Clear();
    Post(label, LevelText(aid, level, highest));
    // The detailed model takes the new aid levels over with the vehicle dynamics' aids.
}

} // namespace qorv
