/*
 * Chooses and applies the sky textures for the day, sunrise and sunset materials, and tints the
 * sky box grey by the time of day. LoadSkyArchive opens the archive of the race's region, can draw
 * a random set, and puts the three held set names on their materials. PostSkyEvent packs the same
 * names into an event; ApplySkyEvent unpacks and checks them, stores them and loads without
 * drawing again, so both ends show one choice. PostSkyEvent sends whatever names are held, so it
 * has to follow the draw. The brightness half shares none of this: it needs the sky box given to
 * Init and the last grey written.
 */
#include "app/effects/WeatherSky.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/render/Presentation.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/EventQueue.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMASFile.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace qorv
{

namespace
{

// The most day sets a random choice picks from.
constexpr int32_t kMaxDaySets = 10;

// A region's two archives; code is what ArchiveName hands back through regionOut.
struct SkyArchiveName
{
    const char* region;
    int32_t code;
    const char* normal;
    const char* reduced;
};

// ArchiveName falls back on the entry at index 2, so reordering this table changes the default
// region.
constexpr SkyArchiveName kSkyArchives[] = {
    {"North", WeatherSky::kRegionNorth, "SKIES_NORTH.QVF", "SKIES_LOWTEX_NORTH.QVF"},
    {"South", WeatherSky::kRegionSouth, "SKIES_SOUTH.QVF", "SKIES_LOWTEX_SOUTH.QVF"},
    {"Central", WeatherSky::kRegionCentral, "SKIES_CENTRAL.QVF", "SKIES_LOWTEX_CENTRAL.QVF"},
};

// The name at offset of a received payload of size bytes, when it ends within the payload.
const char* NameAt(const uint8_t* payload, int32_t size, int32_t& offset)
{
    // Also covers an empty payload and one used up by earlier names. offset moves only on success,
    // past the terminator: three 8-letter names take it from 0 to 9, 18 and 27. The pointer
    // returned lies inside the payload and lasts no longer than it.
    if (offset >= size)
        return nullptr;
    const auto* name = reinterpret_cast<const char*>(payload + offset);
    const void* end = std::memchr(name, '\0', static_cast<size_t>(size - offset));
    if (end == nullptr)
        return nullptr;
    offset += static_cast<int32_t>(static_cast<const char*>(end) - name) + 1;
    return name;
}

} // namespace

void WeatherSky::Init(zelkInstance* skyBox)
{
    mSkyBox = skyBox;
    // No grey equals -1, as greys run from 0 to 0xFFFFFF, so the first SetBrightness after this
    // writes the new box's vertices even if the level has not changed.
    mLastBrightness = -1;
}

void WeatherSky::Post()
{
    mSkyBox = nullptr;
    mLastBrightness = -1;
}

const char* WeatherSky::ArchiveName(const char* region, bool reduced, int32_t* regionOut)
{
    // Central serves for a null or unlisted region. The match is exact, case included: "north"
    // gets Central too.
    const SkyArchiveName* chosen = &kSkyArchives[2];
    for (const SkyArchiveName& archive : kSkyArchives)
        if (region != nullptr && std::strcmp(region, archive.region) == 0)
            chosen = &archive;
    if (regionOut != nullptr)
        *regionOut = chosen->code;
    return reduced ? chosen->reduced : chosen->normal;
}

void WeatherSky::LoadSkyArchive(bool pickRandom)
{
    char region[64] = {};
    const bool hasEntry = gSceneList.GetSeasonRaceEntry(nullptr) != nullptr;
    // GetSeasonRaceValue returns 0 when it has found the value.
    const bool hasRegion = gSceneList.GetSeasonRaceValue(region, sizeof(region), "Region", nullptr) == 0;
    // Without a race entry mRegion keeps its former value; with an entry but no known region it
    // becomes Central's code.
    const char* name = ArchiveName(hasRegion ? region : nullptr, gPlrFile.GRAPHIC_reduced_track_textures.Get() != 0,
                                   hasEntry ? &mRegion : nullptr);
    // The folders are joined with no separator added, so each must bring its own at the end.
    const std::string path = std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + gConfig.GetFolder(CONFIG_TRACKSDIR) +
                             "SHARED\\" + name;
    zelkMASFile* archive = nullptr;
    if (ZelkOpenMASFile(this, &archive, path.c_str(), 1) != 0)
        return;
    DIALOG_ASSERT(archive != nullptr && "logoMAS != 0");
    if (archive == nullptr)
        return;
    // The draw must come before the three calls below, which read the names it writes.
    if (pickRandom)
        PickRandomSet(*archive);
    ApplySkyTexture(*archive, "DAY", mDaySet);
    ApplySkyTexture(*archive, "SUNRISE", mSunriseSet);
    ApplySkyTexture(*archive, "SUNSET", mSunsetSet);
    ZelkCloseMASFile(this, archive, 1);
}

void WeatherSky::PickRandomSet(const zelkMASFile& archive)
{
    // A set split into lettered parts counts once: its parts share the name before the letter.
    std::vector<std::string> sets;
    for (int32_t i = 0; i < archive.GetEntryCount() && static_cast<int32_t>(sets.size()) < kMaxDaySets; ++i)
    {
        const char* entry = archive.GetEntryName(i);
        if (std::strncmp(entry, "DYTEX", 5) != 0)
            continue;
        // Element 1 of a candidate is the name without its letter: DYTEX003A.TGA and DYTEX003B.TGA
        // both give DYTEX003.TGA and count as one set.
        const std::string set = TextureCandidates(entry)[0][1];
        if (std::find(sets.begin(), sets.end(), set) == sets.end())
            sets.push_back(set);
    }
    const auto count = static_cast<int32_t>(sets.size());
    // With no day sets in the archive, the names held so far stay and are applied again.
    if (count == 0)
        return;
    // The choice is the presentation's: it is made only when the day changes and is sent to every
    // machine, so it must not move the simulation's sequence (a restarted race would differ).
    const int32_t r = PresentationRand() % count;
    // The number is the draw itself, not taken from a name found, so sets must be numbered from
    // 000 without gaps. The limit of ten sets keeps r to one digit: r = 3 gives DYTEX003, SRTEX003
    // and SSTEX003.
    FormatOut(mDaySet, sizeof(mDaySet), "DYTEX00%d", r);
    FormatOut(mSunriseSet, sizeof(mSunriseSet), "SRTEX00%d", r);
    FormatOut(mSunsetSet, sizeof(mSunsetSet), "SSTEX00%d", r);
}

// For each letter A to D, the names to try in order: lettered part, whole texture, name as given.
// "DYTEX003" yields DYTEX003A.TGA, DYTEX003.TGA, DYTEX003 first; a letter or extension already in
// the name is taken off beforehand.
std::vector<std::array<std::string, 3>> WeatherSky::TextureCandidates(const char* set)
{
    std::string base(set);
    std::string ext = ".TGA";
    if (const size_t dot = base.find('.'); dot != std::string::npos)
    {
        ext = base.substr(dot);
        base.erase(dot);
    }
    if (!base.empty() && base.back() >= 'A' && base.back() <= 'D')
        base.pop_back();
    std::vector<std::array<std::string, 3>> candidates;
    for (const char letter : {'A', 'B', 'C', 'D'})
        candidates.push_back({base + letter + ext, base + ext, set});
    return candidates;
}

void WeatherSky::ApplySkyTexture(const zelkMASFile& archive, const char* material, const char* set)
{
    zelkMaterial* dome = gMaterialLibrary.FindMaterial(material, nullptr, false);
    if (dome == nullptr)
        return;
    // Each lettered part in turn takes the stage; a part that does not exist leaves the one
    // before, so the last part there is (or the whole texture) ends on it. The set names come
    // from peers too: the locator looks in the sky archive and nowhere else meanwhile.
    zelkFileLocator::RestrictToArchive(&archive);
    bool loaded = false;
    for (const std::array<std::string, 3>& names : TextureCandidates(set))
    {
        for (const std::string& name : names)
        {
            // Zero means the texture was replaced. The first name that loads settles this letter;
            // with only parts A and B present, C and D load nothing and B stays.
            if (dome->ReplaceStageTexture(0, name.c_str()) == 0)
            {
                loaded = true;
                break;
            }
        }
    }
    // Must be reached on every path after the restriction, or later texture lookups would stay
    // confined to this archive.
    zelkFileLocator::RestrictToArchive(nullptr);
    if (!loaded)
        TRACE_LINE(TRACE_ERROR, "Unable to adjust texture for material: %s, set %s", material, set);
}

// Accepts the five characters of kind, three digits, an optional letter A to D and an optional dot
// with three alphanumerics, such as DYTEX003B.TGA. A short name fails at its terminator, so
// nothing is read beyond it.
bool WeatherSky::IsSetName(const char* name, const char* kind)
{
    if (std::strncmp(name, kind, 5) != 0)
        return false;
    const char* p = name + 5;
    for (int32_t i = 0; i < 3; ++i, ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    if (*p >= 'A' && *p <= 'D')
        ++p;
    if (*p == '.')
    {
        ++p;
        for (int32_t i = 0; i < 3; ++i, ++p)
            if (!std::isalnum(static_cast<unsigned char>(*p)))
                return false;
    }
    return *p == '\0';
}

void WeatherSky::PostSkyEvent() const
{
    const char* names[] = {mDaySet, mSunriseSet, mSunsetSet};
    // Each name travels with its terminator, which is how NameAt splits them: three 8-letter names
    // make 27 bytes.
    size_t size = 0;
    for (const char* name : names)
        size += std::strlen(name) + 1;
    DIALOG_ASSERT(size <= static_cast<size_t>(kMaxEventSize) && "totalSize <= CHAT_MSG_BUFSIZE");
    Event* event = gMainQueue.AllocFor(ECLASS_EFFECT, ESEND_GUARANTEED);
    event->Set(ECLASS_EFFECT, ETYPE_WEATHER_NAMES, static_cast<int32_t>(size), kNoEventOwner,
               static_cast<float>(gSimClock.mTime), ESEND_GUARANTEED);
    uint8_t* out = event->mPayload;
    // The order day, sunrise, sunset is the one ApplySkyEvent reads back.
    for (const char* name : names)
    {
        const size_t length = std::strlen(name) + 1;
        std::memcpy(out, name, length);
        out += length;
    }
}

void WeatherSky::ApplySkyEvent(const Event& event)
{
    const bool playback = gReplayMan.GetMode() == kReplayPlayback;
    // A server ignores the event, except in replay playback, where the recorded names have to be
    // taken up.
    if ((gGameState.mMode & GMODE_SERVER) != 0 && !playback)
        return;
    const int32_t size = std::min(event.GetSize(), kMaxEventSize);
    int32_t offset = 0;
    const char* day = NameAt(event.mPayload, size, offset);
    const char* sunrise = NameAt(event.mPayload, size, offset);
    const char* sunset = NameAt(event.mPayload, size, offset);
    // Only set names of the archive: a peer names textures, never a path.
    if (day == nullptr || sunrise == nullptr || sunset == nullptr || !IsSetName(day, "DYTEX") ||
        !IsSetName(sunrise, "SRTEX") || !IsSetName(sunset, "SSTEX"))
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Sky event of %d bytes ignored", event.GetSize());
        return;
    }
    // Unchanged names need no second opening of the archive.
    if (std::strcmp(day, mDaySet) == 0 && std::strcmp(sunrise, mSunriseSet) == 0 && std::strcmp(sunset, mSunsetSet) == 0)
        return;
    CopyOut(mDaySet, sizeof(mDaySet), day);
    CopyOut(mSunriseSet, sizeof(mSunriseSet), sunrise);
    CopyOut(mSunsetSet, sizeof(mSunsetSet), sunset);
    // Outside playback the textures load only if the event's low four session bits match the
    // current session; the names are stored either way.
    if (playback || static_cast<int32_t>(event.mSession & 15) == gGameState.mSession)
        LoadSkyArchive(false);
}

// Level is 0 up to 14400, climbs to 1 at 21600, holds until 64800 and falls back to 0 at 72000:
// 18000 and 68400 both give 0.5.
void WeatherSky::UpdateBrightness(float timeOfDay)
{
    float level = 0.0f;
    if (timeOfDay < 14400.0f)
        level = 0.0f;
    else if (timeOfDay < 21600.0f)
        level = (timeOfDay - 14400.0f) / 7200.0f;
    else if (timeOfDay <= 64800.0f)
        level = 1.0f;
    else if (timeOfDay < 72000.0f)
        level = (72000.0f - timeOfDay) / 7200.0f;
    SetBrightness(level);
}

void WeatherSky::SetBrightness(float level)
{
    // The clamp keeps g within one byte, so the shifts cannot spill into the next channel. A level
    // of 0.5 gives 127.5, rounded to 128, hence 0x808080.
    const auto g = static_cast<uint32_t>(std::rint(std::clamp(level, 0.0f, 1.0f) * 255.0f));
    const auto grey = static_cast<int32_t>(g << 16 | g << 8 | g);
    // Spares rewriting every vertex while the rounded grey stays the same.
    if (grey == mLastBrightness)
        return;
    mLastBrightness = grey;
    zelkMesh* mesh = mSkyBox != nullptr && mSkyBox->GetMeshCount() > 0 ? mSkyBox->GetMesh(0) : nullptr;
    if (mesh == nullptr)
        return;
    // The top byte of each vertex colour is kept; the lower three take the grey.
    for (int32_t i = 0; i < mesh->GetVertexCount(); ++i)
        mesh->SetVertexColorAt(i, (mesh->GetVertexColor(i) & 0xFF000000u) | static_cast<uint32_t>(grey));
}

} // namespace qorv
