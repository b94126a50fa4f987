/*
 * Reads the menus' text files and shows them, as rows in the help box and as a rolling text in the
 * credits scroller. ReadMenuTextLines turns an open file into lines, and both gizmos keep them
 * with the markers still in place. The help box reads its file once but picks its section anew on
 * each page entry, through Fill and AddSection. The credits run by frame: DrawContents moves the
 * offset with Step, draws with Lay and hands the measured height to Wrap. Lay and Logo use the
 * parent menus unchecked, so DrawContents has to test for them first.
 */
#include "app/ui/pages/HelpAndCredits.h"

#include "app/core/Config.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/util/BlowFishFile.h"
#include "framework/DataReport.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace qorv
{

namespace
{

constexpr const char* kMenuHeader = "<HEADER>";
constexpr const char* kMenuHeader2 = "<HEADER2>";
constexpr const char* kMenuLogo = "<LOGO>";
constexpr const char* kMenuSectionEnd = "[END]";

// An empty name counts as unset, just like null. The pointer handed in is returned, not a copy, so
// it lives only as long as the caller's string.
const char* MenuFontOr(const char* font, const char* fallback)
{
    return font != nullptr && font[0] != '\0' ? font : fallback;
}

std::string MenuUiDataPath(const char* name)
{
    // Folder and name are joined as they are, so the configured folder has to bring its own
    // trailing separator.
    return std::string(gConfig.GetFolder(CONFIG_OPTIONSDIR)) + name;
}

} // namespace

std::vector<std::string> ReadMenuTextLines(SmartFile& file)
{
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadWholeLine(line))
    {
        // Carriage returns and line feeds go wherever they stand in the line, so the exact
        // comparisons with the markers also work on a file with Windows line ends.
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }),
                   line.end());
        if (line.size() > kMaxMenuTextLine)
            line.resize(kMaxMenuTextLine);
        lines.push_back(line);
    }
    return lines;
}

Options_Gizmo* Options_HelpBox::Create(int32_t)
{
    return new (std::nothrow) Options_HelpBox();
}

std::string Options_HelpBox::SectionName(const char* pageName)
{
    // A 29-character page name just fits with its brackets (31). A longer one loses the closing
    // bracket and perhaps more, so the heading in the help file has to be written in the same cut
    // form to be found.
    if (pageName == nullptr)
        return kNoPageSection;
    std::string name = std::string("[") + pageName + "]";
    if (name.size() > kMaxSectionName)
        name.resize(kMaxSectionName);
    return name;
}

void Options_HelpBox::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    if (!mLinesRead)
    {
        // Set before the file is tried, so a file that fails to open is not tried again on later
        // entries.
        mLinesRead = true;
        const std::string path = MenuUiDataPath(kFileName);
        SmartFile file;
        if (file.ReadOpen(path.c_str(), SFMODE_ASCII))
        {
            mLines = ReadMenuTextLines(file);
            file.Close();
        }
        else
        {
            SayDataErrorOnce("The help file " + path + " could not be read: the help box shows no help");
        }
    }
    // Runs on every entry, not just after reading, because the box may now stand on another page
    // and need another section.
    Fill();
}

void Options_HelpBox::Fill()
{
    RemoveAllItems();
    const char* page = mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetCurrentPageName() : nullptr;
    // The second AddSection runs only when the first added no row, and the fixed text only when
    // both came back empty. The old rows are cleared first, since AddSection only appends.
    if (AddSection(SectionName(page).c_str()) == 0 && AddSection(kGeneralSection) == 0)
        AddRow(kNoHelp, nullptr, MenuFontOr(GetFontName(), "FT_Standard_TEXT"), nullptr, false, nullptr, -1, -1, -1, -1,
               nullptr);
}

int32_t Options_HelpBox::AddSection(const char* name)
{
    // The heading is matched in any case, while the markers and "[END]" below have to match
    // exactly. With two equal headings the first one wins.
    const auto start = std::find_if(mLines.begin(), mLines.end(), [name](const std::string& line)
                                    { return platform::EqualsNoCase(line.c_str(), name); });
    if (start == mLines.end())
        return 0;
    const char* fonts[] = {MenuFontOr(GetFontName(), "FT_Standard_TEXT"), MenuFontOr(GetFontName2(), "FT_LISTBOX_HIGHLIGHT"),
                           MenuFontOr(GetFontName3(), "FT_Standard_VALUE")};
    // The difference in the row count is the result, so a section that is present but adds no rows
    // looks the same to Fill as a missing one.
    const int32_t before = GetCount();
    for (auto line = start + 1; line != mLines.end() && *line != kMenuSectionEnd; ++line)
    {
        const bool marker = *line == kMenuLogo || *line == kMenuHeader || *line == kMenuHeader2;
        if (marker)
        {
            // A marker on the last line has no line to show.
            const auto next = line + 1;
            if (next == mLines.end())
                break;
            if (*line == kMenuLogo)
                AddLogoRow(next->c_str(), LOGO_CENTRE, false);
            else
                AddWrappedText(next->c_str(), *line == kMenuHeader ? fonts[1] : fonts[2]);
            // Steps onto the text the marker applied to; the loop's own increment then passes it,
            // so it is not added a second time in the normal font.
            line = next;
            continue;
        }
        // Other bracketed lines are skipped rather than ending the section. Headings stacked above
        // one text therefore share it: with "[A]", "[B]", a text and "[END]", both names find that
        // text.
        if (!line->empty() && (*line)[0] == '[')
            continue;
        AddWrappedText(line->c_str(), fonts[0]);
    }
    return GetCount() - before;
}

