/*
 * Fills and draws the list of finishing cars shown after race one, race two and the whole event.
 * Refill takes the grid type from the running session, has the base class collect the wanted rows,
 * and rebuilds the list when SameAsShown finds a difference or the caller forces it. A rebuilt row
 * gets text, font and slot key first, then its pictures through LoadPictures, and later draws
 * itself in DrawContents. The player's extra row is held by the list beside the select box's own
 * rows, so it is compared, cleared and drawn separately.
 */
#include "app/ui/pages/ResultsLists.h"

#include "app/core/GameState.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/OptionsReport.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

namespace qorv
{

namespace
{

constexpr const char* kLogoPrefix = "HUD_DriverName_CarLogo_";
constexpr const char* kFlagPrefix = "HUD_DriverName_CountryFlag_";
constexpr int32_t kPictureNameSize = 128;

// The -1 for other sessions makes Refill return early and leave the list as it stands.
int32_t ResultsGridType(int32_t session)
{
    switch (session)
    {
    case GSESS_RACE1:
        return GRID_RACE1_RESULTS;
    case GSESS_RACE2:
        return GRID_RACE2_RESULTS;
    case GSESS_OVERALLRESULT:
        return GRID_EVENT_RESULTS;
    default:
        return -1;
    }
}

} // namespace

// The text is checked before the prefix is added. With the logo prefix, "ABC" becomes
// "HUD_DriverName_CarLogo_ABC.tga", which is then encoded into out.
bool ResultPictureName(const char* prefix, const char* text, char* out, size_t size)
{
    // A make or nationality names one picture of the archive, never a path.
    if (text == nullptr || text[0] == '\0' || std::strpbrk(text, "/\\:") != nullptr || std::strstr(text, "..") != nullptr)
    {
        // A buffer of size zero has no room even for the terminator, so it is left untouched.
        if (size > 0)
            out[0] = '\0';
        return false;
    }
    // snprintf cuts a longer name at 255 characters, so the array cannot overflow.
    char plain[kPictureNameSize * 2];
    std::snprintf(plain, sizeof plain, "%s%s.tga", prefix, text != nullptr ? text : "");
    return EncodeFileSafeName(plain, out, size);
}

Options_ResultsRow::Options_ResultsRow() = default;

// Defined here, where Options_Frame is a complete type: the unique_ptr member cannot delete a type
// that is merely forward declared.
Options_ResultsRow::~Options_ResultsRow() = default;

// The first picture that loads for n stays. A later call for the same n returns true without
// loading, while a failed one leaves n free for another try, which the default flag relies on.
bool Options_ResultsRow::SetPicture(int32_t n, const char* name, int32_t x, int32_t y)
{
    // The parent screens are needed to build the frame, so they must be set on the row before its
    // pictures.
    if (n < 0 || n >= kPictures || name == nullptr || name[0] == '\0' || mParentOptionsScreens == nullptr)
        return false;
    if (mPictureElement[n] >= 0)
        return true;
    // The row's pictures are its own: the list's frame keeps the fonts and the stripes.
    if (mPictures == nullptr)
        mPictures = std::make_unique<Options_Frame>(mParentOptionsScreens);
    // The count before the add serves as the new element's index. It is stored after the load
    // succeeds, so a failure leaves the entry at -1.
    const int32_t element = mPictures->GetElementCount();
    if (mPictures->AddSurfaceFrame(0, 0, 0, 0, name, true, false, nullptr) == nullptr)
        return false;
    mPictureElement[n] = element;
    mPictureX[n] = x;
    mPictureY[n] = y;
    return true;
}

// Returns "" rather than null for a bad index or a picture not loaded. The text belongs to the
// surface, so it must not outlive the row's frame.
const char* Options_ResultsRow::GetPictureName(int32_t n) const
{
    if (n < 0 || n >= kPictures || mPictureElement[n] < 0 || mPictures == nullptr)
        return "";
    const Options_PictureFrames* picture = mPictures->GetElement(mPictureElement[n]);
    return picture != nullptr && picture->mSurface != nullptr ? picture->mSurface->mName.c_str() : "";
}

int32_t Options_ResultsRow::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    if (mParentOptionsScreens == nullptr)
        return 0;
    zelkSurface* target = gOptionsCanvas.GetScreenSurface();
    // The marker (2) is drawn first so that the logo and the flag lie over it, and the texts drawn
    // last lie over all three.
    for (const int32_t n : {2, 0, 1})
    {
        const Options_PictureFrames* picture =
            mPictureElement[n] >= 0 && mPictures != nullptr ? mPictures->GetElement(mPictureElement[n]) : nullptr;
        if (picture == nullptr || picture->mSurface == nullptr || target == nullptr)
            continue;
        // Positions are kept relative to the row's corner, so the pictures follow the row when it
        // moves.
        const int32_t x = mLeft + mPictureX[n];
        const int32_t y = mTop + mPictureY[n];
        SetPolygonFromFrame(picture->mSurface, target, x, y, picture->GetWidth(), picture->GetHeight());
        WidenBounds(top, bottom, left, right, y, y + picture->GetHeight(), x, x + picture->GetWidth());
    }
    // Consecutive tabs part two columns once: an empty text takes no column.
    char text[kTextSize];
    // strtok_r overwrites the tabs with terminators, so it works on a copy of the caption. The
    // column pointers point into this copy and are valid until the function returns.
    CopyOut(text, sizeof text, GetCaptionText());
    char* columns[kMaxColumns];
    int32_t count = 0;
    char* save = nullptr;
    // "1\t\tName\t+2.5" gives three columns: "1", "Name" and "+2.5". Pieces beyond kMaxColumns are
    // dropped.
    for (char* piece = strtok_r(text, "\t", &save); piece != nullptr && count < kMaxColumns;
         piece = strtok_r(nullptr, "\t", &save))
        columns[count++] = piece;
    DrawColumnTexts(columns, count, top, bottom, left, right);
    return 0;
}

