// The parts of a track file's name that the track's movie, map and hot spots are named after.
#pragma once

#include <cstddef>
#include <string>

namespace qorv
{

// The file part of a track path: the text after its last '\' or '/' (all of it without one).
const char* TrackFilePart(const char* path);
// A track file's name without its extension, at most maxLength characters: its last four
// characters dropped ("X.trk" gives "X"); a name shorter than that is cut at its last "." instead
// (whole without one), never shorter than empty.
std::string TrackFileStem(const char* filePart, size_t maxLength);

} // namespace qorv
