/*
 * Reads and writes career text line by line and reports what went wrong with a file. Cleaning and
 * cutting text on the way out matches the length limit on the way in, so a written line is not
 * skipped when it is read back. Saving runs open, callback and close in that order, and the close
 * settles whether it succeeded.
 */
#include "app/player/CareerText.h"

#include "app/core/DamagedFile.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "engine/util/FileUtil.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace qorv
{

int32_t ReadCareerLine(SmartFile& file, FileLine& line)
{
    std::string whole;
    do
    {
        if (!file.ReadWholeLine(whole, kMaxCareerLine))
            return -1;
    } while (whole.size() >= kMaxCareerLine);
    line.SetLine(whole);
    line.mStrict = false;
    return line.ProcessStr();
}

bool PutCareerText(SmartFile& file, const char* text)
{
    std::string clean = QuoteSafeText(text, QUOTESAFE_DROP);
    if (clean.size() > kMaxCareerText)
        clean.resize(kMaxCareerText);
    // Text that is empty after cleaning counts as written, and the file is not touched.
    return clean.empty() || file.PutString(clean.c_str());
}

bool SaveCareerText(const char* path, const std::function<void(SmartFile&)>& write)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    SmartFile file;
    bool saved = file.WriteOpen(path, SFCOMPRESS_OFF, SFMODE_ASCII, true, false);
    if (saved)
    {
        // The callback returns nothing, so a write that fails inside it can reach this function
        // only through Close.
        write(file);
        saved = file.Close();
    }
    if (!saved)
        ReportFailedSave(path);
    return saved;
}

void SetUnreadCareerFileAside(const char* what, const char* path, const char* goesOn)
{
    std::vector<uint8_t> bytes;
    // all_of is true for no bytes, so an empty file leaves here along with a blank or unreadable
    // one.
    if (path == nullptr || !ReadWholeFile(path, bytes) ||
        std::all_of(bytes.begin(), bytes.end(), [](uint8_t c) { return std::isspace(c) != 0; }))
        return;
    SetDamagedFileAside(what, path, "not one line of it could be read", goesOn);
}

void ReportSkippedRecords(const char* source, int32_t count, const char* what)
{
    if (count <= 0)
        return;
    std::fprintf(stderr, "%s held %d %s beyond what a career keeps; they were skipped.\n", source, count,
                 what);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "%s held %d %s beyond what a career keeps; skipped", source, count, what);
}

} // namespace qorv
