/*
 * Loads the game database at start-up, trying up to three files and stopping at the first that
 * loads. The profile's option is set before each fallback is tried, so it names that file even
 * when the load fails. The reasons gathered on the way are joined into one message, which is
 * reported once at the end of whichever fallback path is taken.
 */
#include "app/player/GameDatabase.h"

#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "engine/util/FileFinder.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"

#include <cstdio>

namespace qorv
{

DataTree gGameDatabase;
GAME_GLOBAL(gGameDatabase);

namespace
{

constexpr const char* kDefaultGameDatabase = "SIM_OFFICIAL.gdb";

// One line on the error output and the same in the trace.
void ReportGameDatabase(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    TRACE_LINE(TRACE_ERROR, "%s", text.c_str());
}

} // namespace

void LoadGameDatabase(const std::string& folder)
{
    // The profile's name is taken only as a bare file name in the season folder, as a switch
    // of databases takes it.
    PFDataString& gdb = gPlrFile.GAMEOPT_gdb;
    // Copied, because gdb.Set below replaces the option while the old name is still needed for the
    // message.
    const std::string named = gdb.Get().c_str();
    const bool bare = platform::IsBareFileName(named);
    // A name that is not a bare file name is not tried at all, so the profile cannot point outside
    // the season folder.
    if (bare && gGameDatabase.Load((folder + named).c_str(), nullptr))
        return;
    const std::string why = "The game database \"" + named + "\" that the profile names " +
                            (bare ? "could not be read in \"" + folder + "\""
                                  : std::string("is not a file name of the season folder"));

    gdb.Set(kDefaultGameDatabase);
    // If the profile already named the default, it has just failed and is not tried twice.
    const bool namedDefault = bare && platform::EqualsNoCase(named, kDefaultGameDatabase);
    if (!namedDefault && gGameDatabase.Load((folder + kDefaultGameDatabase).c_str(), nullptr))
    {
        ReportGameDatabase(why + "; \"" + kDefaultGameDatabase + "\" is loaded instead.");
        return;
    }
    const std::string andDefault = namedDefault ? why : why + ", nor could \"" + kDefaultGameDatabase + "\"";

    FileFinder finder;
    finder.Scan("*.gdb", false, folder);
    if (!finder.First())
    {
        // The option still names the default here, as no other file was found to put in its place.
        ReportGameDatabase(
            "Unable to load GDB specified in the plr file, and unable to load the default GDB. " +
            andDefault + ", and \"" + folder +
            "\" holds no other \"*.gdb\": the game goes on without a "
            "game database.");
        return;
    }
    gdb.Set(finder.GetFileNamePart());
    if (gGameDatabase.Load((folder + gdb.Get().c_str()).c_str(), nullptr))
    {
        ReportGameDatabase(andDefault + "; \"" + gdb.Get().c_str() +
                           "\", the first game database there, is loaded "
                           "instead.");
        return;
    }
    ReportGameDatabase("Unable to load the first GDB file found. " + andDefault + ", nor could \"" +
                       gdb.Get().c_str() +
                       "\", the first game database there: the game goes on without a game "
                       "database.");
}

} // namespace qorv
