// The model error file "pmodel_error.txt" in the log folder (Config.ini's LOGDIR): one text
// line per failed model load, and the first failed step after a load. Nothing is written for
// an empty folder, so nothing lands in the current folder.
#pragma once

#include <string>

// The file's path, resolved as a data path; "" for an empty folder.
std::string ModelErrorFilePath(const std::string& logFolder);
// Removes the file (a link in its place is removed itself, its target left alone).
void RemoveModelErrorFile(const std::string& logFolder);
// Appends one formatted message; the file is created when missing and a link in its place is
// never followed.
void AppendModelError(const std::string& logFolder, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
