// A gizmo's style, shared by name among gizmos (an ATTRIBUTESET of a menu file): the sounds
// the gizmo plays, its font names, its preferred size and its offset points. The pictures of
// the visual states come with the menus' pictures.
#pragma once

#include "engine/util/String.h"

#include <cstdint>
#include <vector>

namespace qorv
{

class OptionsScreens;

class Options_Frame
{
public:
    explicit Options_Frame(OptionsScreens* owner = nullptr) : mOwner(owner) {}
    virtual ~Options_Frame() = default;
    Options_Frame(const Options_Frame&) = delete;
    Options_Frame& operator=(const Options_Frame&) = delete;

    void SetName(const char* name) { mName = name; }
    void SetClickSound(const char* name) { mClickSound = name; }
    void SetReleaseSound(const char* name) { mReleaseSound = name; }
    void SetFocusSound(const char* name) { mFocusSound = name; }
    void SetLostFocusSound(const char* name) { mLostFocusSound = name; }
    void SetDragSound(const char* name) { mDragSound = name; }
    // Font 1 to 4 by index 0 to 3; another index changes nothing.
    void SetFont(int32_t index, const char* name);
    // Negative sides are kept as 0.
    void SetSize(int32_t width, int32_t height);
    void GetSize(int32_t* width, int32_t* height) const;
    // Point n; false with both outputs 0 when there is none.
    bool GetPoint(int32_t n, int16_t* x, int16_t* y) const;
    void AppendPoint(int32_t x, int32_t y);

    const char* GetName() const { return mName.c_str(); }
    const char* GetClickSound() const { return mClickSound.c_str(); }
    const char* GetReleaseSound() const { return mReleaseSound.c_str(); }
    const char* GetFocusSound() const { return mFocusSound.c_str(); }
    const char* GetLostFocusSound() const { return mLostFocusSound.c_str(); }
    const char* GetDragSound() const { return mDragSound.c_str(); }
    // "" for an index without a font.
    const char* GetFont(int32_t index) const;
    OptionsScreens* GetOwner() const { return mOwner; }

private:
    struct Point
    {
        int16_t x;
        int16_t y;
    };

    OptionsScreens* mOwner;
    String mName;
    String mClickSound;
    String mReleaseSound;
    String mFocusSound;
    String mLostFocusSound;
    String mDragSound;
    String mFonts[4];
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::vector<Point> mPoints;
};

} // namespace qorv
