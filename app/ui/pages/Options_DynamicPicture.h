// A picture whose file the game chooses while the page shows (a car's, a team's, a track's): the
// class names a file every frame, and when the name changes the gizmo drops the picture it had
// and loads the one named, its extension replaced by caption 1 (the picture's suffix and type,
// taken as written). An unchanged name loads nothing. A name no picture file answers shows
// nothing.
#pragma once

#include "app/ui/Options_StaticPicture.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

struct Options_SourceSurface;

class Options_DynamicPicture : public Options_StaticPicture
{
public:
    static constexpr size_t kNameSize = 255;

    // The file the picture is made from; "" for none.
    virtual void GetPictureFileName(char* buffer, size_t size) = 0;
    // The picture's name built (the buffer may be changed), before it loads.
    virtual void OnPictureNameBuilt(char* name, size_t size) { (void)name, (void)size; }
    // After a load, with the surface or null.
    virtual void OnPictureLoaded(Options_SourceSurface* surface) { (void)surface; }

    // Caption 1 is a file suffix, not a text to translate.
    void SetCaption1(const char* text) override;
    // The picture of the file named now, loaded when the name changed, drawn as a static
    // picture is.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // The loaded picture; null while there is none.
    Options_PictureFrames* GetPicture() override { return mPicture.mSurface != nullptr ? &mPicture : nullptr; }

    const std::string& GetCurrentName() const { return mCurrentName; }

private:
    void LoadPicture(const char* name);

    std::string mCurrentName;
};

} // namespace qorv
