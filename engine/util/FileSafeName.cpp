#include "engine/util/FileSafeName.h"

#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/SystemFolders.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{

constexpr std::string_view kReservedNames[] = {
    "CON",  "PRN",  "AUX",  "CLOCK$", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8",
    "COM9", "LPT1", "LPT2", "LPT3",   "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "NUL",
};

// Longest reserved name plus the character after it.
constexpr size_t kLongestReservedName = 6;
// A bit for each length a reserved name has.
constexpr uint32_t kReservedLengths = [] {
    uint32_t lengths = 0;
    for (const std::string_view name : kReservedNames)
        lengths |= 1u << name.size();
    return lengths;
}();
constexpr size_t kReservedProbeLength = kLongestReservedName + 1;

// A name of up to eight bytes as one number, a byte a character from the lowest up: names
// without zero bytes are equal exactly when their numbers are.
constexpr uint64_t PackedName(std::string_view name)
{
    uint64_t packed = 0;
    for (size_t i = 0; i < name.size(); ++i)
        packed |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    return packed;
}

constexpr auto kPackedReservedNames = []
{
    std::array<uint64_t, std::size(kReservedNames)> packed{};
    for (size_t i = 0; i < packed.size(); ++i)
        packed[i] = PackedName(kReservedNames[i]);
    return packed;
}();

// Appends piece to out when it fits with the terminator.
bool AppendPiece(char* out, size_t& length, size_t outSize, const char* piece, size_t pieceLength)
{
    if (length + pieceLength >= outSize)
        return false;
    std::memcpy(out + length, piece, pieceLength);
    length += pieceLength;
    out[length] = '\0';
    return true;
}

// Whether each byte may stand in a file name as it is: letters, digits, bytes from 0x80 and
// the punctuation listed. A table, since every character of every name opened is looked up.
struct SafeCharTable
{
    bool safe[256] = {};
    constexpr SafeCharTable()
    {
        for (int32_t byte = 0x80; byte < 256; ++byte)
            safe[byte] = true;
        for (int32_t byte = '0'; byte <= '9'; ++byte)
            safe[byte] = true;
        for (int32_t byte = 'A'; byte <= 'Z'; ++byte)
        {
            safe[byte] = true;
            safe[byte - 'A' + 'a'] = true;
        }
        for (const char c : std::string_view(" !#$%&'(),-./:;=[\\]^_`{}~@"))
            safe[static_cast<unsigned char>(c)] = true;
    }
};
constexpr SafeCharTable kSafeChars;

// The bytes that end the run of text a reserved device name is looked for in. A table, since
// every character of every name opened is looked up.
struct ProbeEndTable
{
    bool ends[256] = {};
    constexpr ProbeEndTable()
    {
        for (const char c : std::string_view("\0./:\\", 5))
            ends[static_cast<unsigned char>(c)] = true;
    }
};
constexpr ProbeEndTable kProbeEnds;

// Whether c ends the run of text a reserved device name is looked for in.
bool EndsDeviceProbe(char c)
{
    return kProbeEnds.ends[static_cast<unsigned char>(c)];
}

} // namespace

bool IsReservedDeviceName(const char* text)
{
    if (text == nullptr)
        return false;
    // Every reserved name starts with one of these letters, in either case.
    switch (text[0] | 0x20)
    {
    case 'a':
    case 'c':
    case 'l':
    case 'n':
    case 'p':
        break;
    default:
        return false;
    }
    // The text up to its first separator or dot, within the probe's length, with its ASCII
    // letters in upper case as the names are.
    size_t length = 0;
    uint64_t probe = 0;
    for (; length < kReservedProbeLength && !EndsDeviceProbe(text[length]); ++length)
    {
        const uint64_t c = static_cast<unsigned char>(text[length]);
        probe |= (c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c) << (8 * length);
    }
    if ((kReservedLengths >> length & 1u) == 0)
        return false;
    return std::find(kPackedReservedNames.begin(), kPackedReservedNames.end(), probe) != kPackedReservedNames.end();
}

bool IsFileSafeChar(char c)
{
    return kSafeChars.safe[static_cast<unsigned char>(c)];
}

