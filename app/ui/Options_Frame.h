// A gizmo's style, shared by name among gizmos (an ATTRIBUTESET of a menu file): the pictures
// of its visual states (index N of each list is the picture of state N, a surface picture drawn
// at the gizmo's corner plus its own left and top, a background picture at the corner), the
// sounds the gizmo plays, its font names, an alignment word, its preferred size and its offset
// points. The pictures are owned; their surfaces are the UI manager's.
#pragma once

#include "engine/util/String.h"

#include <cstdint>
#include <vector>

namespace qorv
{

class OptionsScreens;
struct Options_PictureFrames;

class Options_Frame
{
public:
    explicit Options_Frame(OptionsScreens* owner = nullptr) : mOwner(owner) {}
    // Both picture lists with every animation chain.
    virtual ~Options_Frame();
    Options_Frame(const Options_Frame&) = delete;
    Options_Frame& operator=(const Options_Frame&) = delete;

    void SetName(const char* name) { mName = name; }
    void SetClickSound(const char* name) { mClickSound = name; }
    void SetReleaseSound(const char* name) { mReleaseSound = name; }
    void SetFocusSound(const char* name) { mFocusSound = name; }
    void SetLostFocusSound(const char* name) { mLostFocusSound = name; }
    void SetDragSound(const char* name) { mDragSound = name; }
    void SetFont1(const char* name) { mFonts[0] = name; }
    void SetFont2(const char* name) { mFonts[1] = name; }
    void SetFont3(const char* name) { mFonts[2] = name; }
    void SetFont4(const char* name) { mFonts[3] = name; }
    void SetAlignment(const char* text) { mAlignment = text; }
    // Negative sides are kept as 0.
    void SetSize(int32_t width, int32_t height);
    void GetSize(int32_t* width, int32_t* height) const;

    // A picture of the named surface (the owner's, registered without its pixels) with the
    // rectangle, or the whole image with whole; behind chainHead when that is a picture of the
    // same list (its time copied, its sub-frame count raised), else at the list's end. Null for
    // a null name or a surface that cannot be found, which reportErrors says in a message box.
    Options_PictureFrames* AddSurfaceFrame(int32_t top, int32_t bottom, int32_t left, int32_t right,
                                           const char* surfaceName, bool wholeSurface, bool reportErrors,
                                           Options_PictureFrames* chainHead);
    Options_PictureFrames* AddBackgroundFrame(int32_t top, int32_t bottom, int32_t left, int32_t right,
                                              const char* surfaceName, bool wholeSurface, bool reportErrors,
                                              Options_PictureFrames* chainHead);
    // Every surface picture with its animation chain deleted; the count becomes 0.
    void ClearSurfaceFrames();
    // Surface picture n; null for a negative n or one not below the count.
    Options_PictureFrames* GetElement(int32_t n) const;
    // Background picture n; any n of 0 or below gives the first, one not below the count null.
    Options_PictureFrames* GetBackgroundFrame(int32_t n) const;
    // The pictures chained behind surface picture n; 0 without it.
    int32_t GetSubFrameCount(int32_t n) const;
    int32_t GetElementCount() const { return mSurfaceFrameCount; }
    int32_t GetBackgroundCount() const { return mBackgroundFrameCount; }

    // Point n; false with both outputs 0 when there is none.
    bool GetPoint(int32_t n, int16_t* x, int16_t* y) const;
    // Values cut to 16 bits.
    bool AppendPoint(int32_t x, int32_t y);
    // n equal to the count appends, an existing point is overwritten; false for any other n.
    bool SetPoint(int32_t n, int32_t x, int32_t y);
    int32_t GetPointCount() const { return static_cast<int32_t>(mPoints.size()); }
    // Points 0 and 1, given only by a frame of three points or more (two do not give them);
    // otherwise the outputs are left as they were.
    void GetSecondaryOffset(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) const;

    const char* GetName() const { return mName.c_str(); }
    const char* GetClickSound() const { return mClickSound.c_str(); }
    const char* GetReleaseSound() const { return mReleaseSound.c_str(); }
    const char* GetFocusSound() const { return mFocusSound.c_str(); }
    const char* GetLostFocusSound() const { return mLostFocusSound.c_str(); }
    const char* GetDragSound() const { return mDragSound.c_str(); }
    const char* GetAlignment() const { return mAlignment.c_str(); }
    // Font 1 to 4 by index 0 to 3; "" for another index.
    const char* GetFont(int32_t index) const;
    OptionsScreens* GetOwner() const { return mOwner; }

    // The next frame of the manager's frame list.
    Options_Frame* mNext = nullptr;

private:
    struct Point
    {
        int16_t x;
        int16_t y;
    };

    Options_PictureFrames* AddFrame(Options_PictureFrames*& list, int32_t& count, int32_t top, int32_t bottom,
                                    int32_t left, int32_t right, const char* surfaceName, bool wholeSurface,
                                    bool reportErrors, Options_PictureFrames* chainHead);
    static void DeleteFrames(Options_PictureFrames*& list);

    OptionsScreens* mOwner;
    Options_PictureFrames* mSurfaceFrames = nullptr;
    int32_t mSurfaceFrameCount = 0;
    Options_PictureFrames* mBackgroundFrames = nullptr;
    int32_t mBackgroundFrameCount = 0;
    String mName;
    String mClickSound;
    String mReleaseSound;
    String mFocusSound;
    String mLostFocusSound;
    String mDragSound;
    String mFonts[4];
    String mAlignment;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::vector<Point> mPoints;
};

} // namespace qorv
