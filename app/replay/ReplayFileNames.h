// The names of the files and folders replays are kept under: a session's replay file (the
// track's name, the date and the time), its hot lap beside it, and each scene's time-attack
// folder. Every part made of a text from the game's data or from the player is one file-name
// component, so that no text can lead a file elsewhere.
#pragma once

#include "platform/LocalClock.h"

#include <string>
#include <string_view>

namespace qorv
{

// The text as one file-name component: control characters dropped; separators, dots and the
// drive colon made "_" (so never "." or ".."), escapes disarmed; "" for an empty text.
std::string FileNameComponent(std::string_view text);

// The replay file of a session in folder (ending in a separator): the track name cut to 127
// characters and at its first comma (unless the comma is its first character), "VCR" when
// nothing is left; dated, "_yymmdd_hhmm" of time; then ".Vcr", as UnusedReplayFileName gives
// it, so that no other replay has it.
std::string ReplayFileName(const std::string& folder, std::string_view trackName, bool dated,
                           const platform::LocalDateTime& time);
// name, or while a replay or hot lap of that name exists, the first of "_2", "_3", ... put
// before its extension that neither has.
std::string UnusedReplayFileName(const std::string& name);
// The same name made on disk at once, empty, under exactly that name: a save in another game
// on the same folder cannot take it between the choice and the write. Another writer's file
// there makes the next number the name. "" when no file could be made.
std::string ClaimReplayFileName(const std::string& name);
// Removes a claimed name's file while it is still empty (the save that claimed it failed).
void ReleaseReplayFileName(const std::string& name);
// The hot lap beside a replay: its name without the extension, " ", the translation of
// "HOT LAP" as one component, ".Vcr".
std::string HotLapFileName(const std::string& replayName);

// The folder of a scene's time-attack files: TIMEATTACKDIR, the scene's description (at most
// 255 characters) title-cased and translated as one component, a separator.
std::string TimeAttackFolder(const char* sceneDescription);
// Creates TIMEATTACKDIR and the time-attack folder of every scene of the scene list.
void CreateTimeAttackFolders();
// A first letter a-z upper-cased; after it, a letter that follows a letter lower-cased and one
// that follows anything else upper-cased: "GRAND prix" becomes "Grand Prix".
void TitleCaseInPlace(char* text);

} // namespace qorv