Options_Gizmo* Options_CreditsScroller::Create(int32_t)
{
    return new (std::nothrow) Options_CreditsScroller();
}

void Options_CreditsScroller::OnPageEnter()
{
    Options_Animation::OnPageEnter();
    // The gizmo outlives a page visit, so the lines and value texts of the last one are dropped
    // first; otherwise the value texts would pile up.
    mLines.clear();
    ClearValueTexts();
    const std::string path = MenuUiDataPath(kFileName);
    int32_t promised = 0;
    int32_t held = 0;
    BlowFishFile file;
    // Checked before opening, and the two byte counts are filled in for the message. After any
    // failure mLines stays empty, which the loops here and in Lay take without a special case.
    if (BlowFishFile::HasWrongLength(path.c_str(), promised, held))
    {
        // An enciphered file whose length word does not fit its size would read as plain
        // bytes: it is refused whole.
        SayDataErrorOnce("The credits file " + path + " is damaged (its length word promises " +
                         std::to_string(promised) + " bytes of text, its blocks hold " + std::to_string(held) +
                         "): the credits show nothing");
    }
    else if (file.ReadOpen(path.c_str(), SFMODE_ASCII))
    {
        mLines = ReadMenuTextLines(file);
        file.Close();
    }
    else
    {
        SayDataErrorOnce("The credits file " + path + " could not be read: the credits show nothing");
    }
    for (size_t i = 0; i < mLines.size(); ++i)
    {
        if (mLines[i] == kMenuHeader2)
            AddValueText(mLines[i].c_str(), 0);
        else if (mLines[i] == kMenuHeader && i + 1 < mLines.size())
            AddValueText(mLines[i + 1].c_str(), 0);
    }
    // With a top of 100 and a bottom of 500 the first line starts at 300, so some text can show at
    // once instead of having to climb from the bottom edge.
    mOffset = (mTop + mBottom) / 2;
    mElapsed = 0.0f;
}

int32_t Options_CreditsScroller::OnClick()
{
    mPressed = true;
    return -1;
}

int32_t Options_CreditsScroller::OnRelease()
{
    // Clearing the drag as well lets the automatic scroll go on at once, without waiting out
    // kDragPause.
    mPressed = false;
    mDragged = false;
    return -1;
}

void Options_CreditsScroller::Step(float seconds, int32_t pointerY)
{
    // Counts the time since the last automatic step, not since the last pointer movement. During a
    // drag no step resets it, so it grows until it passes kDragPause.
    mElapsed += seconds;
    if (mPressed)
    {
        if (pointerY != mLastPointerY)
        {
            mOffset += mLastPointerY - pointerY;
            mDragged = true;
        }
        else if (!mDragged)
        {
            // Applied once per call whatever the frame time, so the fast run depends on the frame
            // rate. It stops as soon as the pointer has moved during this press.
            mOffset -= kFastForward;
        }
    }
    // Updated even while nothing is pressed, so a new press measures its first movement from the
    // last frame and the text does not jump.
    mLastPointerY = pointerY;
    if (mElapsed > kDragPause)
        mDragged = false;
    if (mElapsed > kStepTime && !mDragged)
    {
        // At most one unit per call, and the surplus time is dropped: a frame of 0.05 seconds
        // moves the text by 1, not by 5.
        mOffset -= 1;
        mElapsed = 0.0f;
    }
}

void Options_CreditsScroller::Wrap(int32_t textHeight)
{
    // The sum is widened to 64 bits so that a large height cannot overflow. With a top of 100 and
    // a height of 500, an offset of -400 still stays and -401 starts over at the bottom.
    if (int64_t{mOffset} + textHeight < mTop)
        mOffset = mBottom;
}

