// Small text helpers of the XML serializer and its value formats.
#pragma once

#include <string>

namespace qorv::io
{

// Blank, tab, carriage return and line feed.
extern const char* const kTrimWhiteSpace;

// The text without the given characters at both ends.
std::string trim(const std::string& text, const std::string& characters = kTrimWhiteSpace);
// The text without the given characters at its end.
std::string trimRight(const std::string& text, const std::string& characters = kTrimWhiteSpace);
// The last n characters; the whole text when it is shorter.
std::string right(const std::string& text, size_t n);
// Trims the text, returns the part before the first separator (all of it when there is
// none) and removes that part and the separator from the text. With trimParts both the
// result and the rest are trimmed. An empty text gives the empty text.
std::string splitFirst(std::string& text, const std::string& separator, bool trimParts);
// Every occurrence of from, searched left to right without overlap, replaced by to.
std::string replaceAll(const std::string& text, const std::string& from, const std::string& to);

} // namespace qorv::io
