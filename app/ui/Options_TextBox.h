// The text box (Generic_Text_Box): a text file of the UI data folder (help and credit pages,
// licence texts), named by caption 1, word-wrapped to the area between points 0 and 1 in the
// frame's first font and scrolled by dragging with the left button held.
#pragma once

#include "app/ui/Options_Text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class Options_TextBox : public Options_Text
{
public:
    // The mouse must move more than this many menu units in a frame to scroll a line.
    static constexpr int32_t kDragStep = 10;

    Options_TextBox() : Options_Text(1, -1) {}

    // The file caption 1 names, below the UI data folder, its lines ending at "\n" with an
    // optional "\r" before it and zero bytes left out; "" when it does not open or its name
    // leaves the folder (reported).
    std::string LoadTextFile() const;
    // The lines of text wrapped to the area's width; the lines that fit its height.
    void WrapLines(const std::string& text);

    // LoadTextFile, then WrapLines.
    void UpdateLayout() override;
    // The lines from mFirstLine on that fit the area, aligned as caption 2 says ("c" centred,
    // "r" right, else left); a line that does not fit sets mOverflow.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    int32_t OnClick() override;
    int32_t OnRelease() override;
    // While dragging a text that overflows: a line on for the mouse moving up, back for down.
    void Update() override;

    const std::vector<std::string>& GetLines() const { return mLines; }

    std::vector<std::string> mLines;
    int32_t mFirstLine = 0;
    int32_t mLastMouseX = 0;
    int32_t mLastMouseY = 0;
    int32_t mVisibleLines = 0;
    uint8_t mDragging = 0;
    uint8_t mOverflow = 0;

private:
    // The text area: points 0 and 1, else the gizmo's rectangle.
    void GetArea(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;
    const char* FontName() const;

    int32_t mLineHeight = 0;
};

} // namespace qorv
