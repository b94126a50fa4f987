/*
 * Draws one select box row as a background picture with columns of text over it, and provides the
 * text and layout parsing behind those columns. Drawing splits a copy of the first caption into
 * pieces, asks SelectBoxColumnSpan for the rectangle and alignment that the second caption gives
 * each piece, and hands each non-empty piece to one shared text gizmo. Bounds pass through by
 * reference and grow with the pieces drawn. SelectBoxColumn is a separate reader of row text with
 * its own column counting.
 */
#include "app/ui/Options_SelectBoxItem.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_Text.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qorv
{

namespace
{

struct ColumnLayout
{
    int32_t offset = 0;
    int32_t gap = 0;
    int32_t alignment = 1; // as Options_Text's: 1 left, 2 centre, 3 right
};

// Caption 2's tokens: "<offset>[C|R<gap>]" each, blank separated.
int32_t ReadLayout(const char* text, ColumnLayout (&columns)[Options_SelectBoxItem::kMaxColumns])
{
    char copy[Options_SelectBoxItem::kLayoutSize];
    // strtok_r writes terminators into the text it splits, so it gets a copy and the caption stays
    // whole.
    CopyOut(copy, sizeof copy, text);
    int32_t count = 0;
    char* save = nullptr;
    for (char* token = strtok_r(copy, " ", &save);
         token != nullptr && count < Options_SelectBoxItem::kMaxColumns;
         token = strtok_r(nullptr, " ", &save))
    {
        ColumnLayout& column = columns[count++];
        char* rest = nullptr;
        // strtol stops at the letter, which then picks the alignment: "20C5" gives offset 20,
        // centred, gap 5. Another letter still introduces a gap but leaves the column
        // left-aligned.
        column.offset = static_cast<int32_t>(std::strtol(token, &rest, 10));
        if (*rest == 'C' || *rest == 'c')
            column.alignment = 2;
        else if (*rest == 'R' || *rest == 'r')
            column.alignment = 3;
        if (*rest != '\0')
            column.gap = static_cast<int32_t>(std::strtol(rest + 1, nullptr, 10));
    }
    return count;
}

} // namespace

void SelectBoxColumnSpan(const char* layout, int32_t column, int32_t rowLeft, int32_t rowRight, int32_t& left,
                         int32_t& right, int32_t& alignment)
{
    ColumnLayout tokens[Options_SelectBoxItem::kMaxColumns];
    const int32_t count = ReadLayout(layout != nullptr ? layout : "", tokens);
    // A column without a token gets offset 0 and left alignment, so it starts at the row's left
    // edge.
    const ColumnLayout own = column >= 0 && column < count ? tokens[column] : ColumnLayout{};
    left = rowLeft + own.offset;
    right = rowRight;
    // The last column, or one whose next starts at the row's edge, reaches the row's right edge:
    // its inset only parts it from a next column.
    if (column + 1 < count && tokens[column + 1].offset > 0)
        right = std::max(left, rowLeft + tokens[column + 1].offset - own.gap);
    // With layout "20C5 120R8" and a row from 100 to 400, column 0 runs from 120 to 215 (100 + 120
    // - 5), centred, and column 1 from 220 to 400. The max above keeps the width from going
    // negative when the next column starts further left.
    alignment = own.alignment;
}

bool SelectBoxColumn(const char* text, int32_t column, char* out, int32_t size)
{
    if (text == nullptr || column < 0 || size < 1)
        return false;
    int32_t index = 0;
    const char* cursor = text;
    while (*cursor != '\0')
    {
        // A run of tabs counts as one separator, so in "a\t\tb" the text "b" is column 1.
        // DrawContents counts the empty piece between them and places "b" in column 2.
        while (*cursor == '\t')
            ++cursor;
        if (*cursor == '\0')
            break;
        const char* end = std::strchr(cursor, '\t');
        const size_t length = end != nullptr ? static_cast<size_t>(end - cursor) : std::strlen(cursor);
        if (index == column)
        {
            // One byte of out is reserved for the terminator; with size 1 the result is an empty
            // string.
            const size_t kept = std::min(length, static_cast<size_t>(size - 1));
            std::memcpy(out, cursor, kept);
            out[kept] = '\0';
            return true;
        }
        ++index;
        cursor += length;
    }
    // out has not been written on this path, so the caller's buffer keeps what it held.
    return false;
}

Options_SelectBoxItem::Options_SelectBoxItem()
{
    std::fill(std::begin(mFontIndices), std::end(mFontIndices), static_cast<int8_t>(-1));
}

const char* Options_SelectBoxItem::GetRowFontName(int32_t index) const
{
    return index >= 0 && index < kFontNames ? mFontNames[index].c_str() : "";
}

void Options_SelectBoxItem::SetRowFontName(int32_t index, const char* name)
{
    if (index >= 0 && index < kFontNames)
        mFontNames[index] = name != nullptr ? name : "";
}

int8_t Options_SelectBoxItem::GetFontIndex(int32_t column) const
{
    return column >= 0 && column < kFontIndices ? mFontIndices[column] : static_cast<int8_t>(-1);
}

void Options_SelectBoxItem::SetFontIndex(int32_t column, int32_t value)
{
    // Only the low byte is kept, so 255 is stored as -1, the value for no row font.
    if (column >= 0 && column < kFontIndices)
        mFontIndices[column] = static_cast<int8_t>(value & 0xFF);
}

int32_t Options_SelectBoxItem::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    if (GetFrame() != nullptr && GetFrame()->GetElement(0) != nullptr)
        DrawFrameElementAt(0, mLeft, mTop, 0, 0);
    OptionsScreens* menus = mParentOptionsScreens;
    if (menus == nullptr)
        return 0;
    char text[kTextSize];
    // The split below overwrites separators with terminators, so it needs its own buffer. The
    // pointers in columns refer into it and are valid only during this call.
    CopyOut(text, sizeof text, GetCaptionText());
    char* columns[kMaxColumns];
    int32_t count = 0;
    // The limit is tested after a piece is terminated, so the fifteenth column still ends at its
    // own separator and the text after it is dropped.
    for (char* cursor = text; count < kMaxColumns;)
    {
        columns[count++] = cursor;
        char* end = std::strpbrk(cursor, "\t\n");
        if (end == nullptr)
            break;
        *end = '\0';
        cursor = end + 1;
    }
    DrawColumnTexts(columns, count, top, bottom, left, right);
    return 0;
}

