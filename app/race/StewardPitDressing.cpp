// The garages' scene dressing: the teams' logos on the pit boxes, and doors, tents and crews
// shown by which pits the cars use.
#include "app/race/Steward.h"

#include "app/core/Config.h"
#include "app/player/GameDatabase.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace qorv
{

namespace
{

// The pieces named prefix and the pit's number in two digits, found in one walk of the scene.
void FindPitPieces(const zelkScene* scene, const char* prefix, zelkInstance* (&pieces)[Steward::kMaxPits])
{
    // Without a scene the array is filled with nulls, so no pointer from an earlier scene is left
    // behind.
    if (scene != nullptr)
        scene->FindNumberedInstances(prefix, Steward::kMaxPits, pieces);
    else
        std::fill(std::begin(pieces), std::end(pieces), nullptr);
}

// A null piece is accepted, so callers need not check which pits have the piece.
void ShowPitPiece(zelkInstance* piece, bool shown)
{
    if (piece == nullptr)
        return;
    if (shown)
        piece->Show();
    else
        piece->Hide();
}

// The logos' year and team texts are at most this long.
constexpr size_t kPitLogoTextLength = 4;

// Stops at the first character that is no digit, the terminator included, so a shorter text is not
// read past its end.
bool IsDigitRun(const char* text)
{
    for (size_t i = 0; i < kPitLogoTextLength; ++i)
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0)
            return false;
    return true;
}

} // namespace

// Takes the last run of four digits after the first character: "Season 2003 v2" gives "2003".
// Without one it returns the first four characters, or the whole name if shorter.
std::string Steward::PitLogoYear(const char* gameName)
{
    if (gameName == nullptr)
        return {};
    const size_t length = std::strlen(gameName);
    if (length >= kPitLogoTextLength)
        for (size_t i = length - kPitLogoTextLength; i >= 1; --i)
            if (IsDigitRun(gameName + i))
                return std::string(gameName + i, kPitLogoTextLength);
    return std::string(gameName, std::min(length, kPitLogoTextLength));
}

// Lists the names in the order they are tried, most specific first. Team "Alpha", year "2003" and
// material "PBOX07" give LogoAlph2003.bmp, LogoAlph.bmp and PBOX07.bmp.
std::vector<std::string> Steward::PitLogoTextures(const char* teamName, const std::string& year,
                                                  const char* material)
{
    const std::string team(teamName, strnlen(teamName, kPitLogoTextLength));
    return {"Logo" + team + year + ".bmp", "Logo" + team + ".bmp", std::string(material) + ".bmp"};
}

void Steward::LoadPitDressing(zelkScene* scene)
{
    // No separator is added between the parts, so the configured folders must bring their own.
    std::string path = std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + gConfig.GetFolder(CONFIG_TRACKSDIR) +
                       "SHARED\\TEAMMAPS.QVF";
    zelkMASFile* logos = nullptr;
    if (scene != nullptr && ZelkOpenMASFile(this, &logos, path.c_str(), 1) == 0)
    {
        // Stays empty when the database has no game name; the first two texture names are then the
        // same.
        std::string year;
        if (const DataNode* name = gGameDatabase.Find("Game Name"))
        {
            DIALOG_ASSERT(name->GetValue() != nullptr && "gameName != 0");
            year = PitLogoYear(name->GetValue());
        }
        for (int32_t j = 0; j < kMaxPits; ++j)
        {
            const char* team = GetPitTeamName(j);
            if (team == nullptr || team[0] == '\0')
                continue;
            char material[16];
            std::snprintf(material, sizeof material, "PBOX%02d", j);
            zelkMaterial* box = gMaterialLibrary.FindMaterial(material, nullptr, false);
            if (box == nullptr)
                continue;
            // The first texture that is accepted, reported by 0, ends the search.
            for (const std::string& texture : PitLogoTextures(team, year, material))
                if (box->ReplaceStageTexture(0, texture.c_str()) == 0)
                    break;
        }
        DIALOG_ASSERT(logos != nullptr && "logoMAS != 0");
        ZelkCloseMASFile(this, logos, 1);
    }
    // Runs even when the logo archive did not open, since doors, tents and crews do not depend on
    // it.
    FindPitPieces(scene, "PDOOR", mPitDoors);
    FindPitPieces(scene, "PTENT", mPitTents);
    FindPitPieces(scene, "PCREW", mPitCrews);
}

void Steward::UpdatePitDressing()
{
    bool occupied[kMaxPits] = {};
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        // A car whose garage index is outside the range occupies no pit; cars sharing a pit simply
        // mark it twice.
        const int32_t pit = gDynMan.PSlot(index)->mGarageIndex;
        if (pit >= 0 && pit < kMaxPits)
            occupied[pit] = true;
    }
    for (int32_t j = 0; j < kMaxPits; ++j)
    {
        // Each refresh hides all crews, also one that ShowPitCrew has just shown. An occupied pit
        // shows its tent, an empty one its door.
        ShowPitPiece(mPitCrews[j], false);
        ShowPitPiece(mPitDoors[j], !occupied[j]);
        ShowPitPiece(mPitTents[j], occupied[j]);
    }
}

// Works in two passes so that all the garages being reassigned are released before the first new
// one is given out. Cars without control are skipped in both and keep what they have.
void Steward::ReassignGarages()
{
    const int32_t count = gDynMan.NumVehicles();
    bool wasInGarage[kMaxRaceVehicles] = {};
    for (int32_t index = 0; index < count && index < kMaxRaceVehicles; ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        if (slot.mVehicle.GetControl() == CONTROL_NONE)
            continue;
        // Must be read before UnsetGarage, as the second pass needs to know where the car stood
        // beforehand.
        wasInGarage[index] = slot.mVehicle.IsInGarage();
        slot.UnsetGarage();
    }
    for (int32_t index = 0; index < count && index < kMaxRaceVehicles; ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        if (slot.mVehicle.GetControl() == CONTROL_NONE)
            continue;
        slot.AssignGarageLocation();
        // Only a car that stood in its garage is moved to the new one; a car out on the track
        // stays where it is.
        if (wasInGarage[index])
            slot.mVehicle.PlaceInGarage();
    }
    // Comes last because the dressing is worked out from the garage indices of the whole field.
    UpdatePitDressing();
}

void Steward::ShowPitCrew(int32_t j)
{
    if (j >= 0 && j < kMaxPits)
        ShowPitPiece(mPitCrews[j], true);
}

void Steward::HidePitCrew(int32_t j)
{
    if (j >= 0 && j < kMaxPits)
        ShowPitPiece(mPitCrews[j], false);
}

} // namespace qorv