Options_ResultsList::Options_ResultsList(int32_t gridType) : Options_RaceGridList(gridType, true)
{
    mResultsMode = 1;
}

Options_ResultsList::~Options_ResultsList()
{
    ClearResultRows();
}

Options_Gizmo* Options_ResultsList::Create(int32_t gridType)
{
    // Returns null when memory runs out instead of throwing.
    return new (std::nothrow) Options_ResultsList(gridType);
}

void Options_ResultsList::OnPageEnter()
{
    Options_RaceGridList::OnPageEnter();
    // With the list emptied, the next Refill finds a different row count as soon as there are cars
    // to show, and rebuilds.
    ClearResultRows();
    mResultsMode = 1;
}

// Compares texts without regard to case and fonts exactly, so an unchanged result keeps its rows
// and loaded pictures.
bool Options_ResultsList::SameAsShown(int32_t playerWanted) const
{
    const int32_t shown = std::min(mWantedCount, kShownRows);
    // The player's row must exist exactly when one is wanted. This also guarantees that mPlayerRow
    // is not null where it is read below.
    if (GetCount() != shown || (playerWanted >= 0) != (mPlayerRow != nullptr))
        return false;
    for (int32_t row = 0; row < shown; ++row)
        if (strcasecmp(GetItemText(row), mWanted[row].text) != 0 ||
            std::strcmp(GetItemFont(row), FontName(mWanted[row].font)) != 0)
            return false;
    return playerWanted < 0 || (strcasecmp(mPlayerRow->GetCaptionText(), mWanted[playerWanted].text) == 0 &&
                                std::strcmp(mPlayerRow->GetRowFontName(0), FontName(mWanted[playerWanted].font)) == 0);
}

void Options_ResultsList::Refill(bool force)
{
    const int32_t type = ResultsGridType(gGameState.mSession);
    if (type < 0)
        return;
    // Follows the session now running, which may differ from the grid type given to the
    // constructor.
    mGridType = type;
    CollectRows();
    // The search starts behind the shown rows: with 12 cars, a player at index 9 gives 9, while
    // one at index 3 is already listed and leaves -1.
    int32_t playerWanted = -1;
    for (int32_t row = kShownRows; row < mWantedCount && playerWanted < 0; ++row)
        if (gDynMan.PAbsoluteSlot(mWanted[row].slot)->IsPlayer())
            playerWanted = row;
    if (!force && SameAsShown(playerWanted))
        return;
    ClearResultRows();
    char key[16];
    const int32_t shown = std::min(mWantedCount, kShownRows);
    // One pass more than there are list rows: with eight shown, rows 0 to 7 go into the list and
    // pass 8 handles the player's row, or breaks off when playerWanted is -1.
    for (int32_t row = 0; row <= shown; ++row)
    {
        const int32_t wanted = row < shown ? row : playerWanted;
        if (wanted < 0)
            break;
        // The key is the slot number as text; an int32_t needs at most 12 bytes with its
        // terminator.
        std::snprintf(key, sizeof key, "%d", mWanted[wanted].slot);
        const char* font = FontName(mWanted[wanted].font);
        Options_ResultsRow* added =
            row < shown ? AddResultRow(mWanted[wanted].text, font, key) : SetPlayerRow(mWanted[wanted].text, font, key);
        if (added != nullptr)
            LoadPictures(*added, *gDynMan.PAbsoluteSlot(mWanted[wanted].slot), row == shown);
    }
    // The grid's own layout is the select box's, as for the grid: without it the box keeps no
    // room for a row and draws none.
    Options_SelectBox::UpdateLayout();
}

