// The menus' list widget (Generic_SelectBox): a scrolling list of rows (Options_SelectBoxItem,
// the gizmo's children) with scroll arrows, a track with a thumb, a selection bar and stripes
// taken from its frame. Frame points: 0 the top-left of the scroll track (the bottom of the up
// arrow), 1 the top of the down arrow (a scroll column only when its x is above 0), 2 and 3 the
// row area and the text's edges, 4 the row gap; elements 3 the thumb, 4 the selection bar, 5
// the stripe; font 1 the rows', font 2 the selected row's. Pages fill, sort and read it and
// override its two notifications. Rows may show a picture from "ListAssets.QVF" in place of
// text, only when added as logo rows (AddLogoRow): other rows' texts are never read as tags.
#pragma once

#include "app/input/SelectBox.h"
#include "app/ui/Options_Gizmo.h"

#include <cstdint>

class zelkMASFile;

namespace qorv
{

class Options_SelectBoxItem;
struct Options_SourceSurface;

enum SelectBoxSort : int32_t
{
    SORT_NUMBER_UP = 0,
    SORT_NUMBER_DOWN = 1,
    SORT_TEXT_UP = 2,
    SORT_TEXT_DOWN = 3,
};

class Options_SelectBox : public Options_Gizmo, public SelectBox
{
public:
    static constexpr int32_t kColumnTextSize = 255;
    static constexpr float kArrowRepeatDelay = 0.25f;
    static constexpr int32_t kDefaultTextMargin = 5;
    static constexpr int32_t kWrapCopySize = 2048;
    static constexpr const char* kListAssets = "ListAssets.QVF";
    static constexpr const char* kRowHeightSample = "Ttgjz";

    Options_SelectBox();
    ~Options_SelectBox() override;

    // A row; -1 (deleting item) for a null text. More than four font names or twelve indices
    // are a data error, said once: the first four and twelve are used.
    int32_t AddItem(const char* text, const char* text2, const char* key, const char* const* fontNames,
                    int32_t fontCount, const int32_t* fontIndices, int32_t indexCount,
                    Options_SelectBoxItem* item, bool atFront);
    virtual int32_t AddRow(const char* text, const char* text2, const char* font1, const char* key,
                           bool atFront, const char* font2, int32_t index0, int32_t index1, int32_t index2,
                           int32_t index3, Options_SelectBoxItem* item);
    // A picture row: name, a bare file name inside the list archive, drawn at the row's left, right
    // or centre. It takes no slot: the rows after it are drawn over it. -1 for a name with a folder
    // or "..", or a null one.
    enum LogoPlace : int32_t
    {
        LOGO_LEFT = 0,
        LOGO_RIGHT = 1,
        LOGO_CENTRE = 2,
    };
    int32_t AddLogoRow(const char* name, int32_t place, bool atFront);
    // One row per line of the text wrapped to the row width in the font (the frame's first when
    // null); a word wider than a line wraps the rest by characters. -1 for a null text.
    int32_t AddWrappedText(const char* text, const char* fontName);
    int32_t RemoveItemByText(const char* text);
    int32_t SelectItem(int32_t index1, bool scrollIntoView);
    int32_t SelectItemByText(const char* text, bool scrollIntoView);
    // A stable sort by the column (the whole text when column < 0); the selected row stays
    // selected. Rows without the column keep their place relative to each other at the end.
    void SortItems(int32_t sortType, int32_t column);
    bool FindItem(const char* text, int32_t* outIndex) const;
    Options_SelectBoxItem* GetSelectedItem() const;
    Options_SelectBoxItem* GetItem(int32_t index) const;
    const char* GetSelectedKey() const;
    const char* GetSelectedColumnText(int32_t column);
    const char* GetItemText(int32_t index) const;
    const char* GetItemFont(int32_t index) const;
    bool SetItemFont(int32_t index, const char* name);
    static int32_t AppendColumnSeparator(char* buffer, int32_t size);
    void SetRowsSelectable(bool flag) { mRowsSelectable = flag ? 1 : 0; }
    void SetMaxRows(int32_t rows) { mMaxRows = rows; }
    int32_t GetCount() const { return GetChildCount(); }

    void ScrollUp();
    void ScrollDown();
    void PageUp();
    void PageDown();
    void ThumbFromFirstRow();
    void FirstRowFromThumb();
    void TrimToMaxRows();

    // The rows' spacing, at least 1 whatever the gap.
    int32_t GetPitch() const;

    // The input code's list interface.
    void RemoveAllItems() override;
    void AddItem(const char* text) override;
    void SelectItemByText(const char* text) override { SelectItemByText(text, false); }
    const char* GetSelectedText() const override;
    int32_t GetSelectedIndex() const override { return mSelected; }
    void SetSelectedIndex(int32_t row) override;
    int32_t GetRowAtY(int32_t y) const override;
    bool AreRowsSelectable() const override { return mRowsSelectable != 0; }
    int32_t GetLeft() const override { return mLeft; }
    int32_t GetRight() const override { return mRight; }
    // A left press at (x, y): the scroll column's arrows, track and thumb, or a row.
    void HandleMouse(int32_t x, int32_t y) override;

    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    int32_t OnClick() override;
    int32_t OnRelease() override;
    int32_t OnHold() override;
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    int32_t OnWheelUp() override;
    int32_t OnWheelDown() override;
    void UpdateLayout() override;
    void Update() override {}

    virtual void DrawRows(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right);
    virtual void DrawScrollParts(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right);
    virtual void DrawRowsAbove(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right);
    virtual void OnSelectionChanged(const char* text, const char* text2, const char* font1, const char* key);
    virtual void OnItemAdded(const char* text);
    // The UI data folder's list archive into buffer (cut to size - 1).
    virtual void GetListAssetsPath(char* buffer, int32_t size) const;

    uint8_t mRowsSelectable = 1;
    int32_t mRowsTop = 0;
    int32_t mRowGap = 0;
    int32_t mTextMargin = kDefaultTextMargin;
    uint8_t mUpHeld = 0;
    uint8_t mDownHeld = 0;
    uint8_t mThumbHeld = 0;
    float mHeldTime = 0.0f;
    int32_t mFirstRow = 0;
    int32_t mThumbPos = 0;
    int32_t mScrollRange = 0;
    int32_t mRowHeight = 0;
    int32_t mThumbHeight = 0;
    int32_t mScrollRows = 0;
    int32_t mVisibleRows = 0;
    int32_t mSelected = -1;
    int32_t mRowAreaHeight = 0;
    int32_t mMaxRows = -1;

private:
    // The row's logo surface, loaded from the list archive (opened once while the box lives);
    // null for a text row or a picture that does not load.
    Options_SourceSurface* LogoSurface(const Options_SelectBoxItem& row);
    int32_t LogoX(const Options_SelectBoxItem& row, int32_t width) const;
    void NotifySelection(const Options_SelectBoxItem& row);
    bool IsOnScrollColumn(int32_t x) const;

    char mColumnText[kColumnTextSize] = {};
    // Opened at the first logo and closed with the box.
    zelkMASFile* mListAssets = nullptr;
    bool mListAssetsTried = false;
};

} // namespace qorv
