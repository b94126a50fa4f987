// The paths of the garage's and the time trial's files that the pages and the online
// exchanges open, built the garage's way: every component (the download folder, the track
// folder, the file name) is one bare name encoded on its own, "." and ".." are refused, and
// a path that does not fit its buffer is refused with a report, never cut into the name of
// another file.
#pragma once

#include <cstddef>
#include <string>

namespace qorv
{

// The setup file <garage root>[<download folder>\][<track folder>\]<name>, file-safe
// encoded, into out (size bytes with the terminator). The root is the garage file manager's
// (the player's "CarSetups" folder); download puts the setup exchange's download folder
// below it (none while the exchange names none); the track folder is the one the garage makes
// for trackDescription (MakeTrackFolderName), none for a null or empty description. False,
// reported, with out empty, when the garage has no root, a component is not a bare name or
// the path does not fit.
bool MakeSetupFilePath(const char* trackDescription, const char* name, bool download, char* out, size_t size);

// The time-trial file <TIMEATTACKDIR>[<download folder>\]<name>, file-safe encoded, into out;
// download puts the time-trial exchange's user folder below the folder. A name longer than
// kTimeTrialNameLength characters is refused like one that does not fit.
constexpr size_t kTimeTrialNameLength = 127;
bool MakeTimeTrialFilePath(const char* name, bool download, char* out, size_t size);

// The file name in folder (a file's own folder, such as a listed file's): folder file-safe
// encoded, a "\" when it does not end in a separator, then name as one bare name encoded on
// its own. False, reported with what ("time-trial"), with out empty, as above.
bool MakeFolderFilePath(const char* what, const char* folder, const char* name, char* out, size_t size);

// The path of the file oldPath renamed to a name the player typed: text made one file name
// (SanitizeFileName) and encoded, at most kTypedNameLength characters, then extension, in
// oldPath's own folder. False, changing nothing, when nothing is left of the text, the encoded
// name is longer or the path does not fit a path buffer (kGaragePathSize).
constexpr size_t kTypedNameLength = 127;
bool MakeRenamedFilePath(const std::string& oldPath, const char* text, const char* extension, std::string& newPath);

} // namespace qorv