Options_ResultsRow* Options_ResultsList::AddResultRow(const char* text, const char* font, const char* key)
{
    // Caption 3 holds the gap between rows; atoi gives 0 for a text that does not start with a
    // number.
    mRowGap = std::atoi(mCaption3.c_str());
    auto* row = new (std::nothrow) Options_ResultsRow();
    if (row == nullptr)
        return nullptr;
    // SetPicture refuses a row without parent screens.
    row->mParentOptionsScreens = mParentOptionsScreens;
    if (AddRow(text, mCaption2.c_str(), font, key, false, nullptr, -1, -1, -1, -1, row) < 0)
        return nullptr;
    return row;
}

// The row is not added to the select box, so page, layer, captions, font and rectangle are set by
// hand. The list keeps ownership; the returned pointer is valid until the row is replaced or
// cleared.
Options_ResultsRow* Options_ResultsList::SetPlayerRow(const char* text, const char* font, const char* key)
{
    mPlayerRow = std::make_unique<Options_ResultsRow>();
    Options_ResultsRow& row = *mPlayerRow;
    row.mParentOptionsScreens = mParentOptionsScreens;
    row.mPage = mPage;
    row.mLayer = mLayer;
    row.mCaption1.SetText(text);
    row.mCaption2.SetText(mCaption2.c_str());
    row.SetRowFontName(0, font);
    row.SetKey(key);
    // Below the list, as high as a row.
    const int32_t top = mBottom + kPlayerRowGap;
    // With mBottom 400 and a row height of 30, the row spans 405 to 435. The lower limit of 1
    // keeps it from having no height.
    row.SetRect(top, top + std::max(mRowHeight, 1), mLeft + mTextMargin, GetRight());
    return &row;
}

// Row pointers handed out earlier are invalid after this. The highlight is reset too, since its
// index would refer to a removed row.
void Options_ResultsList::ClearResultRows()
{
    mPlayerRow.reset();
    RemoveAllItems();
    mHighlightedRow = -1;
}

// The pictures are independent of each other: a missing logo is reported or skipped, and the flag
// and marker are still tried.
void Options_ResultsList::LoadPictures(Options_ResultsRow& row, const Slot& slot, bool playerRow)
{
    // A negative index means no vehicle and is not passed to the vehicle manager.
    const VehData* vehicle = slot.mVehicleIndex >= 0 ? gVehMan.GetVehicle(slot.mVehicleIndex) : nullptr;
    char name[kPictureNameSize];
    if (vehicle == nullptr || vehicle->mMake[0] == '\0')
        OPTIONS_REPORT("No 'make' on vehicle %s ( %s )", slot.mVehicleName, slot.mDriverInfo[0].mName);
    else if (ResultPictureName(kLogoPrefix, vehicle->mMake, name, sizeof name))
        row.SetPicture(0, name, kLogoX, 0);
    // A nationality without a flag of its own, or none, shows the default flag.
    const DriverInfo& driver = slot.mDriverInfo[slot.mCurrentDriver == 1 ? 1 : 0];
    const int32_t flagX = kLogoX + kFlagOffset;
    // The default flag covers three cases: no nationality, one that makes no valid name, and a
    // picture that does not load. The order matters, as name is filled by the second test and used
    // by the third.
    if (driver.mNationality[0] == '\0' || !ResultPictureName(kFlagPrefix, driver.mNationality, name, sizeof name) ||
        !row.SetPicture(1, name, flagX, kFlagY))
        row.SetPicture(1, kDefaultFlagPicture, flagX, kFlagY);
    // The marker reuses the name of element 1 in the list's own frame, loaded again into the row's
    // frame.
    if (playerRow && GetFrame() != nullptr)
        if (const Options_PictureFrames* marker = GetFrame()->GetElement(1); marker != nullptr && marker->mSurface != nullptr)
            row.SetPicture(2, marker->mSurface->mName.c_str(), 0, 0);
}

int32_t Options_ResultsList::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    Options_RaceGridList::DrawContents(top, bottom, left, right);
    if (mPlayerRow != nullptr)
    {
        mPlayerRow->SetVisualState(-1);
        // The row's own font is used when it names one, else the list's. It is set before drawing
        // because the list's rows were drawn just before.
        if (mParentOptionsScreens != nullptr)
            mParentOptionsScreens->SetFont(mPlayerRow->GetRowFontName(0)[0] != '\0' ? mPlayerRow->GetRowFontName(0)
                                                                                   : GetFontName());
        mPlayerRow->DrawContents(top, bottom, left, right);
    }
    return 0;
}

} // namespace qorv
