// A saved file that reads as damaged is copied aside before the game goes on without what it
// held, so that the next save, which writes the file afresh, cannot take it from the player.
#pragma once

#include <string>

namespace qorv
{

// Appended to a damaged file's name for the copy kept beside it.
constexpr const char* kDamagedSuffix = ".damaged";

// Copies path beside itself under its name and kDamagedSuffix, or with 2, 3, ... after that
// when such a copy exists already: an earlier copy is never written over. The copy's name;
// kept says whether the copy was made.
std::string KeepDamagedCopy(const std::string& path, bool& kept);

// Keeps a copy of path (KeepDamagedCopy) and tells the player on the error output, and the
// trace, in one line: what the file is ("The career file"), why it is damaged, where the copy
// is, and how the game goes on without it.
void SetDamagedFileAside(const char* what, const std::string& path, const char* why, const char* goesOn);

} // namespace qorv
