// A fault of a camera file (a block that cannot be read, more cameras than are kept): data a
// modder can damage, said in plain words rather than in a box.
#pragma once

#include <string>

class SmartFile;

namespace qorv
{

// Says once a run, on the error output and in the trace, what is wrong at the line the file
// has just read: "<file>", line N: what.
void SayCameraFileError(const SmartFile& file, const std::string& what);

} // namespace qorv
