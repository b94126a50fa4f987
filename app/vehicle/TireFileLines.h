// Sections of tyre brand files: a "[SLIPCURVE]" or "[COMPOUND]" header and the
// lines up to the next empty line.
#pragma once

class BlowFishFile;
class FileLine;

namespace qorv
{

// The next line of the current section, normalised, into line; false at the
// empty line that ends the section and at the end of the file. Comment-only
// lines and lines ending in "}" are passed over.
bool NextTireSectionLine(BlowFishFile& file, FileLine& line);

} // namespace qorv