void Options_SelectBoxItem::DrawColumnTexts(char* const* columns, int32_t count, int32_t& top, int32_t& bottom,
                                            int32_t& left, int32_t& right)
{
    OptionsScreens* menus = mParentOptionsScreens;
    // One text gizmo draws every column of every row: its caption keeps its buffer, so the rows
    // drawn each frame make no allocation once the longest column has been seen.
    static Options_Text piece(1, 0);
    for (int32_t i = 0; i < count; ++i)
    {
        // An empty piece draws nothing but still uses up its index, so later pieces keep their
        // layout and font columns.
        if (columns[i][0] == '\0')
            continue;
        int32_t columnLeft = 0;
        int32_t columnRight = 0;
        int32_t alignment = 1;
        SelectBoxColumnSpan(mCaption2.c_str(), i, mLeft, mRight, columnLeft, columnRight, alignment);
        const int8_t font = GetFontIndex(i);
        // Indices outside the four names, which SetFontIndex can store, make no SetFont call.
        if (font >= 0 && font < kFontNames)
            menus->SetFont(mFontNames[font].c_str());
        // The gizmo is shared by the rows, so whatever differs between rows or columns must be set
        // again before each draw.
        piece.SetAlignment(alignment);
        piece.SetMaxLineWidth(columnRight - columnLeft);
        piece.mParentOptionsScreens = menus;
        piece.mPage = mPage;
        piece.mLayer = mLayer;
        piece.SetRect(mTop, mBottom, columnLeft, columnRight);
        piece.mCaption1.SetText(columns[i]);
        // The piece works on copies of the bounds so far, and WidenBounds then merges its result
        // into the caller's.
        int32_t t = top;
        int32_t b = bottom;
        int32_t l = left;
        int32_t r = right;
        piece.DrawContents(t, b, l, r);
        WidenBounds(top, bottom, left, right, t, b, l, r);
    }
}

} // namespace qorv