int32_t Options_CreditsScroller::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    OptionsScreens* menus = mParentOptionsScreens;
    if (menus == nullptr)
        return 0;
    int32_t x = 0;
    int32_t y = 0;
    menus->GetMousePos(&x, &y);
    Step(menus->GetFrameTime(), y);
    // Lay draws at the offset Step has just set, and Wrap uses the height it returns, so a restart
    // at the bottom first shows in the next frame.
    Wrap(Lay(top, bottom, left, right));
    return 0;
}

int32_t Options_CreditsScroller::Lay(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    OptionsScreens* menus = mParentOptionsScreens;
    const char* fonts[] = {MenuFontOr(GetFontName(), menus->GetDefaultFontName()),
                           MenuFontOr(GetFontName2(), menus->GetDefaultFontName()),
                           MenuFontOr(GetFontName3(), menus->GetDefaultFontName())};
    const int32_t middle = (mLeft + mRight) / 2;
    // Caption 3's number: units between two lines, beyond their own heights.
    const int32_t gap = std::max(0, static_cast<int32_t>(std::strtol(mCaption3.c_str(), nullptr, 10)));
    const char* font = fonts[0];
    bool logoNext = false;
    int32_t y = mOffset;
    for (const std::string& line : mLines)
    {
        // Past the menus' bottom nothing more is drawn; the height counts on.
        const bool shown = y < kScreenBottom;
        if (logoNext)
        {
            logoNext = false;
            Options_SourceSurface* logo = Logo(line);
            // A logo that cannot be shown takes no room at all, not even the gap.
            if (logo == nullptr)
                continue;
            // The height is cut to the room left above the gizmo's bottom and is 0 for a logo
            // starting below it. With a bottom of 500, a logo 80 high at 460 gets 40. By the time
            // the whole text has passed the top the full heights count again, so Wrap gets the
            // true total.
            const int32_t height = std::max(0, std::min(logo->mHeight, mBottom - y));
            if (shown && y >= mTop && height > 0)
            {
                const int32_t lx = middle - logo->mWidth / 2;
                SetPolygonFromFrame(logo, gOptionsCanvas.GetScreenSurface(), lx, y, logo->mWidth, height);
                top = std::min(top, y);
                bottom = std::max(bottom, y + height);
                left = std::min(left, lx);
                right = std::max(right, lx + logo->mWidth);
            }
            y += height + gap;
            continue;
        }
        int32_t width = 0;
        int32_t height = 0;
        // An empty line is measured as a space so that it keeps the height of a line. A marker is
        // measured too and, though not drawn, leaves a blank line's room before what it announces.
        menus->GetTextExtent(font, line.empty() ? " " : line.c_str(), &width, &height);
        if (line == kMenuHeader || line == kMenuHeader2 || line == kMenuLogo)
        {
            font = line == kMenuHeader ? fonts[1] : line == kMenuHeader2 ? fonts[2] : font;
            logoNext = line == kMenuLogo;
        }
        else
        {
            // Text is drawn only when it fits wholly between top and bottom, unlike a logo, whose
            // height is cut at the bottom.
            if (shown && y >= mTop && y + height <= mBottom)
            {
                menus->DrawText(font, line.c_str(), middle - width / 2, y, 0);
                top = std::min(top, y);
                bottom = std::max(bottom, y + height);
                left = std::min(left, middle - width / 2);
                right = std::max(right, middle + width / 2);
            }
            // A header font holds for one text line only.
            font = fonts[0];
        }
        y += height + gap;
    }
    return y - mOffset;
}

Options_SourceSurface* Options_CreditsScroller::Logo(const std::string& name)
{
    // A picture of the menus' own files only: a bare file name, never a path the file steers.
    if (!platform::IsBareFileName(name.c_str()) || name.find("..") != std::string::npos)
        return nullptr;
    OptionsScreens* menus = mParentOptionsScreens;
    // Lay asks for each logo on every frame, so a known picture or a remembered failure has to
    // answer before the archive is opened.
    if (Options_SourceSurface* known = menus->FindSurface(name.c_str()))
        return known;
    if (std::find(mMissingLogos.begin(), mMissingLogos.end(), name) != mMissingLogos.end())
        return nullptr;
    zelkMASFile* archive = nullptr;
    const bool opened = gOptionsCanvas.OpenArchive(MenuUiDataPath(OptionsScreens::kAssetArchive).c_str(), &archive) == 0;
    // Loading is tried while the archive is open, and even if it did not open; only an archive
    // that was opened is closed again.
    Options_SourceSurface* logo = menus->LoadSurface(name.c_str(), false, true, true, 0, 0, 0, 0);
    if (opened)
        gOptionsCanvas.CloseArchive(archive);
    if (logo == nullptr)
        mMissingLogos.push_back(name);
    return logo;
}

} // namespace qorv
