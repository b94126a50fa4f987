// The application's standard menu button ("APP_Button_Multiline"): a button whose caption is
// one line in the font of its visual state, or two lines when caption 2 holds a word (caption 1
// in the frame's first font over caption 2, translated, in its second), placed at the gizmo's
// points or spread evenly in its box; its disabled look dims the frame's fonts while it draws.
// Its RELEASE actions fade the screen on a page switch. Most application buttons derive from it.
#pragma once

#include "app/ui/Options_Button.h"

#include <cstdint>

namespace qorv
{

class Options_Font;
class Options_Frame;
class Options_Gizmo;
class OptionsScreens;

class APP_Button_Multiline : public Options_Button
{
public:
    // The disabled look: each distinct font of the frame dimmed to a third of its alpha while
    // this lives, its colour given back afterwards. A font that several of the frame's names
    // share is dimmed once, so it neither fades further nor comes back dimmed.
    class DimmedFonts
    {
    public:
        static constexpr int32_t kFrameFontCount = 4;

        DimmedFonts(const OptionsScreens& menus, const Options_Frame& frame);
        ~DimmedFonts();
        DimmedFonts(const DimmedFonts&) = delete;
        DimmedFonts& operator=(const DimmedFonts&) = delete;

    private:
        Options_Font* mFonts[kFrameFontCount] = {};
        uint32_t mKept[kFrameFontCount] = {};
        int32_t mCount = 0;
    };

    // The argument 1 makes the page switches of the RELEASE actions fade.
    APP_Button_Multiline() : Options_Button(1) {}
    static Options_Gizmo* Create() { return new APP_Button_Multiline(); }

    // Two lines when caption 2 is neither empty nor "l", "c" or "r" in any case, else one.
    // -1 for an empty caption 1 or without a frame font; 0 otherwise (a caption that measures
    // empty draws nothing and leaves the four values).
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // Caption 2 as a dictionary key, shown translated.
    void SetCaption2(const char* text) override;

    // The left and top edges of the gizmo's page, else of its layer; -1 without either. A point
    // nearer the screen's corner than these (or a missing point) does not place the caption.
    int32_t GetReferenceLeft() const;
    int32_t GetReferenceTop() const;

private:
    bool IsTwoLine() const;
    int32_t DrawTwoLines(const char* fontA, const char* fontB, int32_t& top, int32_t& bottom, int32_t& left,
                         int32_t& right);
    int32_t DrawOneLine(const char* font, int32_t& top, int32_t& bottom, int32_t& left, int32_t& right);
};

} // namespace qorv
