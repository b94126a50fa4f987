/*
 * Turns the state manager's saved snapshot into display texts and lists last year's grid or
 * results for the current track. SavedGameText picks the source by field: the database and track
 * texts read the saved game database from disk on each call, while the others ask the state
 * manager or the vehicle manager. Options_SavedGameText fetches its text on page entry.
 * Options_LastYearList rebuilds its rows from the season's race entry when the profile's track
 * description changes.
 */
#include "app/ui/pages/SavedGameTexts.h"

#include "app/core/Config.h"
#include "app/core/SessionName.h"
#include "app/player/FilteredSceneList.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/shell/StateMan.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "engine/util/DataTree.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <cstring>

namespace qorv
{

namespace
{

// The two limits fit together: a name of 39 characters stays whole, and one of 40 or more becomes
// 36 plus three dots, again 39.
constexpr size_t kLongGameName = 40;
constexpr size_t kShortGameName = 36;

// The name without what follows its last ".".
// The snapshot's game database read afresh from the game-data folder; false when its name is
// not a plain file name there or it does not read.
bool LoadSavedDatabase(DataTree& tree)
{
    // The name comes from the snapshot, so it must be a bare file name before it is joined to the
    // folder; otherwise it could lead out of it.
    const char* name = gStateMan.GetGameDatabaseName();
    if (name == nullptr || !platform::IsBareFileName(name))
        return false;
    const std::string path = std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + name;
    return tree.Load(path.c_str(), nullptr);
}

// Prefers the venue name from the saved database. Without a database, a matching scene, a race
// entry or a "VenueName", it falls back to the track's file name without its extension.
std::string SavedTrackText()
{
    const std::string track = WithoutExtension(gStateMan.GetTrackFile());
    DataTree tree;
    if (!LoadSavedDatabase(tree))
        return track;
    FilteredSceneList scenes;
    // The scenes are filtered as the saved game's database asks, so the match is made among the
    // tracks of that game.
    scenes.SetFilter(tree.GetValue("Game Filter"));
    for (int32_t i = 0; i < scenes.Count(); ++i)
    {
        const SceneEntry* scene = scenes.GetScene(i);
        // The comparison is exact, including case.
        if (scene == nullptr || track != scene->mDescription)
            continue;
        const DataNode* races = tree.Find("SeasonRaces");
        const DataNode* entry = races != nullptr ? races->FindChild(scene->mDescription) : nullptr;
        const DataNode* venue = entry != nullptr ? entry->FindChild("VenueName") : nullptr;
        if (venue != nullptr)
            return venue->GetValue();
        // The first matching scene decides; if it has no venue name, later scenes are not tried.
        break;
    }
    return track;
}

std::string SavedVehicleRecordText()
{
    // A car no longer in the vehicle manager gives an empty text rather than an error.
    const int32_t index = gVehMan.FindIndex(gStateMan.GetVehicleFile());
    if (index < 0)
        return "";
    const VehData* vehicle = gVehMan.GetVehicle(index);
    return vehicle != nullptr ? SavedVehicleText(vehicle->mNumber, vehicle->mDescription) : "";
}

// A list entry as stored: its value, or its name for an entry without one.
const char* EntryText(const DataNode* node)
{
    const char* value = node->GetValue();
    return value[0] != '\0' ? value : node->GetName();
}

} // namespace

std::string ShortGameName(const char* name)
{
    const std::string text = name != nullptr ? name : "";
    if (text.size() >= kLongGameName)
        return text.substr(0, kShortGameName) + "...";
    return text;
}

std::string SavedVehicleText(const char* number, const char* description)
{
    const std::string text = number != nullptr ? number : "";
    // "0512" splits into "05" and "12" and gives "05' 12 " before the description. A lone "7" has
    // an empty tail, so two blanks follow its apostrophe. A null number or description counts as
    // empty.
    const std::string head = text.substr(0, std::min<size_t>(2, text.size()));
    const std::string tail = text.size() > 2 ? text.substr(2) : "";
    return head + "' " + tail + " " + (description != nullptr ? description : "");
}

std::string SavedGameText(int32_t field)
{
    // Checked before any field is read, so an invalid snapshot yields "" for each of them.
    if (!gStateMan.IsCurrentStateValid())
        return "";
    char buffer[32];
    switch (field)
    {
    case SAVED_GAME_DATABASE:
    {
        DataTree tree;
        if (!LoadSavedDatabase(tree))
            return "";
        return ShortGameName(tree.GetValue("Game Name"));
    }
    case SAVED_GAME_TRACK:
        return SavedTrackText();
    case SAVED_GAME_VEHICLE:
        return SavedVehicleRecordText();
    case SAVED_GAME_POSITION:
        // The returned string is a copy, so the local buffer may go out of scope.
        gStateMan.FormatPlace(buffer, sizeof(buffer));
        return buffer;
    case SAVED_GAME_SESSION:
    {
        const int32_t session = gStateMan.GetRaceSession();
        // Session numbers outside 0 to 9 give an empty text instead of reaching GetSessionName.
        return session >= 0 && session <= 9 ? GetSessionName(session, true, false) : "";
    }
    case SAVED_GAME_TIME:
        gStateMan.FormatTimeLeft(buffer, sizeof(buffer));
        return buffer;
    default:
        return "";
    }
}

Options_Gizmo* Options_SavedGameText::Create(int32_t kind)
{
    // The order must match SavedGameField, because the index found is stored as the field:
    // "APP_TextValue_State_Position" is entry 3, which equals SAVED_GAME_POSITION. A kind not
    // listed here falls back to the database name.
    static const char* const kKinds[] = {"APP_TextValue_State_Game",     "APP_TextValue_State_Track",
                                         "APP_TextValue_State_Vehicle",  "APP_TextValue_State_Position",
                                         "APP_TextValue_State_Session", "APP_TextValue_State_Time"};
    int32_t field = SAVED_GAME_DATABASE;
    for (int32_t i = 0; i < 6; ++i)
        if (kind == FindAppGizmoType(kKinds[i]))
            field = i;
    return new Options_SavedGameText(field);
}

void Options_SavedGameText::OnPageEnter()
{
    SetCaptionIfChanged(SavedGameText(mField).c_str());
}

Options_Gizmo* Options_LastYearList::Create(int32_t kind)
{
    // One class serves both lists; a kind other than the results one shows the grid.
    return new Options_LastYearList(kind == FindAppGizmoType("APP_TextValue_LastYearResults"));
}

void Options_LastYearList::UpdateLayout()
{
    Options_SelectBox::UpdateLayout();
    // The old rows go before the lookup, so data that is missing for the new track leaves an empty
    // list, not the previous track's rows.
    RemoveAllItems();
    const DataNode* entry = gSceneList.GetSeasonRaceEntry(nullptr);
    const DataNode* year = entry != nullptr ? entry->FindChild("PrevYear") : nullptr;
    const DataNode* list = year != nullptr ? year->FindChild(mResults ? "Results" : "Grid") : nullptr;
    const DataNode* drivers = list != nullptr ? list->FindChild("Drivers") : nullptr;
    const DataNode* times = list != nullptr ? list->FindChild("Times") : nullptr;
    // Drivers and times are paired by position, so lists of unequal length cannot be matched and
    // none of their rows are shown.
    if (drivers == nullptr || times == nullptr || drivers->CountChildren() != times->CountChildren())
        return;
    for (int32_t i = 0; i < drivers->CountChildren(); ++i)
    {
        // The tab parts the two columns. An entry without a value contributes its node name
        // instead.
        const std::string row = std::string(EntryText(drivers->GetChild(i))) + "\t" + EntryText(times->GetChild(i));
        AddItem(row.c_str());
    }
}

void Options_LastYearList::Update()
{
    // Comparing with the track last shown avoids walking the season data and rebuilding the rows
    // on every update.
    const String& track = gPlrFile.SCENE_desc.Get();
    if (strcmp(track.c_str(), mTrackShown.c_str()) == 0)
        return;
    mTrackShown = track;
    UpdateLayout();
}

} // namespace qorv
