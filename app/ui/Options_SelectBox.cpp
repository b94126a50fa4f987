/*
 * Fills, trims, selects and scrolls a list of rows held as the box's child gizmos, and turns mouse
 * input into those actions. Rows are added through the nine-argument AddItem, which applies the
 * row limit and then calls OnItemAdded. The scroll position is kept twice, as mFirstRow in rows
 * and mThumbPos along the track, and a change to one is converted into the other. UpdateLayout
 * derives the limits of both, so the scrolling methods move mFirstRow, let UpdateLayout bring it
 * into range, and only then place the thumb. mSelected is a 0-based child index, or -1 for none.
 */
#include "app/ui/Options_SelectBox.h"

#include "app/core/Config.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_Polygon.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "engine/graphics/zelkMASFile.h"
#include "engine/util/StringUtil.h"
#include "framework/DataReport.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

Options_SelectBox::Options_SelectBox() = default;

Options_SelectBox::~Options_SelectBox()
{
    gOptionsCanvas.CloseArchive(mListAssets);
}

int32_t Options_SelectBox::GetPitch() const
{
    // A negative gap may not bring the rows together or reverse them: that divided by zero.
    return std::max(1, mRowHeight + mRowGap);
}

// Takes over item in every case: it becomes a child of the box, or is deleted when text is null. A
// null item gets a fresh row, and a null text2 falls back to the box's own mCaption2.
int32_t Options_SelectBox::AddItem(const char* text, const char* text2, const char* key,
                                   const char* const* fontNames, int32_t fontCount,
                                   const int32_t* fontIndices, int32_t indexCount,
                                   Options_SelectBoxItem* item, bool atFront)
{
    // The row gap is read again from mCaption3 at each add, as the number before the first blank:
    // "4 x" gives 4. strtok_r writes into its input, hence the local copy. A caption with no token
    // leaves mRowGap as it was.
    char gap[64];
    CopyOut(gap, sizeof gap, mCaption3.c_str());
    char* save = nullptr;
    if (const char* token = strtok_r(gap, " ", &save))
        mRowGap = static_cast<int32_t>(std::strtol(token, nullptr, 10));
    if (text == nullptr)
    {
        delete item;
        return -1;
    }
    Options_SelectBoxItem* row = item != nullptr ? item : new Options_SelectBoxItem();
    row->mCaption1.SetText(text);
    row->mCaption2.SetText(text2 != nullptr ? text2 : mCaption2.c_str());
    if (fontCount > Options_SelectBoxItem::kFontNames)
    {
        SayDataErrorOnce(std::string("Select box ") + GetName() +
                         " was given more than four fonts for a row: " + "the first four are used");
        fontCount = Options_SelectBoxItem::kFontNames;
    }
    for (int32_t i = 0; fontNames != nullptr && i < fontCount; ++i)
        row->SetRowFontName(i, fontNames[i]);
    if (indexCount > Options_SelectBoxItem::kFontIndices)
    {
        SayDataErrorOnce(std::string("Select box ") + GetName() +
                         " was given more than twelve font choices for a row: the first twelve are used");
        indexCount = Options_SelectBoxItem::kFontIndices;
    }
    for (int32_t i = 0; fontIndices != nullptr && i < indexCount; ++i)
        row->SetFontIndex(i, fontIndices[i]);
    if (key != nullptr)
        row->SetKey(key);
    AddChild(row, atFront);
    TrimToMaxRows();
    // The hook gets the caller's text and not the row, because the trim may already have deleted
    // the row, as it does when mMaxRows is 0.
    OnItemAdded(text);
    return 0;
}

int32_t Options_SelectBox::AddRow(const char* text, const char* text2, const char* font1, const char* key,
                                  bool atFront, const char* font2, int32_t index0, int32_t index1,
                                  int32_t index2, int32_t index3, Options_SelectBoxItem* item)
{
    const char* fonts[] = {font1, font2};
    const int32_t indices[] = {index0, index1, index2, index3};
    return AddItem(text, text2, key, fonts, 2, indices, 4, item, atFront);
}

