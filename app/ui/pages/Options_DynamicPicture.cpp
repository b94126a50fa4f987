/*
 * Draws a picture whose file name is asked for on each draw. DrawContents compares that name,
 * ignoring case, with the one last loaded and passes a different one to LoadPicture, which swaps
 * the extension for caption 1, lets a subclass edit the result and asks the screens for the
 * surface. The name as asked for is remembered even when loading fails, so a missing file is not
 * tried again on each draw.
 */
#include "app/ui/pages/Options_DynamicPicture.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cstring>

namespace qorv
{

void Options_DynamicPicture::SetCaption1(const char* text)
{
    mCaption1.SetText(text);
}

void Options_DynamicPicture::LoadPicture(const char* name)
{
    ShowSurface(nullptr);
    mCurrentName = name;
    char built[kNameSize + 1];
    CopyOut(built, sizeof built, name);
    // Only the file name's own dot: a folder may hold one too.
    char* file = std::max(std::strrchr(built, '\\'), std::strrchr(built, '/'));
    // With "cars/gt.v2/a.veh" and caption 1 "_s.tga" the search starts at "/a.veh", so the result
    // is "cars/gt.v2/a_s.tga".
    if (char* dot = std::strrchr(file != nullptr ? file : built, '.'))
        *dot = '\0';
    const size_t used = std::strlen(built);
    CopyOut(built + used, sizeof built - used, mCaption1.c_str());
    OnPictureNameBuilt(built, sizeof built);
    Options_SourceSurface* surface =
        mParentOptionsScreens != nullptr && built[0] != '\0'
            ? mParentOptionsScreens->LoadSurface(built, false, true, true, 0, 0, 0, 0)
            : nullptr;
    OnPictureLoaded(surface);
    if (surface == nullptr)
    {
        SetVisualState(0);
        return;
    }
    ShowSurface(surface);
    SetVisualState(1);
}

int32_t Options_DynamicPicture::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    char name[kNameSize + 1] = "";
    GetPictureFileName(name, sizeof name);
    if (!platform::EqualsNoCase(name, mCurrentName.c_str()))
        LoadPicture(name);
    if (mPicture.mSurface == nullptr)
        return 0;
    return Options_StaticPicture::DrawContents(top, bottom, left, right);
}

} // namespace qorv
