// Helpers of the career, statistics and season text files: lines come through the keyword-line
// reader, and a file replaces the old one only once it is written whole.
#pragma once

#include "app/core/FailedSave.h"
#include "engine/util/FileLine.h"
#include "engine/util/SmartFile.h"

#include <functional>

namespace qorv
{

// Longest line a career file is read with, and the longest text a career line holds:
// PutCareerText cuts longer ones, so that every line written, key and quotes included, reads
// back whole.
constexpr size_t kMaxCareerLine = SmartFile::kMaxWholeLine;
constexpr size_t kMaxCareerText = kMaxCareerLine - 64;

// Reads the next line whole into line and classifies it (FileLineClass); -1 at the end of the
// file. A line of kMaxCareerLine characters or more, which the writers never make, is skipped
// whole, so that no piece of it is taken for a line of its own. Lines are read without strict
// reports: a value that does not scan leaves its field alone.
int32_t ReadCareerLine(SmartFile& file, FileLine& line);

// Writes text with every carriage return, line feed and double quote dropped, so that a
// name can never end its line or its quotes early, and at most kMaxCareerText characters of
// it. Whether it was written.
bool PutCareerText(SmartFile& file, const char* text);

// Opens path for writing as plain text, lets write fill it and closes it: path is replaced
// only when everything was written (SmartFile saves whole or not at all). Whether it was; a
// failure is reported (ReportFailedSave).
bool SaveCareerText(const char* path, const std::function<void(SmartFile&)>& write);

// For a career, statistics or results file from which its reader took nothing: when the
// file holds more than white space it is damaged, so it is kept aside and said so
// (SetDamagedFileAside) before the next save writes over it; what names the file, goesOn how
// the game goes on. An empty file is no loss and is left alone.
void SetUnreadCareerFileAside(const char* what, const char* path, const char* goesOn);

// Says the same way that source held count records of a kind (what) beyond what a career
// keeps, which were skipped; nothing for a count of 0.
void ReportSkippedRecords(const char* source, int32_t count, const char* what);

} // namespace qorv