void Options_SelectBox::AddItem(const char* text)
{
    AddRow(text, nullptr, nullptr, nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
}

// The row's caption holds the picture's name, which LogoSurface later looks up in the list
// archive.
int32_t Options_SelectBox::AddLogoRow(const char* name, int32_t place, bool atFront)
{
    if (name == nullptr || !platform::IsBareFileName(name) || std::strstr(name, "..") != nullptr)
        return -1;
    auto* row = new Options_SelectBoxItem();
    // A place of 0 or more is what marks a row as a picture, so the clamp also keeps it one: -1
    // becomes 0 and 7 becomes 2.
    row->mLogoPlace = std::clamp(place, static_cast<int32_t>(LOGO_LEFT), static_cast<int32_t>(LOGO_CENTRE));
    return AddItem(name, nullptr, nullptr, nullptr, 0, nullptr, 0, row, atFront);
}

// Cuts the longest piece that fits off the front of the text, adds it as a row and repeats; what
// is left becomes the last row. With room for seven equal characters, "aaa bbb ccc" gives "aaa
// bbb" and "ccc". An empty text still adds one empty row.
int32_t Options_SelectBox::AddWrappedText(const char* text, const char* fontName)
{
    if (text == nullptr)
        return -1;
    OptionsScreens* menus = mParentOptionsScreens;
    if (fontName == nullptr)
        fontName = OrEmpty(GetFontName());
    // The extent calls below measure in the current font, so it has to be set before any width is
    // taken.
    if (menus != nullptr)
        menus->SetFont(fontName);
    const int32_t x3 = GetPointX(3);
    const int32_t x2 = GetPointX(2);
    // Points 3 and 2 give the text's edges when above 0; otherwise the box's edges less the margin
    // do. A box from 100 to 300 with a margin of 5 and neither point leaves 295 - 105 = 190.
    const int32_t lineWidth = (x3 >= 1 ? x3 : mRight - mTextMargin) - (x2 >= 1 ? x2 : mLeft + mTextMargin);
    auto widthOf = [menus](const char* piece)
    {
        // Without a parent screen every width is 0, so the loop below never runs and the text goes
        // in as one row.
        int32_t w = 0;
        if (menus != nullptr)
            menus->GetCurrentTextExtent(piece, &w, nullptr);
        return w;
    };
    if (lineWidth < 1)
    {
        SayDataErrorOnce(std::string("Select box ") + GetName() +
                         " has no room for its text: it is not wrapped");
    }
    else
    {
        // Once set this stays set, so the whole rest of the text is cut by characters and not just
        // the word that was too wide.
        bool byCharacters = false;
        char copy[kWrapCopySize];
        while (*text != '\0' && widthOf(text) > lineWidth)
        {
            CopyOut(copy, sizeof copy, text);
            size_t length = std::strlen(copy);
            while (length > 0 && widthOf(copy) > lineWidth)
            {
                if (byCharacters)
                {
                    --length;
                }
                else
                {
                    // Each pass drops the last word. No blank left, or only a leading one, gives
                    // length 0, which switches to cutting by characters.
                    const char* blank = std::strrchr(copy, ' ');
                    length = blank != nullptr ? static_cast<size_t>(blank - copy) : 0;
                }
                copy[length] = '\0';
            }
            if (length == 0)
            {
                if (byCharacters)
                    break; // not even one character fits: the rest goes as it is
                byCharacters = true;
                continue;
            }
            AddRow(copy, nullptr, fontName, nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
            text += length;
            // The blanks at the break are dropped so that the next row does not start with them.
            while (*text == ' ')
                ++text;
        }
    }
    AddRow(text, nullptr, fontName, nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
    UpdateLayout();
    return 0;
}

void Options_SelectBox::RemoveAllItems()
{
    // Only the rows: the box's actions and friend names stay.
    while (GetFirstChild() != nullptr)
        delete RemoveChild(GetFirstChild());
    // Set directly, so OnSelectionChanged is not called for the emptied list.
    mSelected = -1;
    for (int32_t i = 0; i < GetPolygonCount(); ++i)
        GetPolygon(i)->ClearTexture();
}

// Removes the first row whose caption matches, ignoring case. Found or not, it then selects the
// first row, which notifies, and returns 0; an empty list ends with no selection.
int32_t Options_SelectBox::RemoveItemByText(const char* text)
{
    if (text == nullptr)
        return -1;
    int32_t index = -1;
    if (FindItem(text, &index))
        delete RemoveChild(GetItem(index));
    SelectItem(1, false);
    return 0;
}

Options_SelectBoxItem* Options_SelectBox::GetItem(int32_t index) const
{
    // The cast is unchecked, so each child of the box has to be an Options_SelectBoxItem.
    return static_cast<Options_SelectBoxItem*>(GetChild(index));
}

void Options_SelectBox::NotifySelection(const Options_SelectBoxItem& row)
{
    OnSelectionChanged(row.GetCaptionText(), row.mCaption2.c_str(), row.GetRowFontName(0), row.GetKey());
}

// Takes a 1-based index but stores it 0-based: 1 selects child 0. An index out of range clears the
// selection, returns -1 and sends no notification, while a valid one notifies even if that row was
// already selected.
int32_t Options_SelectBox::SelectItem(int32_t index1, bool scrollIntoView)
{
    if (index1 < 1 || index1 > GetCount())
    {
        mSelected = -1;
        return -1;
    }
    mSelected = index1 - 1;
    // With mFirstRow 5 and 10 visible rows, rows 5 to 14 are in view. Selecting row 20 makes it
    // the first row, unless UpdateLayout pulls mFirstRow back because the list ends sooner.
    if (scrollIntoView && (mSelected < mFirstRow || mSelected >= mFirstRow + mVisibleRows))
    {
        mFirstRow = mSelected;
        UpdateLayout();
        ThumbFromFirstRow();
    }
    NotifySelection(*GetItem(mSelected));
    return 0;
}

int32_t Options_SelectBox::SelectItemByText(const char* text, bool scrollIntoView)
{
    int32_t index = -1;
    if (!FindItem(text, &index))
        return -1;
    return SelectItem(index + 1, scrollIntoView);
}

// The quiet counterpart of SelectItem: 0-based, with no notification and no scrolling. An index
// out of range clears the selection.
void Options_SelectBox::SetSelectedIndex(int32_t row)
{
    mSelected = row >= 0 && row < GetCount() ? row : -1;
}

// Returns the first match in child order, ignoring case. outIndex may be null and is left
// untouched when nothing matches.
bool Options_SelectBox::FindItem(const char* text, int32_t* outIndex) const
{
    if (text == nullptr)
        return false;
    int32_t index = 0;
    for (const Options_Gizmo* row = GetFirstChild(); row != nullptr; row = row->GetNextSibling(), ++index)
    {
        if (platform::EqualsNoCase(row->GetCaptionText(), text))
        {
            if (outIndex != nullptr)
                *outIndex = index;
            return true;
        }
    }
    return false;
}

Options_SelectBoxItem* Options_SelectBox::GetSelectedItem() const
{
    return mSelected >= 0 ? GetItem(mSelected) : nullptr;
}

const char* Options_SelectBox::GetSelectedText() const
{
    const Options_SelectBoxItem* row = GetSelectedItem();
    return row != nullptr ? row->GetCaptionText() : nullptr;
}

const char* Options_SelectBox::GetSelectedKey() const
{
    const Options_SelectBoxItem* row = GetSelectedItem();
    return row != nullptr ? row->GetKey() : nullptr;
}

// The result points into the box's own mColumnText, so the next call that finds a column
// overwrites it; copy it to keep it. Null means no selected row or no such column.
const char* Options_SelectBox::GetSelectedColumnText(int32_t column)
{
    const Options_SelectBoxItem* row = GetSelectedItem();
    if (row == nullptr || !SelectBoxColumn(row->GetCaptionText(), column, mColumnText, kColumnTextSize))
        return nullptr;
    return mColumnText;
}

const char* Options_SelectBox::GetItemText(int32_t index) const
{
    const Options_SelectBoxItem* row = GetItem(index);
    return row != nullptr ? row->GetCaptionText() : nullptr;
}

const char* Options_SelectBox::GetItemFont(int32_t index) const
{
    const Options_SelectBoxItem* row = GetItem(index);
    return row != nullptr ? row->GetRowFontName(0) : "";
}

bool Options_SelectBox::SetItemFont(int32_t index, const char* name)
{
    Options_SelectBoxItem* row = GetItem(index);
    if (row == nullptr)
        return false;
    row->SetRowFontName(0, name);
    return true;
}

// Adds the tab only if it and the terminator both fit: in a buffer of 8, a text of 6 gets it and a
// text of 7 stays unchanged. Both return 0, so the result does not tell whether a tab was added. A
// buffer without a terminator is also left alone.
int32_t Options_SelectBox::AppendColumnSeparator(char* buffer, int32_t size)
{
    if (buffer == nullptr || size < 1)
        return -1;
    const size_t length = strnlen(buffer, static_cast<size_t>(size));
    if (length + 1 < static_cast<size_t>(size))
    {
        buffer[length] = '\t';
        buffer[length + 1] = '\0';
    }
    return 0;
}

void Options_SelectBox::ScrollUp()
{
    // This may go to -1; UpdateLayout sets it back to 0 before the thumb is placed, which is why
    // the order of these calls matters.
    --mFirstRow;
    UpdateLayout();
    ThumbFromFirstRow();
}

void Options_SelectBox::ScrollDown()
{
    // May pass the last scroll position; UpdateLayout lowers it to mScrollRows.
    ++mFirstRow;
    UpdateLayout();
    ThumbFromFirstRow();
}

void Options_SelectBox::PageUp()
{
    mFirstRow = std::max(0, mFirstRow - mVisibleRows);
    UpdateLayout();
    ThumbFromFirstRow();
}

void Options_SelectBox::PageDown()
{
    mFirstRow = std::min(mScrollRows, mFirstRow + mVisibleRows);
    UpdateLayout();
    ThumbFromFirstRow();
}

// Scales mFirstRow to the thumb's travel and rounds to the nearest step: row 10 of 40 scroll rows
// over a range of 200 gives 50. The test for 0 avoids a division by zero when all rows fit.
void Options_SelectBox::ThumbFromFirstRow()
{
    mThumbPos = mScrollRows != 0
                    ? static_cast<int32_t>(static_cast<float>(mFirstRow) / static_cast<float>(mScrollRows) *
                                               static_cast<float>(mScrollRange) +
                                           0.5f)
                    : 0;
}

// The inverse of ThumbFromFirstRow: thumb 52 in a range of 200 with 40 scroll rows gives 10.4, so
// row 10. mThumbPos itself is not snapped to that row.
void Options_SelectBox::FirstRowFromThumb()
{
    mFirstRow = mScrollRows > 0 && mScrollRange > 0
                    ? static_cast<int32_t>(static_cast<float>(mThumbPos) / static_cast<float>(mScrollRange) *
                                               static_cast<float>(mScrollRows) +
                                           0.5f)
                    : 0;
}

// Drops rows from the head until the limit holds; a negative limit means none. mSelected moves
// down with its row and becomes -1 when that row goes: with 12 rows, a limit of 10 and row 1
// selected, it goes 1, 0, -1.
void Options_SelectBox::TrimToMaxRows()
{
    if (mMaxRows < 0)
        return;
    while (GetCount() > mMaxRows)
    {
        Options_Gizmo* head = GetFirstChild();
        delete RemoveChild(head);
        if (mSelected >= 0)
            --mSelected;
    }
}

// Recomputes the sizes and limits from the frame's points, the font and the row count, then brings
// both scroll positions into range. It must run after any change to these before the limits are
// used.
void Options_SelectBox::UpdateLayout()
{
    mRowHeight = 0;
    if (GetFrame() != nullptr && mParentOptionsScreens != nullptr)
    {
        mParentOptionsScreens->SetFont(GetFontName());
        mParentOptionsScreens->GetCurrentTextExtent(kRowHeightSample, nullptr, &mRowHeight);
    }
    mRowAreaHeight = 0;
    mVisibleRows = 0;
    mScrollRows = 0;
    mThumbHeight = 0;
    mScrollRange = 0;
    // With no measured row height the counts stay 0 and the method stops here, so mFirstRow and
    // mThumbPos survive until a layout is possible.
    if (mRowHeight < 1)
        return;
    mRowsTop = 0;
    mRowAreaHeight = mBottom - mTop;
    const int32_t y2 = GetPointY(2);
    const int32_t y3 = GetPointY(3);
    if (y3 > 0 && y2 > 0)
    {
        mRowAreaHeight = y3 - y2;
        mRowsTop = y2 - mTop;
    }
    const int32_t x2 = GetPointX(2);
    if (x2 > 0)
        mTextMargin = x2 - mLeft;
    const int32_t y4 = GetPointY(4);
    // Point 4 overrides the gap read from the caption and makes its distance from mTop the pitch:
    // with mTop 100, point 4 at 124 and rows 20 high, the gap is 4 and the pitch 24.
    if (y4 > 0)
        mRowGap = y4 - mTop - mRowHeight;
    // Counts whole rows only: an area of 100 with a pitch of 24 shows 4.
    mVisibleRows = std::max(0, mRowAreaHeight / GetPitch());
    mScrollRows = std::max(0, GetCount() - mVisibleRows);
    const Options_PictureFrames* thumb = GetFrameElement(3);
    mThumbHeight = thumb != nullptr ? thumb->GetHeight() : 0;
    // The thumb is placed by its top edge, so its travel is the track's length less its own
    // height.
    mScrollRange = std::max(0, GetPointY(1) - mThumbHeight - GetPointY(0));
    if (mFirstRow > mScrollRows)
    {
        mFirstRow = mScrollRows;
        ThumbFromFirstRow();
    }
    if (mFirstRow < 0)
    {
        mFirstRow = 0;
        ThumbFromFirstRow();
    }
    // Reached when the track has shrunk under the thumb; here the thumb is corrected first and the
    // row follows it.
    if (mThumbPos > mScrollRange)
    {
        mThumbPos = mScrollRange;
        FirstRowFromThumb();
    }
    if (mThumbPos < 0)
    {
        mThumbPos = 0;
        FirstRowFromThumb();
    }
}

// With mTop 100, mRowsTop 10, a pitch of 20 and mFirstRow 3, y 155 gives 45 / 20 = 2, so row 5. A
// y inside the box but beyond the rows is pulled to the nearest visible one. The cap by GetCount
// comes last, so an empty list gives -1.
int32_t Options_SelectBox::GetRowAtY(int32_t y) const
{
    if (mRowHeight <= 0 || y <= mTop || y >= mBottom)
        return -1;
    int32_t row = mFirstRow + (y - mRowsTop - mTop) / GetPitch();
    row = std::max(row, mFirstRow);
    row = std::min(row, mFirstRow + mVisibleRows - 1);
    row = std::min(row, GetCount() - 1);
    return row >= 0 ? row : -1;
}

bool Options_SelectBox::IsOnScrollColumn(int32_t x) const
{
    // The column reaches from point 0's x to the box's right edge, and exists only when point 1's
    // x is above 0.
    const int32_t x1 = GetPointX(1);
    return x > GetPointX(0) && x <= (x1 > 0 ? mRight : x1);
}

// Clears the held flags and sets at most one again, which OnHold then acts on. With the track
// starting at 100, the thumb at 30 and 20 high, a press above 130 pages up, below 150 pages down,
// and between them grabs the thumb.
void Options_SelectBox::HandleMouse(int32_t x, int32_t y)
{
    mUpHeld = 0;
    mDownHeld = 0;
    mThumbHeld = 0;
    const int32_t y0 = GetPointY(0);
    const int32_t y1 = GetPointY(1);
    if (IsOnScrollColumn(x))
    {
        if (y < y0)
        {
            mUpHeld = 1;
            ScrollUp();
        }
        else if (y >= y1)
        {
            mDownHeld = 1;
            ScrollDown();
        }
        else if (mThumbHeight > 0)
        {
            if (y < y0 + mThumbPos)
                PageUp();
            else if (y > y0 + mThumbPos + mThumbHeight)
                PageDown();
            else
                mThumbHeld = 1;
        }
    }
    else
    {
        if (mRowsSelectable == 0)
        {
            SetVisualState(0);
            return;
        }
        if (mRowHeight != 0)
        {
            // A press that hits no row clears the selection without a notification.
            mSelected = GetRowAtY(y);
            if (mSelected >= 0)
                NotifySelection(*GetItem(mSelected));
        }
    }
    SetVisualState(mUpHeld != 0 ? 1 : mDownHeld != 0 ? 2 : 0);
}

int32_t Options_SelectBox::OnClick()
{
    if (mDisabled != 0)
        return -1;
    int32_t x = 0;
    int32_t y = 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetMousePos(&x, &y);
    HandleMouse(x, y);
    // A box whose rows are not selectable plays no click sound for a press on them.
    return mRowsSelectable == 0 && !IsOnScrollColumn(x) ? -1 : 0;
}

int32_t Options_SelectBox::OnRelease()
{
    mUpHeld = 0;
    mDownHeld = 0;
    mThumbHeld = 0;
    mHeldTime = 0.0f;
    SetVisualState(0);
    return 0;
}

// Continues what HandleMouse began: drags a grabbed thumb or repeats a held arrow.
int32_t Options_SelectBox::OnHold()
{
    if (mParentOptionsScreens == nullptr)
        return 0;
    mHeldTime = mParentOptionsScreens->GetHoldTime();
    const int32_t y0 = GetPointY(0);
    if (mThumbHeld != 0 && mScrollRows > 0)
    {
        int32_t x = 0;
        int32_t y = 0;
        mParentOptionsScreens->GetMousePos(&x, &y);
        // Centres the thumb on the pointer: y 160 with the track at 100 and a thumb 20 high gives
        // 50. std::clamp needs its upper limit not below the lower, so the inner max covers a
        // track shorter than the thumb.
        mThumbPos = std::clamp(y - mThumbHeight / 2 - y0, 0, std::max(0, GetPointY(1) - mThumbHeight - y0));
        FirstRowFromThumb();
    }
    // The press itself already scrolled one row; past the delay each call scrolls one more, so the
    // repeat rate is the rate of these calls.
    if (mHeldTime > kArrowRepeatDelay)
    {
        if (mUpHeld != 0)
            ScrollUp();
        else if (mDownHeld != 0)
            ScrollDown();
    }
    return 0;
}

int32_t Options_SelectBox::OnWheelUp()
{
    ScrollUp();
    return 0;
}

int32_t Options_SelectBox::OnWheelDown()
{
    ScrollDown();
    return 0;
}

// Empty by default, for derived boxes to override. NotifySelection passes the row's caption,
// second caption, first font name and key, in that order.
void Options_SelectBox::OnSelectionChanged(const char*, const char*, const char*, const char*)
{
}

void Options_SelectBox::OnItemAdded(const char*)
{
}

void Options_SelectBox::GetListAssetsPath(char* buffer, int32_t size) const
{
    // No separator is put between the two parts, so the configured folder has to end with one.
    FormatOut(buffer, static_cast<size_t>(size), "%s%s", gConfig.GetFolder(CONFIG_OPTIONSDIR), kListAssets);
}

} // namespace qorv
