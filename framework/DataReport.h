// Reports of faults in outside data (a file a player or a modder can damage): plain sentences
// on the error output and to the log sinks, never a box, each said once a run however often
// the data is read again.
#pragma once

#include <string>

namespace qorv
{

// Says text, a sentence without its full stop, on the error output and to the log sinks the
// first time it is given; later calls with the same text say nothing. Any thread.
void SayDataErrorOnce(const std::string& text);

// Says text the same way every time it is given.
void SayDataError(const std::string& text);

} // namespace qorv
