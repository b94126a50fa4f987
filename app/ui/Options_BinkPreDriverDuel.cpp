#include "app/ui/Options_BinkPreDriverDuel.h"

#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/replay/TimeTrial.h"
#include "app/ui/OptionsScreens.h"
#include "engine/graphics/zelkVideo.h"

#include <cfloat>
#include <string>

namespace qorv
{

namespace
{

// The longest movie name the gizmo makes; a longer one is cut.
constexpr size_t kMaxMovieName = 255;

// Caption 2 as the name's prefix, its doubled percent signs one each. The menu file's text is
// never given to a formatting routine: a lone "%s" there stays as it is.
std::string PrefixOf(const char* caption)
{
    std::string prefix;
    for (const char* c = caption; c != nullptr && *c != '\0'; ++c)
    {
        prefix += *c;
        if (c[0] == '%' && c[1] == '%')
            ++c;
    }
    return prefix;
}

} // namespace

void Options_BinkPreDriverDuel::UpdateLayout()
{
    if (gSceneList.GetCurrentEntry() == nullptr)
        return;
    const RecordsEntry* record = gReplayAux.mRecords.Find(gPlrFile.SCENE_desc.Get().c_str());
    if (record == nullptr)
        return;
    std::string name = PrefixOf(mCaption2.c_str()) + record->mName + ".bik";
    if (name.size() > kMaxMovieName)
        name.resize(kMaxMovieName);
    for (char& c : name)
    {
        if (c == ' ')
            c = '_';
    }
    SetCaption1(name.c_str());
    mHoldTime = FLT_MAX;
    mHoldTimer = 0.0f;
    Options_BinkAnimation::UpdateLayout();
}

void Options_BinkPreDriverDuel::OnPageEnter()
{
    UpdateLayout();
    Options_BinkAnimation::OnPageEnter();
}

int32_t Options_BinkPreDriverDuel::CheckSource()
{
    const bool ended = mVideo == nullptr ||
                       (mVideoState == VIDEO_STATE_OPENED &&
                        (mVideo->mFrame + 1 == mVideo->GetFrameCount() || mVideo->GetFrameCount() == 0));
    if (!ended)
        return 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->ClickGizmo(mCaption3.c_str());
    return -1;
}

} // namespace qorv
