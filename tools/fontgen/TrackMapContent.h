// The sample circuit's map for the track page: its thumbnail beside the track file
// ("2006_Eastmoor_thmb.tga", a plan of the circuit) and its hot-spot file ("2006_Eastmoorhs.txt",
// the marked corners, in the thumbnail's units, whose commentary a click plays); the same plan and
// corners for the information pages' map ("200Info.DDS", "200hs.txt").
#pragma once

#include "tools/fontgen/TvContent.h"

#include <string>
#include <vector>

namespace fontgen
{

std::vector<TvContentFile> MakeTrackMapContent();
// Writes them under root/content; false when one could not be written.
bool WriteTrackMapContent(const std::string& root);

} // namespace fontgen
