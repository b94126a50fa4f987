/*
 * Keeps a tree of tabs and shows some of its child lists as rows. ReadCustomData builds the tree
 * from text, BuildTabs then gives every tab a place and a sprite, and only after that can drawing
 * and hit testing work. mRows holds plain pointers into the tree that mRoot owns, so it must be
 * emptied before the tree goes. Clicks and page changes both go through SelectTab, which sets the
 * lights, opens rows and may show a page; DrawContents and FindTabAt walk the same rows, so only a
 * shown tab can be hit.
 */
#include "app/ui/Options_TabNavBar.h"

#include "app/render/VidMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Font.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/Options_Page.h"
#include "engine/graphics/zelkFont.h"
#include "engine/util/SmartFile.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cstring>

namespace qorv
{

namespace
{

// Places and sizes of tabs are in this 1024 by 768 space and are scaled to pixels only for
// sprites, extents and hit tests.
constexpr int32_t kTabMenuWidth = 1024;
constexpr int32_t kTabMenuHeight = 768;

// The screen's size in pixels, as the sprites take their fractions of it; the menu area's
// without a screen.
void TabScreenSize(int32_t* width, int32_t* height)
{
    *width = gVidMan.GetScreenWidth();
    *height = gVidMan.GetScreenHeight();
    // The fallback also keeps both sizes above zero, which BuildTabs needs because it divides by
    // them.
    if (*width <= 0 || *height <= 0)
    {
        *width = kTabMenuWidth;
        *height = kTabMenuHeight;
    }
}

// The quoted value of key cut to a tab's text; false when the line is not key.
bool ReadTabText(FileLine& line, const char* key, std::string& out)
{
    // Read into a local first, so out keeps its value when the line holds another key; the chains
    // of readers in ReadCustomData count on that.
    std::string value;
    if (!line.ReadString(key, value))
        return false;
    out = value.substr(0, Options_Tab::kMaxText);
    return true;
}

bool ReadTabColour(FileLine& line, const char* key, uint32_t& out)
{
    int32_t a = 0;
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    if (!line.ReadLongs(key, &a, &r, &g, &b))
        return false;
    out = ArgbOf(a, r, g, b);
    return true;
}

// Splits the colour into alpha, red, green and blue, the order ReadTabColour takes them in:
// 0x80FFFF00 is written as (128, 255, 255, 0).
bool WriteTabColour(SmartFile* file, const std::string& pad, const char* key, uint32_t colour)
{
    return file->FPrintf("  %s%s=(%d, %d, %d, %d)\n", pad.c_str(), key, static_cast<int32_t>(colour >> 24),
                         static_cast<int32_t>((colour >> 16) & 0xFFu), static_cast<int32_t>((colour >> 8) & 0xFFu),
                         static_cast<int32_t>(colour & 0xFFu));
}

} // namespace

// The returned pointer stays good when more children are added: the vector may move its
// unique_ptrs, but not the tabs they own. The reader's stack, mParent and mRows depend on this.
// Equal names are not refused.
Options_Tab* Options_Tab::AddChild(const std::string& name)
{
    mChildren.push_back(std::make_unique<Options_Tab>());
    Options_Tab* child = mChildren.back().get();
    child->mName = name.substr(0, kMaxText);
    child->mParent = this;
    return child;
}

// Of several children with the same name the first is found. Names and mAutoSelectChild are cut to
// the same length when read, so a long name still matches.
Options_Tab* Options_Tab::FindChild(const std::string& name) const
{
    for (const auto& child : mChildren)
    {
        if (child->mName == name)
            return child.get();
    }
    return nullptr;
}

bool Options_TabNavBar::ReadCustomData(Options_OSC_Reader* reader)
{
    // The rows go first, as they point into the tree that the next line deletes.
    mRows.clear();
    mRoot.reset();
    if (reader == nullptr)
        return true;
    FileLine& line = reader->GetLine();
    // The tabs whose blocks are open, innermost last; null for the bar's own block and for a
    // block that is skipped (a second root, or a tab nested too deep).
    std::vector<Options_Tab*> open;
    Options_Tab* named = nullptr;
    bool namedPending = false;
    bool started = false;
    while (reader->ReadNextLine())
    {
        const char* text = line.mLine;
        if (std::strcmp(text, "{") == 0)
        {
            open.push_back(namedPending ? named : nullptr);
            namedPending = false;
            named = nullptr;
            started = true;
            continue;
        }
        // A block belongs to a tab only when its brace is the very next line; a line in between
        // drops the claim, and the block is then opened as null and skipped.
        namedPending = false;
        if (!started)
            return true; // no block follows the keyword
        if (text[0] == '}')
        {
            open.pop_back();
            if (open.empty())
                return true;
            continue;
        }
        // The stack is not empty here: started is set only along with a push, and the pop that
        // empties it returns. The bar's own block makes the size 1 and the root's block 2, so at
        // size 32 the tab being added is on level 32, counting the root as 1.
        const bool barLevel = open.size() == 1;
        Options_Tab* current = open.back();
        std::string name;
        if (ReadTabText(line, "Tab", name))
        {
            namedPending = true;
            if (barLevel)
            {
                if (mRoot != nullptr)
                {
                    reader->Report(OSC_WARNING, "More than one root tab in Tab_NavBar definition");
                    continue;
                }
                mRoot = std::make_unique<Options_Tab>();
                mRoot->mName = name.substr(0, Options_Tab::kMaxText);
                named = mRoot.get();
            }
            else if (current != nullptr && static_cast<int32_t>(open.size()) <= kMaxTabDepth)
                named = current->AddChild(name);
            continue;
        }
        // Inside a tab's block only these two keys and nested tabs count; bar settings written
        // there are ignored.
        if (current != nullptr)
        {
            ReadTabText(line, "Page", current->mPage) || ReadTabText(line, "AutoSelectChild", current->mAutoSelectChild);
            continue;
        }
        if (!barLevel)
            continue;
        // The sizes are coordinates: the rows add them up.
        const auto size = [&](const char* key, int32_t& out)
        {
            double value = 0.0;
            if (!line.ReadDoubles(key, &value))
                return false;
            out = reader->Coordinate(value);
            return true;
        };
        // Each reader returns false when the line is not its key, so the chain stops at the first
        // match and an unknown line changes nothing. Keys missing from the block leave the members
        // as they were, since only the tree and the rows are reset at the start.
        size("TabWidth", mTabWidth) || size("TabHeight", mTabHeight) ||
            size("TabSpaceHorizontal", mTabSpaceHorizontal) || size("TabSpaceVertical", mTabSpaceVertical) ||
            line.ReadFloats("RolloverPulseTime", &mRolloverPulseTime) ||
            line.ReadFloats("TabFontScale", &mTabFontScale) ||
            ReadTabColour(line, "ColorNotSelected_ARGB", mColorNotSelected) ||
            ReadTabColour(line, "ColorSelected_ARGB", mColorSelected) ||
            ReadTabColour(line, "ColorRollover_ARGB", mColorRollover) ||
            ReadTabColour(line, "TabFontColorNotSelected", mTabFontColorNotSelected) ||
            ReadTabColour(line, "TabFontColorSelected", mTabFontColorSelected) ||
            ReadTabColour(line, "TabFontColorRollover", mTabFontColorRollover) ||
            ReadTabText(line, "Texture", mTexture);
    }
    // The text ended before the closing brace: what was read up to there is kept.
    return true;
}

bool Options_TabNavBar::WriteTab(SmartFile* file, const Options_Tab& tab, int32_t indent) const
{
    const std::string pad(static_cast<size_t>(indent), ' ');
    // Each write stands to the left of && so that it runs even after an earlier one failed; ok
    // only gathers the result. The page is written even when empty, the automatic child only when
    // set.
    bool ok = file->FPrintf("%s%s=\"%s\"\n", pad.c_str(), "Tab", tab.mName.c_str());
    ok = file->FPrintf("%s{\n", pad.c_str()) && ok;
    ok = file->FPrintf("  %s%s=\"%s\"\n", pad.c_str(), "Page", tab.mPage.c_str()) && ok;
    if (!tab.mAutoSelectChild.empty())
        ok = file->FPrintf("  %s%s=\"%s\"\n", pad.c_str(), "AutoSelectChild", tab.mAutoSelectChild.c_str()) && ok;
    for (const auto& child : tab.mChildren)
        ok = WriteTab(file, *child, indent + 2) && ok;
    return file->FPrintf("%s}\n", pad.c_str()) && ok;
}

bool Options_TabNavBar::WriteCustomData(SmartFile* file, int32_t indent)
{
    if (file == nullptr)
        return false;
    const std::string pad(static_cast<size_t>(std::max(indent, 0)), ' ');
    const char* p = pad.c_str();
    bool ok = file->FPrintf("%s%s\n", p, "CUSTOMDATA");
    ok = file->FPrintf("%s{\n", p) && ok;
    ok = file->FPrintf("  %s%s=%d\n", p, "TabWidth", mTabWidth) && ok;
    ok = file->FPrintf("  %s%s=%d\n", p, "TabHeight", mTabHeight) && ok;
    ok = file->FPrintf("  %s%s=%d\n", p, "TabSpaceHorizontal", mTabSpaceHorizontal) && ok;
    ok = file->FPrintf("  %s%s=%d\n", p, "TabSpaceVertical", mTabSpaceVertical) && ok;
    ok = WriteTabColour(file, pad, "ColorNotSelected_ARGB", mColorNotSelected) && ok;
    ok = WriteTabColour(file, pad, "ColorSelected_ARGB", mColorSelected) && ok;
    ok = WriteTabColour(file, pad, "ColorRollover_ARGB", mColorRollover) && ok;
    ok = file->FPrintf("  %s%s=%.3f\n", p, "RolloverPulseTime", static_cast<double>(mRolloverPulseTime)) && ok;
    ok = file->FPrintf("  %s%s=\"%s\"\n", p, "Texture", mTexture.c_str()) && ok;
    ok = file->FPrintf("  %s%s=%.3f\n", p, "TabFontScale", static_cast<double>(mTabFontScale)) && ok;
    ok = WriteTabColour(file, pad, "TabFontColorNotSelected", mTabFontColorNotSelected) && ok;
    ok = WriteTabColour(file, pad, "TabFontColorSelected", mTabFontColorSelected) && ok;
    ok = WriteTabColour(file, pad, "TabFontColorRollover", mTabFontColorRollover) && ok;
    // The root is written as a tab one step further in, where ReadCustomData looks for it at bar
    // level.
    if (mRoot != nullptr)
        ok = WriteTab(file, *mRoot, std::max(indent, 0) + 2) && ok;
    return file->FPrintf("%s}\n", p) && ok;
}

void Options_TabNavBar::OnLoaded()
{
    BuildTabs();
}

// Places the children of tab in one row, then recurses into each of them; a child's own place must
// be set before the recursion, which starts from it. Hidden rows are laid out too, so the extent
// covers the whole tree.
void Options_TabNavBar::LayOut(Options_Tab* tab, const char* font, int32_t& extentRight, int32_t& extentBottom)
{
    const int32_t count = static_cast<int32_t>(tab->mChildren.size());
    if (count == 0)
        return;
    const int32_t pitch = mTabWidth + mTabSpaceHorizontal;
    // The root's row starts at the gizmo's left edge, other rows about their parent. With the
    // default pitch of 105, four children of a tab at 400 start at 295, since 3 / 2 is 1, and the
    // second one stands right under the parent.
    int32_t start = tab == mRoot.get() ? mLeft : tab->mX - pitch * ((count - 1) / 2);
    // A pitch below 1 (no width and no gap) lays every tab on one place: nothing to shift.
    if (pitch >= 1)
    {
        const int64_t end = static_cast<int64_t>(start) + static_cast<int64_t>(count) * pitch;
        // Moves the row left by whole pitches: four tabs from 800 end at 1220, which is 196 too
        // far, so they move 2 pitches to 590 and end at 1010.
        if (end > kTabMenuWidth)
            start -= static_cast<int32_t>(pitch * ((end - kTabMenuWidth) / pitch + 1));
        // Comes after the shift to the left, so a row too wide for the menu gives way on its right
        // side. With mLeft at 100, a start of 50 moves one pitch to 155.
        if (start < mLeft)
            start += pitch * std::clamp((mLeft - start) / pitch, 1, 99);
    }
    const int32_t y = tab->mY + mTabHeight + mTabSpaceVertical;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    TabScreenSize(&screenWidth, &screenHeight);
    for (int32_t i = 0; i < count; ++i)
    {
        Options_Tab* child = tab->mChildren[static_cast<size_t>(i)].get();
        child->mX = start + i * pitch;
        child->mY = y;
        // The tree may be laid out again by another BuildTabs, so the sprite of the earlier layout
        // is dropped before a new one is made.
        child->mSprite.Reset();
        child->mSprite.CreateNamed(font, mColorNotSelected, mTexture.c_str(),
                                   static_cast<float>(child->mX) / kTabMenuWidth,
                                   static_cast<float>(child->mY) / kTabMenuHeight, 0.0f,
                                   static_cast<float>(mTabWidth) / kTabMenuWidth,
                                   static_cast<float>(mTabHeight) / kTabMenuHeight, SPRITE_TOP_LEFT);
        // The extent from the place the sprite is given, so that it holds without a device too.
        const int64_t right = static_cast<int64_t>(child->mX + mTabWidth) * screenWidth / kTabMenuWidth;
        const int64_t bottom = static_cast<int64_t>(child->mY + mTabHeight) * screenHeight / kTabMenuHeight;
        extentRight = std::max(extentRight, static_cast<int32_t>(right));
        extentBottom = std::max(extentBottom, static_cast<int32_t>(bottom));
        LayOut(child, font, extentRight, extentBottom);
    }
}

void Options_TabNavBar::BuildTabs()
{
    if (mRoot == nullptr)
    {
        // Without a tree the bar gets a root with one tab. From then on it is the bar's real tree,
        // which WriteCustomData writes out like any other.
        mRoot = std::make_unique<Options_Tab>();
        mRoot->mName = "Root";
        mRoot->AddChild("Empty");
    }
    mRows.clear();
    // The root row sits at the gizmo's top: the root stands one row above it.
    mRoot->mX = mLeft;
    mRoot->mY = mTop - mTabHeight - mTabSpaceVertical;
    const char* font = "";
    if (mParentOptionsScreens != nullptr)
    {
        // The frame's first font, else the menus' own.
        const char* name = GetFontName();
        const Options_Font* frameFont = name != nullptr ? mParentOptionsScreens->FindFont(name) : nullptr;
        if (frameFont == nullptr)
            frameFont = mParentOptionsScreens->GetDefaultFont();
        if (frameFont != nullptr && frameFont->mFont != nullptr)
            font = frameFont->mFont->GetName();
    }
    int32_t extentRight = 0;
    int32_t extentBottom = 0;
    LayOut(mRoot.get(), font, extentRight, extentBottom);
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    TabScreenSize(&screenWidth, &screenHeight);
    // Back from pixels to menu units, rounding down both ways: on a screen 1920 wide a right edge
    // of 305 becomes 571 pixels and returns as 304.
    mRight = static_cast<int32_t>(static_cast<int64_t>(extentRight) * kTabMenuWidth / screenWidth);
    mBottom = static_cast<int32_t>(static_cast<int64_t>(extentBottom) * kTabMenuHeight / screenHeight);
    AddRow(mRoot.get());
    // This selection asks for the child's page, so building the tabs can itself change the page
    // shown.
    if (!mRoot->mAutoSelectChild.empty())
    {
        if (Options_Tab* child = mRoot->FindChild(mRoot->mAutoSelectChild))
            SelectTab(child, false, true, true);
    }
}

// Ignores null, a tab without children and a row already shown, so callers add rows without
// checking. Rows stay in the order they were added, which need not be top to bottom: each tab has
// its own place.
void Options_TabNavBar::AddRow(Options_Tab* parent)
{
    if (parent != nullptr && !parent->mChildren.empty() && std::find(mRows.begin(), mRows.end(), parent) == mRows.end())
        mRows.push_back(parent);
}

// Lights tab and clears its siblings, then climbs to the parents, then goes down to the automatic
// child or shows the tab's own page. The climb passes false for withAutoChild, or a parent could
// select another child in place of this tab. It stops below the root, which is never lit by it.
// Since the parents come first, the tab's own page is the last one asked for.
void Options_TabNavBar::SelectTab(Options_Tab* tab, bool withParents, bool withAutoChild, bool showPage)
{
    if (tab == nullptr)
        return;
    Options_Tab* parent = tab->mParent;
    if (parent != nullptr)
    {
        for (const auto& sibling : parent->mChildren)
            sibling->mSelected = false;
        AddRow(parent);
    }
    tab->mSelected = true;
    // The parents show their pages only when the tab does: a page shown from elsewhere lights
    // its tab's parents without leaving for theirs.
    if (withParents && parent != nullptr && parent != mRoot.get())
        SelectTab(parent, true, false, showPage);
    if (withAutoChild && !tab->mAutoSelectChild.empty())
    {
        if (Options_Tab* child = tab->FindChild(tab->mAutoSelectChild))
        {
            // The child adds this tab's row as its parent's row and takes over the page, so this
            // tab's own page is not shown. When no child has that name, the code below shows it
            // instead.
            SelectTab(child, false, true, true);
            return;
        }
    }
    AddRow(tab);
    if (showPage && !tab->mPage.empty() && mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GoToPageByName(tab->mPage.c_str(), 0);
}

Options_Tab* Options_TabNavBar::FindTabByPage(Options_Tab* tab, const char* pageName)
{
    if (tab == nullptr || pageName == nullptr)
        return nullptr;
    // A tab is tested before its children, so where both name the same page the parent is found.
    if (!tab->mPage.empty() && platform::EqualsNoCase(tab->mPage.c_str(), pageName))
        return tab;
    for (const auto& child : tab->mChildren)
    {
        if (Options_Tab* found = FindTabByPage(child.get(), pageName))
            return found;
    }
    return nullptr;
}

Options_Tab* Options_TabNavBar::FindTabAt(int32_t x, int32_t y) const
{
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    TabScreenSize(&screenWidth, &screenHeight);
    // Point and edges are rounded down to pixels in the same way and all four edges count as
    // inside. On a screen 640 wide a tab ending at 200 ends at pixel 125, and a pointer at 201
    // also falls on 125 and hits. Where tabs share a pixel, the first one in row order wins.
    const int64_t px = static_cast<int64_t>(x) * screenWidth / kTabMenuWidth;
    const int64_t py = static_cast<int64_t>(y) * screenHeight / kTabMenuHeight;
    for (const Options_Tab* row : mRows)
    {
        for (const auto& tab : row->mChildren)
        {
            const int64_t left = static_cast<int64_t>(tab->mX) * screenWidth / kTabMenuWidth;
            const int64_t top = static_cast<int64_t>(tab->mY) * screenHeight / kTabMenuHeight;
            const int64_t right = static_cast<int64_t>(tab->mX + mTabWidth) * screenWidth / kTabMenuWidth;
            const int64_t bottom = static_cast<int64_t>(tab->mY + mTabHeight) * screenHeight / kTabMenuHeight;
            if (px >= left && px <= right && py >= top && py <= bottom)
                return tab.get();
        }
    }
    return nullptr;
}

int32_t Options_TabNavBar::OnClick()
{
    if (mParentOptionsScreens == nullptr)
        return -1;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    Options_Tab* tab = FindTabAt(x, y);
    if (tab == nullptr)
        return -1;
    // Only after FindTabAt, which searches these rows. The tab found stays valid, because the tree
    // owns it and not the row list.
    mRows.clear();
    // SelectTab clears only the tab's siblings, so a child lit by an earlier choice would still be
    // lit when this row opens again.
    for (const auto& child : tab->mChildren)
        child->mSelected = false;
    AddRow(tab);
    SelectTab(tab, true, true, true);
    return 0;
}

void Options_TabNavBar::OnPageEnter()
{
    if (mLayer == nullptr || mLayer->GetCurrentPage() == nullptr)
        return;
    Options_Tab* tab = FindTabByPage(mRoot.get(), mLayer->GetCurrentPage()->GetName());
    // A page that no tab names leaves the rows and lights as they were.
    if (tab == nullptr)
        return;
    mRows.clear();
    // No page is asked for, as it is already being shown. The automatic child is left out too,
    // because SelectTab would show that child's page in place of the one just entered.
    SelectTab(tab, true, false, false);
}

// The four bounds are left untouched; the gizmo's size comes from BuildTabs.
int32_t Options_TabNavBar::DrawContents(int32_t&, int32_t&, int32_t&, int32_t&)
{
    int32_t mouseX = -1;
    int32_t mouseY = -1;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetMousePos(&mouseX, &mouseY);
    const Options_Tab* hovered = FindTabAt(mouseX, mouseY);
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    TabScreenSize(&screenWidth, &screenHeight);
    // The label grows with the screen in each direction: at 1920 by 1080 and a font scale of 1 the
    // factors are 1.875 and 1.40625.
    const float scaleX = static_cast<float>(screenWidth) / kTabMenuWidth * mTabFontScale;
    const float scaleY = static_cast<float>(screenHeight) / kTabMenuHeight * mTabFontScale;
    for (const Options_Tab* row : mRows)
    {
        for (const auto& tab : row->mChildren)
        {
            uint32_t colour = mColorNotSelected;
            uint32_t textColour = mTabFontColorNotSelected;
            // Selected is tested before hovered, so a selected tab keeps its colours under the
            // pointer.
            if (tab->mSelected)
            {
                colour = mColorSelected;
                textColour = mTabFontColorSelected;
            }
            else if (tab.get() == hovered)
            {
                colour = mColorRollover;
                textColour = mTabFontColorRollover;
            }
            tab->mSprite.SetColour(colour);
            tab->mSprite.Draw(gOptionsCanvas.GetScreenSurface());
            tab->mSprite.DrawTextRelative(tab->mName.c_str(), 0.5f, 1.1f, textColour, SPRITE_BOTTOM_CENTRE, scaleX,
                                          scaleY, nullptr, false);
        }
    }
    return 0;
}

} // namespace qorv
