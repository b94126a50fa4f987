// One row of a select box: caption 1 holds its columns (split at tabs or newlines), caption 2
// their layout (per column an offset, optionally followed by C or R and a gap), up to four font
// names, per-column font choices and a key string. The box sets its rectangle and font; the
// row draws its background and its columns.
#pragma once

#include "app/ui/Options_Gizmo.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class Options_SelectBoxItem : public Options_Gizmo
{
public:
    static constexpr int32_t kFontNames = 4;
    static constexpr int32_t kFontIndices = 12;
    // The buffers a row's texts are cut at: 255 characters of caption 1 in at most 15 columns,
    // 63 of caption 2 in at most 15 layout tokens.
    static constexpr int32_t kTextSize = 256;
    static constexpr int32_t kLayoutSize = 64;
    static constexpr int32_t kMaxColumns = 15;

    Options_SelectBoxItem();

    // Frame element 0 as the background at the corner, then each non-empty column as a text of
    // the column's alignment in its part of the row, squeezed to fit it.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    int32_t OnClick() override { return -1; }
    int32_t OnRelease() override { return -1; }
    int32_t OnHold() override { return 0; }
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    void UpdateLayout() override {}
    void Update() override {}

    // Name i, "" when empty or out of range.
    const char* GetRowFontName(int32_t index) const;
    void SetRowFontName(int32_t index, const char* name);
    // -1 keeps the box's font; 0..3 a font name of the row.
    int8_t GetFontIndex(int32_t column) const;
    void SetFontIndex(int32_t column, int32_t value);
    const char* GetKey() const { return mKey.c_str(); }
    void SetKey(const char* key) { mKey = key != nullptr ? key : ""; }

    // A picture row's place (the box's LogoPlace; caption 1 the picture's file name), -1 for a
    // text row.
    int32_t mLogoPlace = -1;

protected:
    // Each non-empty text i in column i of the layout, in the row's font for the column.
    void DrawColumnTexts(char* const* columns, int32_t count, int32_t& top, int32_t& bottom, int32_t& left,
                         int32_t& right);

private:
    String mFontNames[kFontNames];
    String mKey;
    int8_t mFontIndices[kFontIndices];
};

// Column column (0-based) of a row's text split at tabs, empty columns skipped, into
// out (cut to size - 1); false when the text has no such column.
bool SelectBoxColumn(const char* text, int32_t column, char* out, int32_t size);
// Where column lies in a row from rowLeft to rowRight by the layout ("<offset>[C|R<inset>]"
// tokens): from the row's left + offset to the next column's start less the inset, or to the
// row's right edge for the last column; alignment as Options_Text's (1 left, 2 centre, 3 right).
void SelectBoxColumnSpan(const char* layout, int32_t column, int32_t rowLeft, int32_t rowRight, int32_t& left,
                         int32_t& right, int32_t& alignment);

} // namespace qorv
