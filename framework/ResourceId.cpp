/*
 * Checks the text of resource ids and stores it. Both ways of setting an id end in assign, which
 * keeps an empty, relative or valid absolute text and otherwise reports it and leaves the id
 * empty. Only set changes case first: "/Road" becomes "/road" through set but is refused by
 * assign, since the alphabet has no capitals.
 */
#include "framework/ResourceId.h"

#include "framework/DialogAssert.h"

#include <cctype>
#include <string_view>

namespace qorv
{

namespace
{

bool inIdAlphabet(char c)
{
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz-_.0123456789/";
    return kAlphabet.find(c) != std::string_view::npos;
}

// Every character from the alphabet, and no component that is "." or "..".
bool hasSafeComponents(std::string_view text)
{
    size_t start = 0;
    // The bound includes text.size(), so an empty text still gets one pass with an empty
    // component. For "a/b" start runs 0, 2, 4 and the loop ends. Empty components pass here, which
    // is why isValidId looks for "//" beforehand.
    while (start <= text.size())
    {
        size_t end = text.find('/', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view component = text.substr(start, end - start);
        if (component == "." || component == "..")
            return false;
        for (char c : component)
        {
            if (!inIdAlphabet(c))
                return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

ResourceId::ResourceId(const std::string& text)
{
    assign(text);
}

ResourceId::ResourceId(const char* text) : ResourceId(std::string(text ? text : ""))
{
}

void ResourceId::set(const std::string& text)
{
    std::string lower = text;
    // The cast to unsigned char is required: std::tolower is undefined for negative values other
    // than EOF.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    assign(lower);
}

void ResourceId::assign(const std::string& text)
{
    if (text.empty() || isRelativeId(text))
    {
        m_text = text;
        return;
    }
    m_text = text;
    if (!isValidId(m_text))
    {
        DIALOG_BREAK("Invalid resource id: '" << text << "'");
        m_text.clear();
    }
}

std::string ResourceId::str() const
{
    // Test empty() before asking for the text; an empty id is a valid state but trips this
    // assertion.
    DIALOG_ASSERT(!empty());
    return m_text;
}

bool ResourceId::isValidId(const std::string& text)
{
    if (text.empty())
        return true;
    // The shortest absolute id is a slash and one character, so "/" fails on its size and "/a/" on
    // its last character.
    if (text.size() < 2 || text.front() != '/' || text.back() == '/')
        return false;
    if (text.find("//") != std::string::npos)
        return false;
    return hasSafeComponents(std::string_view(text).substr(1));
}

bool ResourceId::isRelativeId(const std::string& text)
{
    return !text.empty() && text.front() != '/' && hasSafeComponents(text);
}

} // namespace qorv
