/*
 * Turns option fields into lines of a settings text file and back. Reading starts in PFData::Read,
 * which finds the line by name, lets ValueText cut out the value between its quotes and hands that
 * text to the field's virtual Parse; the numeric kinds then go through Convert, a finite check and
 * Clamp. Writing goes through each kind's Line, with MakeLine joining name, value and description
 * for all but separators. ReadBack runs both directions in memory, so a field ends up with what
 * its written line would give. Fields add themselves to the current master list when initialised,
 * so that list must be accepting entries first.
 */
#include "app/player/PFData.h"

#include "app/player/PFDataLines.h"
#include "app/player/PFDataMasterList.h"
#include "engine/util/SmartFile.h"
#include "framework/DialogAssert.h"
#include "framework/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace qorv
{

namespace
{

// A quote followed by nothing but blanks, or by " //", may close a quoted value.
bool ClosesValue(std::string_view text, size_t quote)
{
    const std::string_view after = text.substr(quote + 1);
    // The match is exact: a quote followed by two blanks or a tab before the slashes does not
    // close the value.
    if (after.substr(0, 3) == " //")
        return true;
    return after.find_first_not_of(" \t") == std::string_view::npos;
}

// The value text of a line, from what follows its "=".
std::string ValueText(std::string_view rest, bool firstClosingQuote)
{
    if (rest.empty())
        return std::string();
    if (rest.front() == '"')
    {
        const std::string_view body = rest.substr(1);
        // For the line N="a" // say "hi" the first closing quote gives a, while the last gives a"
        // // say "hi. The quote before hi never counts, since text follows it.
        size_t end = std::string_view::npos;
        for (size_t i = 0; i < body.size(); ++i)
        {
            if (body[i] != '"' || !ClosesValue(body, i))
                continue;
            end = i;
            if (firstClosingQuote)
                break;
        }
        if (end != std::string_view::npos)
            return std::string(body.substr(0, end));
        // No quote closes the value: the comment is cut, then any last quote.
        std::string_view value = body.substr(0, body.find("//"));
        return std::string(value.substr(0, value.rfind('"')));
    }
    // Without an opening quote the comment, a stray quote and trailing blanks go, so 5 // laps
    // gives 5. Leading blanks stay.
    std::string_view value = rest.substr(0, rest.find("//"));
    value = value.substr(0, value.rfind('"'));
    const size_t last = value.find_last_not_of(" \t");
    return std::string(value.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

void AppendOneLine(std::string& out, const char* text)
{
    if (text == nullptr)
        return;
    // Runs without a line end go in whole.
    for (const char* p = text; *p != '\0';)
    {
        const size_t run = std::strcspn(p, "\r\n");
        out.append(p, run);
        p += run;
        while (*p == '\r' || *p == '\n')
            ++p;
    }
}

// printf's "%.*f" of a finite value, or its "%d", written as printf writes them without its
// cost (a profile writes hundreds at every save).
void FormatFixed(char* out, size_t size, double value, int precision)
{
    if (std::isfinite(value))
    {
        // to_chars writes no terminator, hence one byte is held back for it; size must be at least
        // 1.
        const std::to_chars_result result =
            std::to_chars(out, out + size - 1, value, std::chars_format::fixed, precision);
        if (result.ec == std::errc())
        {
            *result.ptr = '\0';
            return;
        }
    }
    std::snprintf(out, size, "%.*f", precision, value);
}

void FormatInteger(char* out, size_t size, int32_t value)
{
    const std::to_chars_result result = std::to_chars(out, out + size - 1, value);
    if (result.ec == std::errc())
        *result.ptr = '\0';
    else
        std::snprintf(out, size, "%d", value);
}

} // namespace

void PFData::Register()
{
    PFDataMasterList* const sCurrentMasterList = PFDataMasterList::sCurrentMasterList;
    // clang-format off
    DIALOG_ASSERT(( sCurrentMasterList != 0 ) && "Cannot register PFData with no current Master list (Call AcceptEntries(true) on the list to be added to");
    // clang-format on
    if (sCurrentMasterList != nullptr && sCurrentMasterList->IsAccepting())
        sCurrentMasterList->mMaster.Append(this, false);
}

bool PFData::Read(PFDataLines& lines, std::string* outOfRange)
{
    if (outOfRange != nullptr)
        outOfRange->clear();
    int32_t line = lines.Find(mName.c_str());
    // The current name wins when both lines exist. The former name is held as a bare pointer, so
    // its text must outlive the field.
    if (line < 0 && mFormerName != nullptr)
        line = lines.Find(mFormerName);
    if (line < 0)
        return false;
    const std::string value = ValueText(lines.Rest(line), HasDescription());
    // Parse clamps without reporting it, so the range has to be tested on the text itself.
    if (outOfRange != nullptr && !WithinLimits(value.c_str()))
        *outOfRange = value;
    // The result of Parse is ignored: true from Read means that the line was found. A number field
    // whose line holds an empty value keeps its value, and the line still counts as taken.
    Parse(value.c_str());
    lines.Taken(line);
    return true;
}

void PFData::ReadBack()
{
    // A reader keeps no more of a line than its longest whole line.
    std::string line = Line();
    // The cut can remove the closing quote; ValueText then takes its path for values that no quote
    // closes.
    line.resize(std::min(line.size(), SmartFile::kMaxWholeLine));
    const size_t equals = line.find('=');
    const std::string_view rest =
        equals == std::string::npos ? std::string_view() : std::string_view(line).substr(equals + 1);
    Parse(ValueText(rest, HasDescription()).c_str());
}

std::string PFData::MakeLine(const char* name, const char* value, const char* description)
{
    std::string line;
    AppendOneLine(line, name);
    line += "=\"";
    AppendOneLine(line, value);
    line += '"';
    if (description != nullptr && description[0] != '\0')
    {
        // The blank and slashes must stay in this form, because ClosesValue looks for exactly them
        // after the closing quote.
        line += " // ";
        AppendOneLine(line, description);
    }
    return line;
}

void PFDataSeparator::Init(const char* header)
{
    mName.Assign("[ ");
    DIALOG_ASSERT_TEXT(header != nullptr && header[0] != '\0',
                       "( strlen( header ) > 0 ) && \"Should not use blank header for separator\"");
    if (header != nullptr && header[0] != '\0')
    {
        mName.Append(header);
        mName.Append(" ]");
    }
    Register();
}

std::string PFDataSeparator::Line() const
{
    // The line feed is put in directly because AppendOneLine would drop it; it leaves an empty
    // line above the header.
    std::string line = "\n";
    AppendOneLine(line, mName.c_str());
    return line;
}

bool PFDataSeparator::Parse(const char*)
{
    return true;
}

void PFDataString::Init(const char* name, const char* value, const char* description)
{
    mName.Assign(name != nullptr ? name : "");
    mValue.Assign(value != nullptr ? value : "");
    mDescription.Assign(description != nullptr ? description : "");
    Register();
}

std::string PFDataString::Line() const
{
    // No description is passed: values here end at the last closing quote, so a description ending
    // in a quote would be read back as part of the value.
    return MakeLine(mName.c_str(), mNotStored ? "" : mValue.c_str(), nullptr);
}

bool PFDataString::Parse(const char* text)
{
    // Refusing the text keeps the value in memory, also in ReadBack, where the line carries an
    // empty one.
    if (mNotStored)
        return false;
    mValue.Assign(text != nullptr ? text : "");
    return true;
}

template <class T> bool PFDataValue<T>::Acceptable(T value)
{
    // NaN must be stopped before Clamp: both of its comparisons are false for NaN, which would
    // pass through unchanged.
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(value);
    else
        return true;
}

template <class T> std::string PFDataValue<T>::Line() const
{
    char text[kValueTextSize];
    FormatValue(text, sizeof(text));
    return MakeLine(mName.c_str(), text, mDescription.c_str());
}

template <class T> void PFDataValue<T>::ReadBack()
{
    char text[kValueTextSize];
    FormatValue(text, sizeof(text));
    // A name near the length a reader keeps of a line reads back as the whole line would.
    if (std::strlen(mName.c_str()) + 2 * sizeof(text) >= SmartFile::kMaxWholeLine)
        PFData::ReadBack();
    else
        Parse(text);
}

template <class T> bool PFDataValue<T>::Parse(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return false;
    T value{};
    bool beyond = false;
    if (!Convert(text, value, beyond) || !Acceptable(value))
        return false;
    // With limits 0 to 10, the text 25 stores 10 and still returns true.
    mValue = Clamp(value);
    return true;
}

template <class T> bool PFDataValue<T>::WithinLimits(const char* text) const
{
    T value{};
    bool beyond = false;
    if (text == nullptr || text[0] == '\0' || !Convert(text, value, beyond) || !Acceptable(value))
        return true;
    // Clamp alone is not enough: for a port with maximum 65535, the text 70000 converts to 65535,
    // which lies within the limits, and only beyond shows that the number was larger.
    return !beyond && Clamp(value) == value;
}

// The member bodies stand in this file alone, so a field kind over another type needs its own
// instantiation here to link.
template class PFDataValue<uint8_t>;
template class PFDataValue<int32_t>;
template class PFDataValue<uint32_t>;
template class PFDataValue<uint16_t>;
template class PFDataValue<float>;

void PFDataBool::FormatValue(char* out, size_t size) const
{
    if (size == 0)
        return;
    out[0] = size >= 2 ? (mValue != 0 ? '1' : '0') : '\0';
    if (size >= 2)
        out[1] = '\0';
}

bool PFDataBool::Convert(const char* text, uint8_t& out, bool& beyond) const
{
    beyond = false;
    // Only the exact text 0 is false; 00 and false both give 1.
    out = std::strcmp(text, "0") == 0 ? 0 : 1;
    return true;
}

void PFDataInt::FormatValue(char* out, size_t size) const
{
    FormatInteger(out, size, mValue);
}

bool PFDataInt::Convert(const char* text, int32_t& out, bool& beyond) const
{
    const NumberRead<int32_t> read = ReadInteger(text);
    // Conversion never fails here, so a non-empty text without a number also replaces the value,
    // unlike in PFDataFloat.
    out = read.value;
    beyond = read.status == NumberStatus::Clamped;
    return true;
}

void PFDataIndex::FormatValue(char* out, size_t size) const
{
    FormatInteger(out, size, static_cast<int32_t>(mValue));
}

bool PFDataIndex::Convert(const char* text, uint32_t& out, bool& beyond) const
{
    // Negative numbers wrap, as the written form of the large indices is negative.
    const NumberRead<double> read =
        ReadDouble(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max());
    // The step through int64_t gives negative numbers a defined wrap: -1 becomes 4294967295.
    // Converting a negative double straight to an unsigned type is undefined.
    out = static_cast<uint32_t>(static_cast<int64_t>(read.value));
    beyond = read.status == NumberStatus::Clamped;
    return true;
}

void PFDataPort::FormatValue(char* out, size_t size) const
{
    FormatInteger(out, size, static_cast<int32_t>(mValue));
}

bool PFDataPort::Convert(const char* text, uint16_t& out, bool& beyond) const
{
    // The bounds given to ReadInteger make the narrowing below lossless.
    const NumberRead<int32_t> read = ReadInteger(text, 0, std::numeric_limits<uint16_t>::max());
    out = static_cast<uint16_t>(read.value);
    beyond = read.status == NumberStatus::Clamped;
    return true;
}

void PFDataFloat::FormatValue(char* out, size_t size) const
{
    const double value = mValue;
    const int decimals = (value != 0.0 && std::fabs(value) < 0.001) ? 10 : 5;
    // Values such as 0.001953125 need more decimals to come back unchanged.
    for (int precision = decimals; precision <= 12; ++precision)
    {
        FormatFixed(out, size, value, precision);
        if (!std::isfinite(value) || ReadFloat(out).value == mValue)
            return;
    }
    // Reached by values too small for twelve decimals, such as 1e-20; nine significant digits are
    // enough to tell any two floats apart.
    std::snprintf(out, size, "%.9g", value);
}

bool PFDataFloat::Convert(const char* text, float& out, bool& beyond) const
{
    // "nan" and "inf" are no numbers, and keep the value as it was.
    const NumberRead<float> read = ReadFloat(text);
    if (read.status == NumberStatus::NoNumber)
        return false;
    out = read.value;
    beyond = read.status == NumberStatus::Clamped;
    return true;
}

void PFDataControl::Define(const char* name, int32_t device, int32_t key)
{
    mName.Assign(name != nullptr ? name : "");
    mDefaultDevice = device;
    mDefaultKey = key;
    mDevice = device;
    mKey = key;
    Register();
}

void PFDataControl::FormatBinding(char (&out)[kBindingTextSize]) const
{
    std::snprintf(out, sizeof(out), "(%d, %d)", mDevice, mKey);
}

std::string PFDataControl::Line() const
{
    char text[kBindingTextSize];
    FormatBinding(text);
    return MakeLine(mName.c_str(), text, nullptr);
}

void PFDataControl::ReadBack()
{
    char text[kBindingTextSize];
    FormatBinding(text);
    // A name near the length a reader keeps of a line reads back as the whole line would.
    if (std::strlen(mName.c_str()) + 2 * sizeof(text) >= SmartFile::kMaxWholeLine)
        PFData::ReadBack();
    else
        Parse(text);
}

bool PFDataControl::Parse(const char* text)
{
    // "(device,key)"; each element is read as every number is, and the scan stops at one
    // that holds no number or has more after its number.
    int32_t values[2] = {0, 0};
    int32_t read = 0;
    const char* p = text != nullptr ? text : "";
    if (*p == '(')
    {
        ++p;
        while (read < 2)
        {
            const size_t length = std::strcspn(p, ",)");
            // Each element is copied out up to its comma or bracket, so that the separator does
            // not count as trailing text after the number.
            const NumberRead<int32_t> number = ReadInteger(std::string(p, length).c_str());
            if (number.status == NumberStatus::NoNumber)
                break;
            values[read++] = number.value;
            // Stopping unless a comma follows also keeps p from stepping past the end of the text.
            if (number.status == NumberStatus::Trailing || p[length] != ',')
                break;
            p += length + 1;
        }
    }
    // The text (4) reads one number, so it stores device 4 and key 0 and returns false; a text
    // without an opening bracket stores 0 for both.
    mDevice = values[0];
    mKey = values[1];
    return read == 2;
}

} // namespace qorv
