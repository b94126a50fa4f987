// Helpers of the career, statistics and season text files: lines come through the keyword-line
// reader, and a file is written beside its target and renamed over it only once it is whole.
#pragma once

#include "engine/util/FileLine.h"

#include <functional>
#include <string>

class SmartFile;

namespace qorv
{

// Longest line the career texts read; longer lines come in pieces.
constexpr int32_t kCareerLineSize = 256;

// Reads the next line into line and classifies it (FileLineClass); -1 at the end of the file.
// Lines are read without strict reports: a value that does not scan leaves its field alone.
int32_t ReadCareerLine(SmartFile& file, FileLine& line);

// Writes text with every carriage return, line feed and double quote dropped, so that a
// name can never end its line or its quotes early. Whether it was written.
bool PutCareerText(SmartFile& file, const char* text);

// Opens a temporary file beside path as plain text, lets write fill it and renames it over
// path when it was written and closed whole. False, with path as it was, otherwise.
bool SaveCareerText(const char* path, const std::function<void(SmartFile&)>& write);

// The temporary name SaveCareerText writes beside path.
std::string CareerTempName(const char* path);
// Renames the temporary file over path when written is set; otherwise, or when the rename
// fails, removes the temporary file. Whether path now holds the new text.
bool ReplaceCareerText(const char* path, bool written);

} // namespace qorv