bool IsEncodedSequence(const char* text)
{
    return text != nullptr && text[0] == '+' && text[1] == '~' &&
           std::isxdigit(static_cast<unsigned char>(text[2])) &&
           std::isxdigit(static_cast<unsigned char>(text[3]));
}

bool EncodeFileSafeName(const char* name, char* out, size_t outSize)
{
    // clang-format off
    DIALOG_ASSERT(( name != 0 ) && "NULL name pointer passed to SmartFile::EncodeFileSafeName()");
    DIALOG_ASSERT(( out != 0 ) && "NULL output pointer passed to SmartFile::EncodeFileSafeName()");
    DIALOG_ASSERT(( outSize > 0 ) && "Invalid outSize passed to SmartFile::EncodeFileSafeName()");
    // clang-format on
    if (name == nullptr || out == nullptr || outSize == 0)
        return false;

    out[0] = '\0';
    size_t length = 0;
    // The system's own folder at the front of an absolute name ("/home/falcon") is a path the
    // system gave, not a game name: it stays as it is, and only the rest is encoded.
    const size_t rootLength = platform::SystemFolderPrefixLength(name);
    if (!AppendPiece(out, length, outSize, name, rootLength))
    {
        out[0] = '\0';
        return false;
    }
    // A reserved device name is one only as a whole component (its text before the first dot):
    // "CON.txt" and "Data\\con" hold one, "WorksIcon.tga" does not.
    bool componentStart = true;
    for (const char* p = name + rootLength; *p != '\0'; ++p)
    {
        const unsigned char byte = static_cast<unsigned char>(*p);
        const bool reserved = componentStart && IsReservedDeviceName(p);
        componentStart = *p == '/' || *p == '\\' || *p == ':';
        if (IsFileSafeChar(*p) && *p != '+' && !reserved)
        {
            // Most characters stand as they are.
            if (length + 1 >= outSize)
            {
                out[0] = '\0';
                return false;
            }
            out[length++] = *p;
            continue;
        }
        char piece[5];
        size_t pieceLength = 1;
        piece[0] = *p;
        if (reserved || (!IsFileSafeChar(*p) && *p != '+'))
        {
            std::snprintf(piece, sizeof(piece), "%c%c%x%x", '+', '~', byte >> 4, byte & 0xF);
            pieceLength = 4;
        }
        else if (IsEncodedSequence(p))
        {
            std::memcpy(piece, p, 4);
            pieceLength = 4;
            p += 3;
        }
        if (!AppendPiece(out, length, outSize, piece, pieceLength))
        {
            out[0] = '\0';
            return false;
        }
    }
    out[length] = '\0';
    return true;
}

bool DecodeFileSafeName(const char* encoded, char* out, size_t outSize)
{
    // clang-format off
    DIALOG_ASSERT(( encoded != 0 ) && "NULL encoded pointer passed to SmartFile::DecodeFileSafeName()");
    DIALOG_ASSERT(( out != 0 ) && "NULL output pointer passed to SmartFile::DecodeFileSafeName()");
    DIALOG_ASSERT(( outSize > 0 ) && "Invalid outSize passed to SmartFile::DecodeFileSafeName()");
    // clang-format on
    if (encoded == nullptr || out == nullptr || outSize == 0)
        return false;

    out[0] = '\0';
    size_t length = 0;
    for (const char* p = encoded; *p != '\0'; ++p)
    {
        char c = *p;
        if (IsEncodedSequence(p))
        {
            unsigned value = 0;
            std::sscanf(p + 2, "%2x", &value);
            c = static_cast<char>(value);
            p += 3;
            if (c == '\0')
                continue;
        }
        if (!AppendPiece(out, length, outSize, &c, 1))
        {
            out[0] = '\0';
            return false;
        }
    }
    return true;
}

void SanitizeFileName(char* text)
{
    if (text == nullptr)
        return;
    for (char* p = text; *p != '\0'; ++p)
    {
        if (*p == '.' || *p == '/' || *p == '\\')
            *p = '_';
    }
    for (char* p = text; *p != '\0'; ++p)
    {
        if (IsEncodedSequence(p))
            *p = '-';
    }
}
