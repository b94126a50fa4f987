// The tab navigation bar (Generic_Tab_NavBar): a tree of tabs drawn as rows of labelled
// sprites. The first row holds the root's children; selecting a tab with children opens its
// row under it. A tab may name a page, shown when the tab is selected, and a child selected
// along with it. The bar reads and writes its settings and its tree as the gizmo's CUSTOMDATA
// block, and follows the page shown, so that a page reached by other means lights its tab.
#pragma once

#include "app/render/Sprite2D.h"
#include "app/ui/Options_Gizmo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{

struct Options_Tab
{
    // Names and values longer than this are cut.
    static constexpr size_t kMaxText = 63;

    std::string mName;
    std::string mPage;
    std::string mAutoSelectChild;
    Options_Tab* mParent = nullptr;
    std::vector<std::unique_ptr<Options_Tab>> mChildren;
    bool mSelected = false;
    // Laid-out place in menu units.
    int32_t mX = 0;
    int32_t mY = 0;
    Sprite2DText mSprite;

    Options_Tab* AddChild(const std::string& name);
    // The child named exactly so; null when none.
    Options_Tab* FindChild(const std::string& name) const;
};

class Options_TabNavBar : public Options_Gizmo
{
public:
    // Trees deeper than this are cut when read, so that no file can run the walks out of stack.
    static constexpr int32_t kMaxTabDepth = 32;

    // Deletes the old tree and rows, then takes the block's keys and its tab tree; true.
    bool ReadCustomData(Options_OSC_Reader* reader) override;
    // The block, the tree included, at indent blanks; false when a line does not write.
    bool WriteCustomData(SmartFile* file, int32_t indent) override;
    // BuildTabs.
    void OnLoaded() override;
    // Lays out the tree, sizes the gizmo, shows the first row and selects the root's
    // automatic child.
    void BuildTabs();
    void SelectTab(Options_Tab* tab, bool withParents, bool withAutoChild, bool showPage);
    // Depth first from tab, the page compared in any case; null when none.
    static Options_Tab* FindTabByPage(Options_Tab* tab, const char* pageName);
    // The first tab of the shown rows whose sprite holds the point (menu units); null when none.
    Options_Tab* FindTabAt(int32_t x, int32_t y) const;

    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // Selects the tab under the mouse; 0, or -1 when there is none.
    int32_t OnClick() override;
    int32_t OnRelease() override { return -1; }
    int32_t OnHold() override { return 0; }
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    void OnPageEnter() override;
    void UpdateLayout() override {}
    void Update() override {}

    Options_Tab* GetRoot() const { return mRoot.get(); }
    // The parents whose child lists are the shown rows.
    const std::vector<Options_Tab*>& GetRows() const { return mRows; }

    std::unique_ptr<Options_Tab> mRoot;
    std::vector<Options_Tab*> mRows;
    std::string mTexture;
    int32_t mTabWidth = 100;
    int32_t mTabHeight = 40;
    int32_t mTabSpaceHorizontal = 5;
    int32_t mTabSpaceVertical = 5;
    uint32_t mColorNotSelected = 0x80000000;
    uint32_t mColorSelected = 0x80FFFF00;
    uint32_t mColorRollover = 0x80000000;
    float mRolloverPulseTime = 0.75f;
    float mTabFontScale = 1.0f;
    uint32_t mTabFontColorNotSelected = 0xFFFFFFFF;
    uint32_t mTabFontColorSelected = 0xFFFFFFFF;
    uint32_t mTabFontColorRollover = 0xFFFFFFFF;

private:
    void AddRow(Options_Tab* parent);
    // The children's row of tab, then theirs, and the sprites; widens the extent (pixels).
    void LayOut(Options_Tab* tab, const char* font, int32_t& extentRight, int32_t& extentBottom);
    bool WriteTab(SmartFile* file, const Options_Tab& tab, int32_t indent) const;
};

} // namespace qorv
