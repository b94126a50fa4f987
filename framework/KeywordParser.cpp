/*
 * Reads text made of [CONTEXT] lines and KEYWORD=value lines and hands each keyword's arguments to
 * the Keyword objects registered under that name. Registration comes first: setContext picks a
 * context, then the add methods put keywords into it. parse resets those keywords, cuts the data
 * into lines with readLine, splits each with tokenizeLine and looks the name up in the current
 * context. Keywords write through the caller's pointers or invoke a callback, so the targets must
 * still exist whenever parse runs. Afterwards lineOf and the recorded bad number tell where values
 * stood.
 */
#include "framework/KeywordParser.h"

#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "framework/FileErrorReport.h"
#include "framework/NumberText.h"
#include "platform/DataPath.h"
#include "platform/File.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace qorv
{
namespace
{

using Arguments = KeywordParser::Arguments;

// ASCII letters and digits count, whatever the locale. An underscore does not, so tokenizeLine
// refuses MAX_SPEED=1 as a whole.
bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsValueChar(char c)
{
    return IsNameChar(c) || c == '-' || c == '.' || c == '_';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Bools are exactly "0" or "1"; numbers are read the program's one way (NumberText): text
// that is no number gives 0, trailing characters are ignored, and values beyond the type's
// range saturate.
bool ConvertArgument(const std::string& text, bool& value)
{
    if (text == "0")
        value = false;
    else if (text == "1")
        value = true;
    else
        return false;
    return true;
}

bool ConvertArgument(const std::string& text, int32_t& value)
{
    value = ReadInteger(text.c_str()).value;
    return true;
}

bool ConvertArgument(const std::string& text, double& value)
{
    value = ReadDouble(text.c_str()).value;
    return true;
}

bool ConvertArgument(const std::string& text, float& value)
{
    value = ReadFloat(text.c_str()).value;
    return true;
}

// Tells whether its keyword turned up. The value itself is ignored, so A=0 sets the target to true
// as well.
class Keyword_ExistsCheck : public KeywordParser::Keyword
{
public:
    Keyword_ExistsCheck(bool keep, bool* target) : m_keep(keep), m_target(target) {}

    void reset() override
    {
        // With keep, an earlier true survives a parse that lacks the keyword, so results can add
        // up over several parses.
        if (!m_keep && m_target != nullptr)
            *m_target = false;
    }

    bool parse(const Arguments&) override
    {
        if (m_target != nullptr)
            *m_target = true;
        return true;
    }

private:
    bool m_keep;
    bool* m_target;
};

// Delivers one text to a fixed character array or to a callback. The callback goes first; with it
// the array is null and its size 0.
class Keyword_String : public KeywordParser::Keyword
{
public:
    Keyword_String(char* destination, int32_t destinationSize,
                   std::unique_ptr<KeywordParser::Callback_String> callback, int32_t caseMode)
        : m_destination(destination), m_destinationSize(destinationSize), m_callback(std::move(callback)),
          m_caseMode(caseMode)
    {
    }

    // A list of values is said by the parser, which knows the file and the line; the first
    // value is taken.
    bool takesOneText() const override { return true; }
    bool parse(const Arguments& arguments) override
    {
        const KeywordParser::Argument& argument = arguments.front();
        std::string text = argument.text;
        // With STRING_UPPER_UNLESS_QUOTED, A=abc gives ABC while A="abc" stays abc.
        const bool upper = m_caseMode == KeywordParser::STRING_UPPER ||
                           (m_caseMode == KeywordParser::STRING_UPPER_UNLESS_QUOTED && !argument.quoted);
        if (upper)
        {
            for (char& c : text)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (m_callback)
        {
            m_callback->call(text.c_str());
            return true;
        }
        // The closing zero needs room too: "abc" takes 4 bytes. A text that does not fit is
        // refused, not cut, and the destination stays as it was.
        if (static_cast<size_t>(m_destinationSize) < text.size() + 1)
            return false;
        std::memcpy(m_destination, text.c_str(), text.size() + 1);
        return true;
    }

private:
    char* m_destination;
    int32_t m_destinationSize;
    std::unique_ptr<KeywordParser::Callback_String> m_callback;
    int32_t m_caseMode;
};

// Bool, long, float and double keywords: values go to the outputs in order, or, with a
// callback, all at once when their number is the one the callback expects.
template <typename T, size_t Outputs, typename Callback> class Keyword_Values : public KeywordParser::Keyword
{
public:
    Keyword_Values(std::initializer_list<T*> outputs, std::unique_ptr<Callback> callback)
        : m_callback(std::move(callback))
    {
        // The list may hold at most Outputs pointers. Places it does not fill stay null, which
        // parse takes as the end of the outputs.
        size_t i = 0;
        for (T* output : outputs)
            m_outputs[i++] = output;
    }

    bool parse(const Arguments& arguments) override
    {
        if (m_callback)
            return parseIntoCallback(arguments);
        for (size_t i = 0; i < arguments.size(); ++i)
        {
            // Values are stored one at a time, so those before a refused one stay written: with
            // two outputs, (1,2,3) stores 1 and 2 and fails at the third. Outputs without an
            // argument keep their old value.
            if (i >= Outputs || m_outputs[i] == nullptr)
                return false;
            T value{};
            if (!ConvertArgument(arguments[i].text, value))
                return false;
            *m_outputs[i] = value;
        }
        return true;
    }

    // Bools are left out because their conversion already refuses other text; for the number
    // types, text without a number turns into 0 and would go unnoticed.
    bool takesNumbers() const override { return !std::is_same_v<T, bool>; }

private:
    // Converts all values before the call, so the callback does not see a partly valid line.
    // Places beyond the expected count are passed as zeros: a count of 2 and (3,4) give call(3, 4,
    // 0, 0).
    bool parseIntoCallback(const Arguments& arguments)
    {
        const int32_t count = m_callback->argumentCount();
        if (count < 1 || count > 4 || arguments.size() != static_cast<size_t>(count))
            return false;
        T values[4] = {};
        for (int32_t i = 0; i < count; ++i)
        {
            if (!ConvertArgument(arguments[i].text, values[i]))
                return false;
        }
        m_callback->call(values[0], values[1], values[2], values[3]);
        return true;
    }

    T* m_outputs[Outputs] = {};
    std::unique_ptr<Callback> m_callback;
};

// Float keywords take no callback.
struct NoCallback
{
    // Both members are here so that the template compiles for float; a count of 0 makes
    // parseIntoCallback refuse the line.
    int32_t argumentCount() { return 0; }
    int32_t call(float, float, float, float) { return 0; }
};

using Keyword_Bool = Keyword_Values<bool, 4, KeywordParser::Callback_Bool>;
using Keyword_Long = Keyword_Values<int32_t, 4, KeywordParser::Callback_Long>;
using Keyword_Float = Keyword_Values<float, 8, NoCallback>;
using Keyword_Double = Keyword_Values<double, 4, KeywordParser::Callback_Double>;

} // namespace

KeywordParser::Callback_Double_Multiply::Callback_Double_Multiply(double* output1, double factor1,
                                                                  double* output2, double factor2,
                                                                  double* output3, double factor3,
                                                                  double* output4, double factor4)
    : m_outputs{output1, output2, output3, output4}, m_factors{factor1, factor2, factor3, factor4}
{
    // Counting stops at the first null, so an output after a gap is not written: p, null, q leaves
    // a count of 1.
    while (m_count < 4 && m_outputs[m_count] != nullptr)
        ++m_count;
}

int32_t KeywordParser::Callback_Double_Multiply::call(double a, double b, double c, double d)
{
    const double values[4] = {a, b, c, d};
    for (int32_t i = 0; i < m_count; ++i)
        *m_outputs[i] = values[i] * m_factors[i];
    return m_count;
}

KeywordParser::KeywordParser() = default;
KeywordParser::~KeywordParser() = default;

void KeywordParser::setContext(const char* name)
{
    // A name that is already there is reported, but registration then goes on in the existing
    // context and adds to its keywords.
    const auto [position, inserted] = m_contexts.try_emplace(name);
    DIALOG_ASSERT_TEXT(inserted, "Context called '" << name << "' already exists in parser");
    m_registrationContext = &position->second;
}

void KeywordParser::clearContext()
{
    m_registrationContext = nullptr;
}

void KeywordParser::add(const char* name, std::unique_ptr<Keyword> keyword)
{
    // Registering outside a context is a caller's mistake; the keyword has nowhere to go.
    DIALOG_ASSERT(m_registrationContext != nullptr);
    if (m_registrationContext == nullptr)
        return;
    m_registrationContext->emplace(name, std::move(keyword));
}

void KeywordParser::addExistsCheck(const char* name, bool keep, bool* target)
{
    add(name, std::make_unique<Keyword_ExistsCheck>(keep, target));
}

void KeywordParser::addString(const char* name, char* destA, int32_t aSize, int32_t caseMode)
{
    // Keyword_String::parse casts the size to size_t, where a negative one would become huge and
    // pass its check, so it is stopped here.
    DIALOG_ASSERT(destA && aSize > 0);
    if (destA == nullptr || aSize <= 0)
        return;
    add(name, std::make_unique<Keyword_String>(destA, aSize, nullptr, caseMode));
}

void KeywordParser::addStringCallback(const char* name, std::unique_ptr<Callback_String> callback,
                                      int32_t caseMode)
{
    DIALOG_ASSERT(callback);
    if (!callback)
        return;
    add(name, std::make_unique<Keyword_String>(nullptr, 0, std::move(callback), caseMode));
}

// The first null output limits how many values the keyword takes: with out1 and out2 set, one or
// two values are accepted and a third is refused.
void KeywordParser::addBool(const char* name, bool* out1, bool* out2, bool* out3, bool* out4)
{
    add(name, std::make_unique<Keyword_Bool>(std::initializer_list<bool*>{out1, out2, out3, out4}, nullptr));
}

void KeywordParser::addLong(const char* name, int32_t* out1, int32_t* out2, int32_t* out3, int32_t* out4)
{
    add(name,
        std::make_unique<Keyword_Long>(std::initializer_list<int32_t*>{out1, out2, out3, out4}, nullptr));
}

void KeywordParser::addDouble(const char* name, double* out1, double* out2, double* out3, double* out4)
{
    add(name,
        std::make_unique<Keyword_Double>(std::initializer_list<double*>{out1, out2, out3, out4}, nullptr));
}

void KeywordParser::addFloat(const char* name, float* out1, float* out2, float* out3, float* out4,
                             float* out5, float* out6, float* out7, float* out8)
{
    add(name, std::make_unique<Keyword_Float>(
                  std::initializer_list<float*>{out1, out2, out3, out4, out5, out6, out7, out8}, nullptr));
}

void KeywordParser::addBoolCallback(const char* name, std::unique_ptr<Callback_Bool> callback)
{
    add(name, std::make_unique<Keyword_Bool>(std::initializer_list<bool*>{}, std::move(callback)));
}

void KeywordParser::addLongCallback(const char* name, std::unique_ptr<Callback_Long> callback)
{
    add(name, std::make_unique<Keyword_Long>(std::initializer_list<int32_t*>{}, std::move(callback)));
}

void KeywordParser::addDoubleCallback(const char* name, std::unique_ptr<Callback_Double> callback)
{
    add(name, std::make_unique<Keyword_Double>(std::initializer_list<double*>{}, std::move(callback)));
}

void KeywordParser::setFilterEnabled(bool enabled)
{
    // While this is on, parse drops keyword lines whose name is not in m_filter. With an empty
    // filter that is all of them, but context lines still take effect.
    m_filterEnabled = enabled;
}

// Patterns are matched at once against the keywords registered so far, so call this after
// registration. With no context registered the loop does not run and even a plain name is not
// added.
void KeywordParser::addFilter(const std::string& pattern)
{
    for (const auto& [contextName, context] : m_contexts)
        collectMatchingKeywords(context, pattern, m_filter);
}

void KeywordParser::collectMatchingKeywords(const Context& context, const std::string& pattern,
                                            std::set<std::string>& names)
{
    // The first star is the wildcard; a further one lands in suffix and is compared literally. A
    // pattern without a star is taken as a name, whether or not a keyword has it.
    const size_t star = pattern.find('*');
    if (star == std::string::npos)
    {
        names.insert(pattern);
        return;
    }
    const std::string prefix = pattern.substr(0, star);
    const std::string suffix = pattern.substr(star + 1);
    for (const auto& entry : context)
    {
        const std::string& name = entry.first;
        // Keeps prefix and suffix from overlapping: for "ab*ba" the name "aba" gives 3 + 1 < 5 and
        // is skipped, although it starts with "ab" and ends with "ba". It also keeps name.size() -
        // suffix.size() below from wrapping.
        if (name.size() + 1 < pattern.size())
            continue;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        names.insert(name);
    }
}

bool KeywordParser::readLine(std::string& line)
{
    DIALOG_ASSERT(m_dataIterator <= m_dataEnd);
    // A line end at the very end of the data starts no further line: "a\n" gives one line, while
    // "a\n\nb" gives "a", an empty line and "b".
    if (m_dataIterator >= m_dataEnd)
        return false;
    const char* end = m_dataIterator;
    while (end < m_dataEnd && *end != '\n' && *end != '\r')
        ++end;
    line.assign(m_dataIterator, end);
    m_dataIterator = end;
    if (m_dataIterator < m_dataEnd)
    {
        // "\r\n" and "\n\r" each end one line; two equal line ends make an empty line.
        const char first = *m_dataIterator++;
        if (m_dataIterator < m_dataEnd && (*m_dataIterator == '\n' || *m_dataIterator == '\r') &&
            *m_dataIterator != first)
            ++m_dataIterator;
    }
    return true;
}

// A state machine over one line. False means that the line fits no form; parse then skips it
// without a report, and out may be partly filled. The caller can reuse out, since it is emptied
// first.
bool KeywordParser::tokenizeLine(const std::string& line, Line& out)
{
    enum class State
    {
        Start,
        ContextName,
        KeywordName,
        AfterEquals,
        Quoted,
        List,
        BareValue,
    };

    out.context.clear();
    out.keyword.clear();
    out.arguments.clear();
    std::string token;
    State state = State::Start;
    auto addArgument = [&](bool quoted) { out.arguments.push_back(Argument{quoted, token}); };

    // One step past the last character stands for the end of the line.
    for (size_t i = 0; i <= line.size(); ++i)
    {
        const bool atEnd = i == line.size();
        const char c = atEnd ? '\0' : line[i];
        switch (state)
        {
        case State::Start:
            // An empty line leaves context and keyword empty, which parse takes as the end of the
            // context.
            if (atEnd)
                return true;
            if (c == '/')
            {
                if (token == "/")
                {
                    out.keyword = "//";
                    return true;
                }
                token.assign(1, '/');
            }
            else if (c == '[')
            {
                token.clear();
                state = State::ContextName;
            }
            else if (IsNameChar(c))
            {
                token += c;
                state = State::KeywordName;
            }
            else
                return false;
            break;
        case State::ContextName:
            if (!atEnd && c == ']')
            {
                out.context = token;
                return true;
            }
            if (atEnd || !IsNameChar(c))
                return false;
            token += c;
            break;
        case State::KeywordName:
            // The equals sign must follow the name directly: "A =1" is refused because of its
            // blank.
            if (!atEnd && c == '=')
            {
                out.keyword = token;
                token.clear();
                state = State::AfterEquals;
            }
            else if (!atEnd && IsNameChar(c))
                token += c;
            else
                return false;
            break;
        case State::AfterEquals:
            if (atEnd)
                return false;
            if (c == '"')
                state = State::Quoted;
            else if (c == '(')
                state = State::List;
            else if (IsValueChar(c))
            {
                token.assign(1, c);
                state = State::BareValue;
            }
            else
                return false;
            break;
        case State::Quoted:
            if (atEnd)
                return false;
            // There is no escape, so the next quote ends the text and what follows is ignored. Two
            // quotes in a row give one empty argument.
            if (c == '"')
            {
                addArgument(true);
                return true;
            }
            token += c;
            break;
        case State::List:
            if (atEnd)
                return false;
            // Blanks vanish even inside an item, and empty items count: (1 2,,3) gives "12", ""
            // and "3", and () gives one empty argument.
            if (c == ')')
            {
                addArgument(false);
                return true;
            }
            if (c == ',')
            {
                addArgument(false);
                token.clear();
            }
            else if (IsValueChar(c))
                token += c;
            else if (!IsBlank(c))
                return false;
            break;
        case State::BareValue:
            // The first character that cannot belong to a value ends it and the rest of the line
            // is ignored, so A=5 // x gives "5".
            if (!atEnd && IsValueChar(c))
                token += c;
            else
            {
                addArgument(false);
                return true;
            }
            break;
        }
    }
    return false; // not reached: the end of the line decides in every state
}

void KeywordParser::parse(const char* data, int32_t length, const std::string& fileName)
{
    for (auto& [contextName, context] : m_contexts)
    {
        for (auto& [keywordName, keyword] : context)
        {
            keyword->m_line = 0;
            keyword->reset();
        }
    }
    m_badNumber = BadNumber{};
    // Null data or a negative length is parsed as empty: the keywords have been reset, and no line
    // is read.
    if (data == nullptr || length < 0)
        length = 0;
    m_dataBegin = data;
    m_dataIterator = data;
    m_dataEnd = data + length;

    const Context* current = nullptr;
    // After a reported context problem that the user chose to continue past, keyword lines
    // are dropped without further reports until a registered context line.
    bool skipping = false;
    int lineNumber = 1;
    std::string text;
    Line line;
    for (; readLine(text); ++lineNumber)
    {
        if (!tokenizeLine(text, line))
            continue;
        if (!line.context.empty())
        {
            // A fault of the file, not of the program: said once, and its keyword lines are
            // dropped until a context the parser knows.
            const auto found = m_contexts.find(line.context);
            if (found == m_contexts.end())
                SayDataErrorOnce("Unknown context [" + line.context + "] in " + fileName + " at line " +
                                 std::to_string(lineNumber));
            current = found != m_contexts.end() ? &found->second : nullptr;
            skipping = current == nullptr;
            continue;
        }
        // An empty line closes the context, so keywords after it need a new context line. skipping
        // is kept, so the silence after an unknown context goes on.
        if (line.keyword.empty())
        {
            current = nullptr;
            continue;
        }
        if (line.keyword == "//")
            continue;
        // Comes before the context check, so a filtered-out keyword that stands outside a context
        // causes no report.
        if (m_filterEnabled && m_filter.count(line.keyword) == 0)
            continue;
        if (current == nullptr)
        {
            if (!skipping)
                SayDataErrorOnce("Have to set context ([GENERAL] etc) first before adding keywords. Error at line " +
                                 std::to_string(lineNumber) + " in " + fileName);
            skipping = true;
            continue;
        }
        // tokenizeLine gives a keyword other than "//" at least one argument, if only an empty
        // one, and Keyword_String::parse relies on that.
        DIALOG_ASSERT(!line.arguments.empty());
        if (line.arguments.empty())
            continue;
        // Keywords that share the name get the same arguments in turn. A repeated line overwrites
        // m_line, so the last one counts.
        const auto [first, last] = current->equal_range(line.keyword);
        // lineOf reads the first of them.
        if (first != last)
            first->second->m_line = lineNumber;
        for (auto it = first; it != last; ++it)
        {
            // Done before parse, so a bad number is noted even if the keyword then refuses the
            // line. Line numbers start at 1, so a line of 0 means none is noted yet, and the first
            // one found is kept.
            if (m_badNumber.line == 0 && it->second->takesNumbers())
                noteBadNumber(line, lineNumber);
            if (it->second->takesOneText() && line.arguments.size() != 1)
                SayDataErrorOnce("Only one string argument supported, found " + std::to_string(line.arguments.size()) +
                                 " arguments at line " + std::to_string(lineNumber) + " in " + fileName);
            // A refusal keeps the remaining keywords of this name from seeing the line. It is not
            // reported here, and parsing goes on with the next line.
            if (!it->second->parse(line.arguments))
                break;
        }
    }

    m_dataBegin = nullptr;
    m_dataEnd = nullptr;
    m_dataIterator = nullptr;
}

// Integer keywords are checked with ReadDouble too, since the question is only whether the text
// holds a number at all. If all arguments do, m_badNumber stays as it is.
void KeywordParser::noteBadNumber(const Line& line, int32_t lineNumber)
{
    for (const Argument& argument : line.arguments)
    {
        if (ReadDouble(argument.text.c_str()).status == NumberStatus::NoNumber)
        {
            m_badNumber = BadNumber{lineNumber, line.keyword, argument.text};
            return;
        }
    }
}

// Gives 0 for an unknown name and for a keyword the last parse did not meet. lower_bound finds the
// first keyword of the name, the one parse marks; for a missing name it stops at a later one,
// hence the comparison.
int32_t KeywordParser::lineOf(const std::string& context, const std::string& keyword) const
{
    const auto found = m_contexts.find(context);
    if (found == m_contexts.end())
        return 0;
    const auto first = found->second.lower_bound(keyword);
    return first != found->second.end() && first->first == keyword ? first->second->m_line : 0;
}

// Returns whether the file was read whole and handed to parse; lines that were refused do not make
// it false. On false parse has not run, so the keywords are not even reset.
bool KeywordParser::parseFile(const std::string& fileName)
{
    bool notAFile = false;
    std::FILE* file = platform::OpenFileStream(platform::ResolveDataPath(fileName), "rb", &notAFile);
    if (notAFile)
        ReportNotAFile(fileName);
    if (file == nullptr)
        return false;
    std::string data;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        data.append(chunk, got);
    // fread gives 0 at the end of the file and on an error alike. ferror tells them apart and must
    // be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || data.size() > static_cast<size_t>(INT32_MAX))
        return false;
    parse(data.data(), static_cast<int32_t>(data.size()), fileName);
    return true;
}

} // namespace qorv
