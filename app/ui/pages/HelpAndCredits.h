// The texts that ship as files in the UI data folder: the help box ("App_Selbox_Help") shows the
// section of "help.txt" named after the current page, and the credits scroller
// ("APP_Animation_Credits") scrolls "credits.dok", plain or enciphered, up through its gizmo.
// Both files are lines of at most kMaxLine characters; the markers "<HEADER>", "<HEADER2>" and
// "<LOGO>", each on a line of its own, say how the next line shows (the second font, the third,
// a picture of that name).
#pragma once

#include "app/ui/Options_Animation.h"
#include "app/ui/Options_SelectBox.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SmartFile;

namespace qorv
{

class Options_Gizmo;
struct Options_SourceSurface;

// The longest line of the help and credits files; the rest of a longer line is dropped.
constexpr size_t kMaxMenuTextLine = 255;

// Every line of an open file, "\r" and the line feed removed, each cut to kMaxMenuTextLine.
std::vector<std::string> ReadMenuTextLines(SmartFile& file);

class Options_HelpBox : public Options_SelectBox
{
public:
    static constexpr const char* kFileName = "help.txt";
    static constexpr const char* kGeneralSection = "[GENERAL]";
    static constexpr const char* kNoHelp = "No Help available";
    // The section of a manager without a current page.
    static constexpr const char* kNoPageSection = "[MAIN_SIMULATION]";
    static constexpr size_t kMaxSectionName = 31;

    static Options_Gizmo* Create(int32_t);
    Options_HelpBox() { SetRowsSelectable(false); }

    // Reads the file on the first entry (a missing one is said once and holds no line), then
    // fills: the current page's section, else "[GENERAL]", else the row kNoHelp.
    void OnPageEnter() override;

    // "[" + the page name + "]", at most kMaxSectionName characters; kNoPageSection for none.
    static std::string SectionName(const char* pageName);
    const std::vector<std::string>& GetLines() const { return mLines; }

private:
    void Fill();
    // The rows of the first section line equal to name (any case), up to "[END]" or the end of
    // the file; the number of rows added.
    int32_t AddSection(const char* name);

    std::vector<std::string> mLines;
    bool mLinesRead = false;
};

class Options_CreditsScroller : public Options_Animation
{
public:
    static constexpr const char* kFileName = "credits.dok";
    // One unit up per step of this many seconds while nothing is dragged.
    static constexpr float kStepTime = 0.01f;
    // A drag holds the automatic scroll this long.
    static constexpr float kDragPause = 2.0f;
    // Units a frame while the button is held without moving.
    static constexpr int32_t kFastForward = 10;
    // The menus' bottom: lines are drawn down to it.
    static constexpr int32_t kScreenBottom = 768;

    static Options_Gizmo* Create(int32_t);

    // Reads the file again (a missing or damaged one is said once and holds no line), the
    // header texts as value texts, and the offset at the gizmo's vertical middle: the credits
    // start again on each visit of the page.
    void OnPageEnter() override;
    // Steps the scroll by the frame time and the pointer, then draws the lines that lie inside
    // the gizmo, centred on its middle, each caption 3's number of units below the one before
    // (0 without one); 0.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // The button held over the credits: held still they run fast, dragged they follow it.
    int32_t OnClick() override;
    int32_t OnRelease() override;

    // The scroll step of one frame of seconds with the pointer at y (menu units).
    void Step(float seconds, int32_t pointerY);
    // The height of the text from offset on: once it has passed above the gizmo's top, the
    // credits start again at its bottom.
    void Wrap(int32_t textHeight);

    const std::vector<std::string>& GetLines() const { return mLines; }
    int32_t GetOffset() const { return mOffset; }
    bool IsDragged() const { return mDragged; }

private:
    // Draws the lines from the offset down and gives the height of them all.
    int32_t Lay(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right);
    // The picture of a "<LOGO>" line, a bare file name, from the UI asset archive; null for a
    // name with a folder or "..", or when it does not load.
    Options_SourceSurface* Logo(const std::string& name);

    std::vector<std::string> mLines;
    float mElapsed = 0.0f;
    int32_t mOffset = 0;
    int32_t mLastPointerY = 0;
    bool mPressed = false;
    bool mDragged = false;
    // "<LOGO>" pictures that did not load: not looked for again every frame.
    std::vector<std::string> mMissingLogos;
};

} // namespace qorv
