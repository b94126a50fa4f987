/*
 * Cuts and replaces pieces of strings; splitFirst edits its argument, so repeated calls walk
 * through a separated list, while the other functions return new strings.
 */
#include "framework/io/TextUtil.h"

namespace qorv::io
{

const char* const kTrimWhiteSpace = " \t\r\n";

std::string trimRight(const std::string& text, const std::string& characters)
{
    const size_t last = text.find_last_not_of(characters);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string trim(const std::string& text, const std::string& characters)
{
    const std::string cut = trimRight(text, characters);
    const size_t first = cut.find_first_not_of(characters);
    // Nothing is left here, and substr would throw for npos.
    return first == std::string::npos ? std::string() : cut.substr(first);
}

std::string right(const std::string& text, size_t n)
{
    return n >= text.size() ? text : text.substr(text.size() - n);
}

std::string splitFirst(std::string& text, const std::string& separator, bool trimParts)
{
    text = trim(text);
    const size_t found = separator.empty() ? std::string::npos : text.find(separator);
    std::string first;
    if (found == std::string::npos)
    {
        // The swap hands over the whole text and leaves it empty, which a looping caller can take
        // as the end.
        first.swap(text);
    }
    else
    {
        first = text.substr(0, found);
        // With the separator ",", "a,b,c" returns "a" and keeps "b,c".
        text.erase(0, found + separator.size());
    }
    if (trimParts)
    {
        first = trim(first);
        text = trim(text);
    }
    return first;
}

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to)
{
    // An empty string is found at every position without moving start, so the loop would not end.
    if (from.empty())
        return text;
    std::string result;
    size_t start = 0;
    for (size_t found = text.find(from); found != std::string::npos; found = text.find(from, start))
    {
        result.append(text, start, found - start);
        result += to;
        // The search goes on behind the match in the source, so inserted text is not searched
        // again and replacing "a" by "aa" ends.
        start = found + from.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

} // namespace qorv::io
