// The garage's paths built from outside texts: the game database's default setup names and
// the scene descriptions that name the track folders. Every such text becomes a path that
// stays where it belongs (the save folder, one track folder) and fits a path buffer, or it
// is refused with a report; nothing is ever cut into another file's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

// Buffers of path size: at most kGaragePathSize - 1 characters.
constexpr size_t kGaragePathSize = 256;

// Writes a garage problem to the error output and, outside a running session, the trace.
void ReportGarageProblem(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The save folder (SAVEDIR) + value, when value names a file inside the save folder (no
// absolute name, drive letter or climb out of it) and the path has at most maxLength
// characters; false, reported with key, otherwise.
bool MakeSaveFolderPath(const char* key, const char* value, size_t maxLength, std::string& out);

// Upper-cases the first character and every character that follows a non-letter, and
// lower-cases every character that follows a letter: "b2-ring" becomes "B2-Ring".
void CapitalizeWords(char* text);

// The folder name of a track description: capitalised, translated, then made one path
// component (separators and drive colons become "_"). False, reported, when nothing usable
// is left or it is longer than kGaragePathSize - 1 characters.
bool MakeTrackFolderName(const char* description, std::string& out);

// Session types 2..4 (the second practice and both qualifying sessions) choose the
// qualifying setups.
bool IsQualifyingSession(int32_t session);

// The file's folder: the path up to and including its last separator ("" without one).
std::string PathFolder(const std::string& path);

} // namespace qorv
