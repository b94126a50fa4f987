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

// While one lives on a thread, the file it names is being read there: a check that fails on
// that thread is the file's fault, not the program's, and is said once as a data error naming
// the file (the innermost of nested ones), never shown in a box; the check goes on as past a
// box answered "continue".
class DataFileScope
{
public:
    explicit DataFileScope(std::string file);
    ~DataFileScope();
    DataFileScope(const DataFileScope&) = delete;
    DataFileScope& operator=(const DataFileScope&) = delete;

    // Says message as the fault of the file being read on this thread: false when none is.
    static bool SayFault(const std::string& message);

private:
    std::string mFile;
    DataFileScope* mOuter;
};

} // namespace qorv
