/*
 * Splits the command line into words and marks each as a switch or a text. Both constructors pass
 * their words in order to Add, which decides the kind from the word before; Find, Value and
 * UnknownWords then look at switches and pass over texts, so a player name that looks like a
 * switch has no effect.
 */
#include "app/core/CommandLine.h"

#include "platform/DataPath.h"

#include <cstring>
#include <string_view>

namespace qorv
{
namespace
{

// Switches whose next word is their argument, whatever it looks like.
constexpr const char* kSwitchesWithText[] = {"+name",      "+password", "+gamename",
                                             "+passenger", "+connect",  "+maxplayers"};

// The switches without a text of their own, and those that carry theirs after "=".
constexpr const char* kPlainSwitches[] = {"altosc",    "skipoptions", "noPlayer",
                                          "+gentelem", "+dedicated",  "+host"};
constexpr const char* kValueSwitches[] = {"config=", "trace=", "telemetry="};

bool TakesText(const std::string& word)
{
    for (const char* name : kSwitchesWithText)
    {
        if (platform::EqualsNoCase(word, name))
            return true;
    }
    return false;
}

bool StartsWithNoCase(const std::string& word, const char* prefix)
{
    // The length is tested first, so a word shorter than the prefix does not match: "trace" is no
    // match for "trace=".
    const size_t length = std::strlen(prefix);
    return word.size() >= length && platform::EqualsNoCase(std::string_view(word).substr(0, length), prefix);
}

} // namespace

CommandLine::CommandLine(const char* text)
{
    if (text == nullptr)
        return;
    const char* p = text;
    for (;;)
    {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0')
            break;
        // Only a quote at the very start makes a text. A quote further in still protects blanks:
        // +a"b c" becomes the single switch +ab c.
        const bool quoted = *p == '"';
        std::string word;
        bool inQuotes = false;
        // An unclosed quote runs to the end of the line, and "" yields an empty text word.
        for (; *p != '\0' && (inQuotes || (*p != ' ' && *p != '\t')); ++p)
        {
            if (*p == '"')
                inQuotes = !inQuotes;
            else
                word += *p;
        }
        Add(std::move(word), quoted);
    }
}

CommandLine::CommandLine(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (argv[i] != nullptr)
            Add(argv[i], false);
    }
}

void CommandLine::Add(std::string text, bool quoted)
{
    // Must be worked out before the push, while back() is still the previous word. In "+name +name
    // Bob" the second +name is a text, so it takes no argument and Bob is a switch.
    const bool follows = !mWords.empty() && !mWords.back().isText && TakesText(mWords.back().text);
    mWords.push_back({std::move(text), quoted || follows});
}

const std::string& CommandLine::Word(size_t index) const
{
    // Static, so the reference returned for an index past the end stays valid.
    static const std::string kNone;
    return index < mWords.size() ? mWords[index].text : kNone;
}

bool CommandLine::IsText(size_t index) const
{
    return index >= mWords.size() || mWords[index].isText;
}

int32_t CommandLine::Find(const char* name) const
{
    if (name == nullptr)
        return -1;
    for (size_t i = 0; i < mWords.size(); ++i)
    {
        if (!mWords[i].isText && platform::EqualsNoCase(mWords[i].text, name))
            return static_cast<int32_t>(i);
    }
    return -1;
}

const char* CommandLine::Value(const char* prefix) const
{
    if (prefix == nullptr)
        return nullptr;
    for (const Entry& word : mWords)
    {
        // The result points into the stored word and lives only as long as that word does.
        // "trace=" alone gives an empty string, not null.
        if (!word.isText && StartsWithNoCase(word.text, prefix))
            return word.text.c_str() + std::strlen(prefix);
    }
    return nullptr;
}

std::vector<std::string> CommandLine::UnknownWords() const
{
    std::vector<std::string> unknown;
    for (const Entry& word : mWords)
    {
        // Switches that take a text count as known even when no word follows them.
        if (word.isText || TakesText(word.text))
            continue;
        bool known = false;
        for (const char* name : kPlainSwitches)
            known = known || platform::EqualsNoCase(word.text, name);
        for (const char* prefix : kValueSwitches)
            known = known || StartsWithNoCase(word.text, prefix);
        if (!known)
            unknown.push_back(word.text);
    }
    return unknown;
}

std::string CommandLine::Text() const
{
    std::string text;
    for (const Entry& word : mWords)
    {
        if (!text.empty())
            text += ' ';
        if (word.isText)
            text += '"' + word.text + '"';
        else
            text += word.text;
    }
    return text;
}

} // namespace qorv
