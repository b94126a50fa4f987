/*
 * Turns a car's generation file into scene text for one slot, and walks the archives and search
 * paths that the same file names. GenerateVehicleSceneFile fills the token values from the
 * vehicle, the slot and the player's settings, expands the file line by line into one string, and
 * writes that string out last. PlanVehicleArchiveProbe reads the file a second way, collecting
 * paths without opening the archives, and ProbeVehicleArchives carries the plan out and undoes it.
 * Both find the generation file through the same list of candidate names, so the wheel setting
 * affects them alike.
 */
#include "app/render/VehSceneGen.h"

#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneEntry.h"
#include "app/player/SceneList.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "engine/util/SmartFile.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"
#include "platform/File.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace qorv
{

namespace
{

// The room of the copied vehicle path, terminator included.
constexpr size_t kVehTeamDirRoom = 256;

bool VehTokenIs(const std::string& token, const char* name)
{
    return platform::EqualsNoCase(token, name);
}

// "//" when the switch is off for this expansion.
const char* VehSwitch(bool on)
{
    // The switch value stands in the text where its token stood, so at the head of a line "//"
    // comments the line out and "" leaves it in force.
    return on ? "" : "//";
}

// The file a fault is said of.
std::string GenFileOf(const VehSceneReports& reports)
{
    return reports.fileName.empty() ? std::string("A car's graphics file") : "\"" + reports.fileName + "\"";
}

// Appends the value of one token, given without its brackets. Names are compared first, without
// regard to case; whatever matches none is read as positions in the gen string. An empty token
// appends nothing.
void ExpandVehToken(const std::string& token, const VehSceneTokens& t, VehSceneReports& reports, std::string& out)
{
    if (VehTokenIs(token, "ID"))
    {
        // Slot 7 gives "007". The width is a minimum, so longer numbers are written whole, and 16
        // characters hold any 32-bit value.
        char id[16];
        std::snprintf(id, sizeof id, "%03d", t.slotID);
        out += id;
    }
    else if (VehTokenIs(token, "VEHDIR"))
        out += t.vehDir;
    else if (VehTokenIs(token, "TEAMDIR"))
        out += t.teamDir;
    else if (VehTokenIs(token, "NOTSPIN"))
        out += VehSwitch(t.variant != VSV_SPIN && t.variant != VSV_EXPO);
    else if (VehTokenIs(token, "SPIN"))
        out += VehSwitch(t.variant == VSV_SPIN);
    else if (VehTokenIs(token, "LOW"))
        out += VehSwitch(t.variant == VSV_LOW);
    else if (VehTokenIs(token, "MED"))
        out += VehSwitch(t.variant == VSV_MEDIUM);
    else if (VehTokenIs(token, "HIGH"))
        out += VehSwitch(t.variant == VSV_HIGH);
    else if (VehTokenIs(token, "MAX"))
        out += VehSwitch(t.variant == VSV_MAX);
    else if (VehTokenIs(token, "EXPO"))
        out += VehSwitch(t.variant == VSV_EXPO);
    else if (VehTokenIs(token, "DASHLOW"))
        out += VehSwitch(!t.dashHigh);
    else if (VehTokenIs(token, "DASHHIGH"))
        out += VehSwitch(t.dashHigh);
    else if (VehTokenIs(token, "RIMTYPE"))
        out += t.rimType;
    else if (VehTokenIs(token, "TYRETYPE"))
        out += t.tyreType;
    else
    {
        // A digit token picks characters of the gen string; one bad character drops the
        // whole token, so no half-made name is written.
        std::string picked;
        for (const char c : token)
        {
            // Positions count from '1': with the gen string "ABCD" the token "31" picks "CA". A
            // '0' gives -1 and is refused below, as is any other character that sorts before '1'.
            const long value = static_cast<long>(c) - '1';
            if (value < 0)
            {
                if (!reports.badDigit)
                    SayDataErrorOnce(GenFileOf(reports) + ": the token <" + token +
                                     "> is unknown; it is left out (\"Vehicle gen token unknown\")");
                reports.badDigit = true;
                return;
            }
            if (t.genString.empty())
            {
                if (!reports.emptyGenString)
                    SayDataErrorOnce(GenFileOf(reports) +
                                     ": the car's GenString is empty; the token <" + token +
                                     "> is left out (\"GenString in *.car file is empty\")");
                reports.emptyGenString = true;
                return;
            }
            // Letters sort after the digits, so a misspelt name usually ends here: 'A' counts as
            // position 16, past the end of a gen string of 16 characters or fewer.
            if (value >= static_cast<long>(t.genString.size()))
            {
                if (!reports.tooLong)
                    SayDataErrorOnce(GenFileOf(reports) + ": the token <" + token +
                                     "> reaches past the car's GenString; it is left out (\"Vehicle gen token too long "
                                     "or unknown\")");
                reports.tooLong = true;
                return;
            }
            picked += t.genString[static_cast<size_t>(value)];
        }
        out += picked;
    }
}

// Detail level and dashboard by the slot's control type: computer and remote cars take
// "Opponent Detail" and the low dashboard, every other car "Player Detail" and the high one.
int32_t VehSceneDetail(int32_t slotID, bool& dashHigh)
{
    const Slot* slot = gDynMan.PAbsoluteSlot(slotID);
    // A missing slot gives control -1 instead of being dereferenced.
    const int32_t control = slot != nullptr ? slot->mVehicle.GetControl() : -1;
    const bool opponent = control == CONTROL_AI || control == CONTROL_REMOTE;
    dashHigh = !opponent;
    return opponent ? gPlrFile.GRAPHIC_opponent_detail.Get() : gPlrFile.GRAPHIC_player_detail.Get();
}

// Tests a file by opening it and closing it at once. The caller uses this to name the time-of-day
// archive in the scene only when it can be read.
bool VehFileReadable(const std::string& path)
{
    std::FILE* file = platform::OpenFileStream(platform::ResolveDataPath(path), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// Leaves the first candidate that opens open in file, and the caller closes it. Only when all
// candidates fail is the fault traced, under the name the vehicle gives, so a missing "_2DW.CAS"
// file passes silently.
bool OpenVehGenerationFile(BlowFishFile& file, const std::string& graphicsFile)
{
    for (const std::string& name : VehGenerationFileNames(graphicsFile))
        if (file.ReadOpen(name.c_str(), SFMODE_ASCII))
            return true;
    TRACE_LINE(TRACE_ERROR, "Could not open %s", graphicsFile.c_str());
    DIALOG_ASSERT(!"Could not open vehicle graphics generation file");
    return false;
}

// Appends the showroom set file's lines, normalised, comment-only lines dropped.
void CopyVehSetFile(const char* setFile, std::string& out)
{
    SmartFile set;
    // A set file that does not open adds nothing and is not reported; the scene is then built from
    // the generation file alone.
    if (!set.ReadOpen(setFile, SFMODE_ASCII))
        return;
    FileLine line;
    while (line.ReadFrom(set))
    {
        if (line.ProcessStr() == FILELINE_COMMENT)
            continue;
        out += line.mLine;
        out += '\n';
    }
    set.Close();
}

// Writes the scene text to output: a memory file for a "?|" name, else a disk file. True when
// written and closed whole.
bool WriteVehSceneText(const std::string& output, const std::string& text)
{
    if (SmartFile::IsMemoryName(output.c_str()))
    {
        SmartFile file;
        const bool opened = file.WriteOpen(output.c_str(), SFCOMPRESS_OFF, SFMODE_BINARY, false, false);
        const bool wrote = opened && file.Write(text.data(), static_cast<int32_t>(text.size())) ==
                                         static_cast<int32_t>(text.size());
        // Close stands first in the condition so that it runs even after a short write; the other
        // way round, a failed write would skip it.
        return file.Close() && wrote;
    }
    std::FILE* out = platform::OpenFileStream(output, "w");
    if (out == nullptr)
        return false;
    const bool wrote = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Buffered data may reach the disk only at the close, so a full disk can show up here after
    // fwrite has counted every byte. The close also comes first so that a failed write still
    // releases the stream.
    return std::fclose(out) == 0 && wrote;
}

// The archive of the session's time of day, or "" when the session has none.
std::string VehTimeOfDayArchive(const std::string& folder)
{
    const float start = gSteward.GetSessionStartTime(false);
    if (start == -1.0f)
        return {};
    char name[64] = {};
    gSceneList.GetTimeOfDayScene(start, name, sizeof name);
    // No separator is put in, so folder works as a plain prefix: "X\OBJ" with the scene name
    // "NOON" gives "X\OBJNOON.QVF".
    return folder + name + ".QVF";
}

// Cuts at whichever separator comes last, so "a\b/EXPO.SET" gives "EXPO.SET"; a path without one
// is returned whole. The path must not be null.
std::string VehFileBaseName(const char* path)
{
    const char* slash = std::strrchr(path, '\\');
    const char* forward = std::strrchr(path, '/');
    if (forward != nullptr && (slash == nullptr || forward > slash))
        slash = forward;
    return slash != nullptr ? slash + 1 : path;
}

} // namespace

// Copies the text between tokens unchanged and replaces each token in turn: "CAR<ID>.GMT" for slot
// 7 becomes "CAR007.GMT". Inserted values are not scanned again, so a "<" inside one stays plain
// text.
void ExpandVehSceneLine(const char* line, const VehSceneTokens& tokens, VehSceneReports& reports, std::string& out)
{
    const char* rest = line;
    while (const char* open = std::strchr(rest, '<'))
    {
        const char* close = std::strchr(open, '>');
        if (close == nullptr)
        {
            if (!reports.unmatched)
            {
                TRACE_LINE(TRACE_ERROR, "< does not have matching > in %s", reports.fileName.c_str());
                SayDataErrorOnce(GenFileOf(reports) +
                                 ": a < has no matching > (\"< does not have matching > in gen file\")");
            }
            reports.unmatched = true;
            // rest still points at the text before the unmatched "<", so the append after the loop
            // writes that text and the bracket too.
            break;
        }
        out.append(rest, open);
        ExpandVehToken(std::string(open + 1, close), tokens, reports, out);
        rest = close + 1;
    }
    out += rest;
}

std::string VehTeamDir(const std::string& vehicleFile)
{
    // The limit counts the terminator, so the longest path accepted has 255 characters.
    if (vehicleFile.size() >= kVehTeamDirRoom)
    {
        DIALOG_ASSERT(vehicleFile.size() < kVehTeamDirRoom && "strlen( vd->veh_file.GetString() ) < sizeof( copyVeh )");
        return {};
    }
    const size_t slash = vehicleFile.rfind('\\');
    return slash == std::string::npos ? std::string() : vehicleFile.substr(0, slash + 1);
}

std::string VehSceneVehDir()
{
    // The two folders are joined as configured, with no separator added between them or at the
    // end.
    return std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + gConfig.GetFolder(CONFIG_VEHICLESDIR);
}

std::vector<std::string> VehGenerationFileNames(const std::string& graphicsFile)
{
    std::vector<std::string> names;
    // Drops the last four characters whatever they are, so "CAR.GEN" gives "CAR_2DW.CAS". The
    // length test keeps at least one character of the name.
    if (gPlrFile.GRAPHIC_high_detail_wheels.Get() == 0 && graphicsFile.size() > 4)
        names.push_back(graphicsFile.substr(0, graphicsFile.size() - 4) + "_2DW.CAS");
    names.push_back(graphicsFile);
    return names;
}

// The text is built in this order: set file lines, the time-of-day MASFILE line, the expanded
// generation lines, an empty line. Nothing is written to output until all of it is ready, so a bad
// index or an unopened generation file leaves an existing output untouched.
bool GenerateVehicleSceneFile(const std::string& output, int32_t vehicleIndex, int32_t slotID, const char* setFile)
{
    // A slot without a vehicle of the list has no car to draw.
    if (vehicleIndex < 0 || vehicleIndex >= gVehMan.NumVehicles())
    {
        TRACE_LINE(TRACE_ERROR, "No vehicle %d in the vehicle list", vehicleIndex);
        return false;
    }
    const VehData* vd = gVehMan.GetVehicle(vehicleIndex);
    DIALOG_ASSERT(vd != 0);
    if (vd == nullptr)
        return false;
    const std::string graphicsFile = vd->mGraphicsFile.c_str();
    BlowFishFile generation;
    if (!OpenVehGenerationFile(generation, graphicsFile))
        return false;
    std::string out;
    VehSceneTokens tokens;
    tokens.slotID = slotID;
    tokens.vehDir = VehSceneVehDir();
    tokens.teamDir = VehTeamDir(vd->mFilePath.c_str());
    tokens.rimType = vd->mRimType;
    tokens.tyreType = vd->mTyreType;
    tokens.genString = vd->mGenString;
    if (setFile != nullptr)
    {
        CopyVehSetFile(setFile, out);
        // Only the base name decides, in any case: every set file not called EXPO.SET counts as
        // the spin. The showroom takes its variant from here and does not consult the slot's
        // control type or the detail settings.
        tokens.variant = platform::EqualsNoCase(VehFileBaseName(setFile), "EXPO.SET") ? VSV_EXPO : VSV_SPIN;
        tokens.dashHigh = false;
    }
    else
    {
        const int32_t detail = VehSceneDetail(slotID, tokens.dashHigh);
        DIALOG_ASSERT((detail >= 0) && (detail <= 3) && "(detail >= SDL_LOW) && (detail <= SDL_MAX)");
        // Clamps the setting to 0..3 and shifts it past VSV_SPIN: 2 becomes VSV_HIGH, and an
        // out-of-range 7 becomes 3 and then VSV_MAX.
        tokens.variant = (detail < 0 ? 0 : (detail > 3 ? 3 : detail)) + 1;
    }

    const std::string timeOfDay = VehTimeOfDayArchive(tokens.vehDir + "OBJ");
    if (!timeOfDay.empty() && VehFileReadable(timeOfDay))
        out += "MASFILE=" + timeOfDay + "\n";

    // Made anew for each call, so every kind of token fault can be reported again for the next
    // car.
    VehSceneReports reports;
    reports.fileName = graphicsFile;
    FileLine line;
    while (line.ReadFrom(generation))
    {
        // The test comes before expansion: lines that are comments in the generation file are
        // dropped, while those a switch turns into comments are still written.
        if (line.ProcessStr() == FILELINE_COMMENT)
            continue;
        ExpandVehSceneLine(line.mLine, tokens, reports, out);
        out += '\n';
    }
    out += '\n';
    generation.Close();
    if (!WriteVehSceneText(output, out))
    {
        TRACE_LINE(TRACE_ERROR, "Could not write %s", output.c_str());
        DIALOG_ASSERT(!"Could not write vehicle graphics scene file");
        return false;
    }
    return true;
}

std::string VehSceneLoadName(const std::string& sceneFile)
{
    if (SmartFile::IsMemoryName(sceneFile.c_str()))
        return sceneFile;
    const std::string resolved = platform::ResolveDataPath(sceneFile);
    // With an error code, absolute reports failure here instead of throwing, which leaves the
    // resolved path as the fallback.
    std::error_code failed;
    const std::filesystem::path full = std::filesystem::absolute(resolved, failed);
    return failed ? resolved : full.string();
}

// Gathers names only; of the files it lists, none is opened here. The order in which the paths are
// pushed matters, because ProbeVehicleArchives opens them in that order.
VehArchiveProbe PlanVehicleArchiveProbe(const VehData& vehicle, const char* skin, const std::string& ownSkin,
                                        const char* suffix)
{
    VehArchiveProbe plan;
    plan.skin = !ownSkin.empty() ? ownSkin : std::string(skin != nullptr ? skin : "");
    plan.suffix = suffix != nullptr ? suffix : "";
    const std::string teamDir = VehTeamDir(vehicle.mFilePath.c_str());
    const std::string vehDir = VehSceneVehDir();
    if (const SceneEntry* scene = gSceneList.GetCurrentEntry())
    {
        // Here the archive is looked for under the current scene's path, not under the vehicles
        // folder as in GenerateVehicleSceneFile, and it is listed without checking that it can be
        // read.
        const std::string timeOfDay = VehTimeOfDayArchive(scene->mPath);
        if (!timeOfDay.empty())
            plan.archives.push_back(timeOfDay);
    }
    const std::string number = vehicle.mNumber;
    if (gPlrFile.GRAPHIC_livery_ultrarez.Get() != 0)
        plan.archives.push_back(teamDir + number + "_ULTRA_TEX.QVF");
    if (gPlrFile.GRAPHIC_cockpit_ultrarez.Get() != 0)
        plan.archives.push_back(teamDir + number + "_CPIT_ULTRA_TEX.QVF");
    plan.archives.push_back(teamDir + number + "_TEX.QVF");
    plan.archives.push_back(teamDir + "TEAM.QVF");

    BlowFishFile generation;
    // A failure still returns the archives gathered so far; generationFileOpened stays false and
    // the other two lists stay empty.
    if (!OpenVehGenerationFile(generation, vehicle.mGraphicsFile.c_str()))
        return plan;
    plan.generationFileOpened = true;
    FileLine line;
    std::string value;
    while (line.ReadFrom(generation))
    {
        if (line.ProcessStr() != FILELINE_DATA)
            continue;
        if (line.FindKeyword("SEARCHPATH") && line.ReadString("SEARCHPATH", value))
        {
            // The whole value is put in upper case so that the case-sensitive searches below also
            // match "<teamdir>" or "<VehDir>".
            for (char& c : value)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // Used only once a full token has been found, so a ">" surely exists by then.
            // "<TEAMDIR>SKINS" becomes the team folder followed by "SKINS"; text in front of the
            // token is lost, and a value with neither token is kept in upper case.
            const size_t close = value.find('>');
            if (value.find("<TEAMDIR>") != std::string::npos)
                value = teamDir + value.substr(close + 1);
            else if (value.find("<VEHDIR>") != std::string::npos)
                value = vehDir + value.substr(close + 1);
            plan.searchPaths.push_back(value);
        }
        else if (line.FindKeyword("MASFILE") && line.ReadString("MASFILE", value))
        {
            // Kept as read: neither the case nor any token in the value is changed.
            plan.masFiles.push_back(value);
        }
    }
    generation.Close();
    return plan;
}

void ProbeVehicleArchives(const VehData& vehicle, const char* skin, const std::string& ownSkin, const char* suffix)
{
    // The archives are the same whatever the skin: the paint job's textures come from them.
    const VehArchiveProbe plan = PlanVehicleArchiveProbe(vehicle, skin, ownSkin, suffix);
    std::vector<zelkMASFile*> archives;
    for (const std::string& path : plan.archives)
    {
        zelkMASFile* archive = nullptr;
        // Only archives that opened are remembered, so the closing loops never handle a failed
        // one. A failure is passed over and the walk goes on.
        if (ZelkOpenMASFile(&vehicle, &archive, path.c_str(), 1) == 0)
            archives.push_back(archive);
    }
    // Added after the model's archives and before the MASFILE ones are opened, so these paths are
    // in place for those opens.
    for (const std::string& path : plan.searchPaths)
        zelkFileLocator::AddSearchPath(path.c_str(), 1);
    std::vector<zelkMASFile*> masFiles;
    for (const std::string& path : plan.masFiles)
    {
        zelkMASFile* archive = nullptr;
        if (ZelkOpenMASFile(&vehicle, &archive, path.c_str(), 1) == 0)
            masFiles.push_back(archive);
    }
    // The archives close last first; the search paths and MASFILE archives in their order.
    for (auto it = archives.rbegin(); it != archives.rend(); ++it)
        ZelkCloseMASFile(&vehicle, *it, 1);
    // Passes the same path and number as the add above, so each path added is taken out again
    // once.
    for (const std::string& path : plan.searchPaths)
        zelkFileLocator::RemoveSearchPath(path.c_str(), 1);
    for (zelkMASFile* archive : masFiles)
        ZelkCloseMASFile(&vehicle, archive, 1);
}

} // namespace qorv
