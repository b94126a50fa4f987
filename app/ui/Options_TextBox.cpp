/*
 * Loads a text file, wraps it into lines at layout time and draws the lines from mFirstLine on.
 * UpdateLayout passes the loaded text to WrapLines, which fills mLines, mLineHeight and
 * mVisibleLines; DrawContents draws nothing until a line height has been measured. Drawing sets
 * mOverflow when a line does not fit, and Update scrolls only with that flag set, so a text must
 * have been drawn before a drag can move it. OnClick and OnRelease switch the dragging on and off.
 */
#include "app/ui/Options_TextBox.h"

#include "app/core/Config.h"
#include "app/ui/OptionsReport.h"
#include "app/ui/OptionsScreens.h"
#include "engine/util/SmartFile.h"
#include "platform/DataPath.h"

#include <algorithm>

namespace qorv
{

std::string Options_TextBox::LoadTextFile() const
{
    const char* name = GetCaptionText();
    if (name[0] == '\0')
        return std::string();
    const std::string folder = gConfig.GetFolder(CONFIG_OPTIONSDIR);
    const std::string path = folder + name;
    if (!platform::IsInsideFolder(path, folder))
    {
        OPTIONS_REPORT("Text file %s lies outside the UI data folder: not read", name);
        return std::string();
    }
    SmartFile file;
    if (!file.ReadOpen(path.c_str(), SFMODE_ASCII))
        return std::string();
    std::string text;
    char block[4096];
    int32_t got = 0;
    // Lives outside the read loop so that a "\r" ending one block and a "\n" starting the next
    // still count as one line end. "a\r\nb" becomes "a\nb", while the "\r" in "a\rb" is kept.
    bool carriageReturn = false;
    while ((got = file.Read(block, static_cast<int32_t>(sizeof block))) > 0)
    {
        for (int32_t i = 0; i < got; ++i)
        {
            const char c = block[i];
            // A "\r" is held back until what follows shows whether it ends a line.
            if (carriageReturn && c != '\n')
                text += '\r';
            carriageReturn = c == '\r';
            if (c != '\r' && c != '\0')
                text += c;
        }
    }
    file.Close();
    return text;
}

const char* Options_TextBox::FontName() const
{
    const char* name = GetFontName();
    return name != nullptr ? name : "";
}

// One negative coordinate discards both points, so the area never mixes a point with a side of the
// rectangle.
void Options_TextBox::GetArea(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const
{
    x0 = GetPointX(0);
    y0 = GetPointY(0);
    x1 = GetPointX(1);
    y1 = GetPointY(1);
    if (x0 < 0 || y0 < 0 || x1 < 0 || y1 < 0)
    {
        x0 = mLeft;
        y0 = mTop;
        x1 = mRight;
        y1 = mBottom;
    }
}

// Greedy wrapping: characters gather in word, and place() moves the word to the current line, or
// starts a new line when the joined text is too wide. The old lines and the scroll position are
// dropped first, so without a parent the box ends up empty with a line height of 0.
void Options_TextBox::WrapLines(const std::string& text)
{
    mLines.clear();
    mFirstLine = 0;
    mOverflow = 0;
    mVisibleLines = 0;
    mLineHeight = 0;
    if (mParentOptionsScreens == nullptr)
        return;
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    GetArea(x0, y0, x1, y1);
    const int32_t width = x1 - x0;
    const char* font = FontName();
    std::string line;
    std::string word;
    const auto place = [&]
    {
        // Runs of spaces and tabs produce empty words; skipping them shrinks each run to one space
        // and drops blanks at the start of a line.
        if (word.empty())
            return;
        const std::string joined = line.empty() ? word : line + " " + word;
        int32_t w = 0;
        int32_t h = 0;
        mParentOptionsScreens->GetTextExtent(font, joined.c_str(), &w, &h);
        // The last positive height measured serves as the height of every line.
        if (h > 0)
            mLineHeight = h;
        // A single word wider than the area gets a line to itself and is not split; the test for
        // an empty line keeps a blank line from being pushed ahead of it.
        if (w > width && !line.empty())
        {
            mLines.push_back(line);
            line = word;
        }
        else
            line = joined;
        word.clear();
    };
    for (const char c : text)
    {
        if (c == ' ' || c == '\t')
            place();
        else if (c == '\n')
        {
            // The pending word must reach the line before the line is stored. The line is pushed
            // even when empty, which keeps the blank lines of the file.
            place();
            mLines.push_back(line);
            line.clear();
        }
        else
            word += c;
    }
    // The text may end without a "\n", so the last word and line are stored here; a text that does
    // end in "\n" gains no extra empty line.
    place();
    if (!line.empty())
        mLines.push_back(line);
    // An empty text measured nothing: no line fits, and nothing is drawn.
    mVisibleLines = mLineHeight > 0 ? (y1 - y0) / mLineHeight : 0;
}

void Options_TextBox::UpdateLayout()
{
    WrapLines(LoadTextFile());
}

int32_t Options_TextBox::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    top = mTop;
    bottom = mBottom;
    left = mLeft;
    right = mRight;
    if (mParentOptionsScreens == nullptr || mLineHeight <= 0)
        return 0;
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    GetArea(x0, y0, x1, y1);
    const char* font = FontName();
    const char* alignment = mCaption2.c_str();
    const bool centred = std::string(alignment) == "c";
    const bool rightAligned = std::string(alignment) == "r";
    for (size_t i = static_cast<size_t>(std::max(mFirstLine, 0)), k = 0; i < mLines.size(); ++i, ++k)
    {
        const int32_t lineTop = y0 + static_cast<int32_t>(k) * mLineHeight;
        // Only whole lines are drawn. With y0 = 0, y1 = 100 and a line height of 30, lines start
        // at 0, 30 and 60; the fourth would end at 120 and sets the flag.
        if (lineTop + mLineHeight > y1)
        {
            // Stays set until the next WrapLines, so a text scrolled to its end, where the
            // remaining lines all fit, can still be dragged back.
            mOverflow = 1;
            break;
        }
        int32_t w = 0;
        int32_t h = 0;
        mParentOptionsScreens->GetTextExtent(font, mLines[i].c_str(), &w, &h);
        int32_t x = x0;
        // For x0 = 100, x1 = 300 and a text 50 wide, centring gives 100 + (200 - 50) / 2 = 175 and
        // right alignment gives 250.
        if (centred)
            x = x0 + (x1 - x0 - w) / 2;
        else if (rightAligned)
            x = x1 - w;
        mParentOptionsScreens->DrawText(font, mLines[i].c_str(), x, lineTop, 0);
    }
    return 0;
}

int32_t Options_TextBox::OnClick()
{
    mDragging = 1;
    // The drag counts from where the press was.
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetMousePos(&mLastMouseX, &mLastMouseY);
    return -1;
}

int32_t Options_TextBox::OnRelease()
{
    mDragging = 0;
    return -1;
}

void Options_TextBox::Update()
{
    if (mDragging == 0 || mOverflow == 0 || mParentOptionsScreens == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    // One call scrolls by one line at most, however far the mouse went: from 200 to 185 is 15
    // units, more than kDragStep, and moves one line on.
    if (mLastMouseY - y > kDragStep)
        ++mFirstLine;
    else if (y - mLastMouseY > kDragStep)
        --mFirstLine;
    const int32_t last = std::max(0, static_cast<int32_t>(mLines.size()) - mVisibleLines / 2);
    mFirstLine = std::clamp(mFirstLine, 0, last);
    mLastMouseX = x;
    mLastMouseY = y;
}

} // namespace qorv
