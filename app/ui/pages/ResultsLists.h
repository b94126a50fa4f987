// The results lists after a race, a second race and a whole event: the grid list in the results
// layouts, the first eight finishers with the car maker's logo and the driver's flag in front of
// each row, and the player's own row below the list when he finished lower.
#pragma once

#include "app/ui/Options_SelectBoxItem.h"
#include "app/ui/pages/RaceGrids.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qorv
{

class Options_Frame;
class Slot;

constexpr const char* kDefaultFlagPicture = "HUD_DriverName_CountryFlag_Default.tga";

// A picture named prefix + text + ".tga" in its file-safe form, as the menus' archive holds it;
// false (out empty) for an empty text, one holding a folder separator, a drive colon or "..",
// or a name that does not fit.
bool ResultPictureName(const char* prefix, const char* text, char* out, size_t size);

// A results row: its columns drawn from the tab-separated caption 1 (consecutive tabs count as
// one, so an empty text takes no column) by the layout of caption 2, and its own pictures: the
// logo (0), the flag (1) and for the player's row a marker (2).
class Options_ResultsRow : public Options_SelectBoxItem
{
public:
    static constexpr int32_t kPictures = 3;

    Options_ResultsRow();
    ~Options_ResultsRow() override;

    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // Picture n (a surface of the row's own frame) at (x, y) from the row's corner; false when
    // the picture does not load.
    bool SetPicture(int32_t n, const char* name, int32_t x, int32_t y);
    const char* GetPictureName(int32_t n) const;

private:
    std::unique_ptr<Options_Frame> mPictures;
    int32_t mPictureElement[kPictures] = {-1, -1, -1};
    int32_t mPictureX[kPictures] = {};
    int32_t mPictureY[kPictures] = {};
};

class Options_ResultsList : public Options_RaceGridList
{
public:
    static constexpr int32_t kShownRows = 8;
    static constexpr int32_t kPlayerRowGap = 5;
    static constexpr int32_t kLogoX = 340;
    static constexpr int32_t kFlagOffset = 90;
    static constexpr int32_t kFlagY = 10;

    explicit Options_ResultsList(int32_t gridType);
    ~Options_ResultsList() override;

    static Options_Gizmo* Create(int32_t gridType);

    // In the races and the overall result only: the first eight cars and the player's row.
    void Refill(bool force) override;
    void OnPageEnter() override;
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;

    Options_ResultsRow* AddResultRow(const char* text, const char* font, const char* key);
    Options_ResultsRow* SetPlayerRow(const char* text, const char* font, const char* key);
    void ClearResultRows();
    Options_ResultsRow* GetPlayerRow() const { return mPlayerRow.get(); }

private:
    void LoadPictures(Options_ResultsRow& row, const Slot& slot, bool playerRow);
    bool SameAsShown(int32_t playerWanted) const;

    std::unique_ptr<Options_ResultsRow> mPlayerRow;
};

} // namespace qorv
