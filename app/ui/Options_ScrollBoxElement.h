// An element of a scroll box or a drop-down: a thing of a size drawn at a place the box gives
// it, with a clip rectangle, a visible flag and a tool-tip text. The gizmo element carries a
// gizmo of its own, moved to the element's place and shown and hidden with it.
#pragma once

#include "engine/util/String.h"

#include <cstdint>
#include <string>

namespace qorv
{

class Options_Gizmo;
class Options_ScrollBox;
struct Options_SourceSurface;

class Options_ScrollBoxElement
{
public:
    Options_ScrollBoxElement() = default;
    virtual ~Options_ScrollBoxElement() = default;
    Options_ScrollBoxElement(const Options_ScrollBoxElement&) = delete;
    Options_ScrollBoxElement& operator=(const Options_ScrollBoxElement&) = delete;

    virtual int32_t GetWidth() const { return mWidth; }
    virtual int32_t GetHeight() const { return mHeight; }
    // DrawAt the element's place.
    virtual void Draw() { DrawAt(mX, mY); }
    virtual void DrawAt(int32_t, int32_t) {}
    // Its text, or "".
    virtual const char* GetToolTip() const { return mToolTip.c_str(); }
    virtual void SetVisible(bool visible) { mVisible = visible; }

    // Whether the point lies in the element's rectangle, edges included.
    bool Contains(int32_t x, int32_t y) const
    {
        return x >= mX && x <= mX + GetWidth() && y >= mY && y <= mY + GetHeight();
    }
    bool IsVisible() const { return mVisible; }

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    String mToolTip;
    int32_t mClipTop = 0;
    int32_t mClipBottom = 0;
    int32_t mClipLeft = 0;
    int32_t mClipRight = 0;
    bool mVisible = false;
    Options_ScrollBox* mOwner = nullptr;
};

// An element that carries a gizmo (not owned: the gizmo stays in its page or layer).
class Options_GizmoElement : public Options_ScrollBoxElement
{
public:
    void SetGizmo(Options_Gizmo* gizmo) { mGizmo = gizmo; }
    Options_Gizmo* GetGizmo() const { return mGizmo; }
    // The gizmo's width and height plus 1; 0 when not positive.
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    // Moves the gizmo to the place.
    void DrawAt(int32_t x, int32_t y) override;
    void SetVisible(bool visible) override;

private:
    Options_Gizmo* mGizmo = nullptr;
};

// An element showing a picture (a source surface the manager keeps).
class Options_PictureElement : public Options_ScrollBoxElement
{
public:
    void SetSurface(Options_SourceSurface* surface) { mSurface = surface; }
    Options_SourceSurface* GetSurface() const { return mSurface; }
    // The surface's size, else the element's own.
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    // The surface at (x, y) through the owner box's polygons; nothing without either.
    void DrawAt(int32_t x, int32_t y) override;

    String mPictureName;

private:
    Options_SourceSurface* mSurface = nullptr;
};

// A picture with a text beside or on it, in a font of the menus: at x + 10 (alignment 0),
// centred in the element's width (1) or right-aligned in it (2); centred in its height when
// lower than the element; cut from its end to the width left after its start.
class Options_PictureTextElement : public Options_PictureElement
{
public:
    void SetText(const char* font, const char* text);
    // Without a surface, the text's extent in its font.
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void DrawAt(int32_t x, int32_t y) override;
    // Where the text goes at (x, y) and what of it fits: false when nothing is drawn.
    bool PlaceText(int32_t x, int32_t y, int32_t* textX, int32_t* textY, std::string* shown) const;

    String mText;
    String mFontName;
    int32_t mTextAlignment = 0;

private:
    bool MeasureText(const char* text, int32_t* width, int32_t* height) const;
};

} // namespace qorv
