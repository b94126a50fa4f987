#include "engine/util/FileSafeName.h"
#include "platform/SystemFolders.h"
#include "platform/TempFile.h"
#include "support/BoxProbe.h"
#include "support/CurrentFolder.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using test::AssertBoxText;
using test::BoxProbe;

namespace
{

std::string Encode(const std::string& name)
{
    char out[1024];
    EXPECT_TRUE(EncodeFileSafeName(name.c_str(), out, sizeof(out))) << name;
    return out;
}

std::string Decode(const std::string& encoded)
{
    char out[1024];
    EXPECT_TRUE(DecodeFileSafeName(encoded.c_str(), out, sizeof(out))) << encoded;
    return out;
}

} // namespace

TEST(FileSafeName, EncodingTable)
{
    struct Case
    {
        std::string name;
        std::string encoded;
        std::string decoded; // what the encoded name decodes to
    };
    const Case cases[] = {
        {"what?|now", "what+~3f+~7cnow", "what?|now"},
        {"what+~3f", "what+~3f", "what?"},    // already encoded: unchanged
        {"+~4Fk", "+~4Fk", "Ok"},             // upper-case digits stay and decode
        {"a+b", "a+b", "a+b"},                // a lone plus sign stays
        {"+~4", "+~4", "+~4"},                // an escape needs all four characters
        {"CON.txt", "+~43ON.txt", "CON.txt"}, //
        {"console.txt", "console.txt", "console.txt"},
        {"nul", "+~6eul", "nul"},
        {"saves/lpt1", "saves/+~6cpt1", "saves/lpt1"},
        {"Clock$:x", "+~43lock$:x", "Clock$:x"},
        {"con.tar.gz", "+~63on.tar.gz", "con.tar.gz"},                          // the text before the first dot
        {"a.b/nul:CON\\aux", "a.b/+~6eul:+~43ON\\+~61ux", "a.b/nul:CON\\aux"}, // each component
        // A reserved name inside a longer one is no device: the team and game icons keep their names.
        {"FALCON.txt", "FALCON.txt", "FALCON.txt"},
        {"WorksIcon.tga", "WorksIcon.tga", "WorksIcon.tga"},
        {"GameData\\DFCarIcon.bmp", "GameData\\DFCarIcon.bmp", "GameData\\DFCarIcon.bmp"},
        {"COM1COM1", "COM1COM1", "COM1COM1"},
        {"Teams/xnul.lpt1", "Teams/xnul.lpt1", "Teams/xnul.lpt1"},
        {"CONSOLE/aux1", "CONSOLE/aux1", "CONSOLE/aux1"},
        // A name encoded before, with a reserved name's letter escaped inside a longer name, stays
        // as it is stored and decodes to the same name.
        {"WorksI+~63on.tga", "WorksI+~63on.tga", "WorksIcon.tga"},
        {"Saves/Fal+~63on/Fal+~63on.PLR", "Saves/Fal+~63on/Fal+~63on.PLR", "Saves/Falcon/Falcon.PLR"},
        {"C:\\Data/My Car.veh", "C:\\Data/My Car.veh", "C:\\Data/My Car.veh"},
        {std::string("tab\there\x01\x7f"), "tab+~09here+~01+~7f", std::string("tab\there\x01\x7f")},
        {"a\"b*c<d>e", "a+~22b+~2ac+~3cd+~3ee", "a\"b*c<d>e"},
        {"J\xc3\xbcrgen", "J\xc3\xbcrgen", "J\xc3\xbcrgen"}, // bytes from 0x80 are safe
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        const std::string encoded = Encode(c.name);
        EXPECT_EQ(c.encoded, encoded) << c.name;
        EXPECT_EQ(encoded, Encode(encoded)) << "encoding twice changes nothing: " << c.name;
        EXPECT_EQ(c.decoded, Decode(encoded)) << c.name;
    }
}

TEST(FileSafeName, EncodingThatDoesNotFitFails)
{
    char out[8];
    std::strcpy(out, "old");
    EXPECT_FALSE(EncodeFileSafeName("ab?cdefg", out, sizeof(out)));
    EXPECT_STREQ("", out); // never a shortened, different name
    EXPECT_TRUE(EncodeFileSafeName("abc+~3f", out, sizeof(out)));
    EXPECT_STREQ("abc+~3f", out);
    EXPECT_FALSE(EncodeFileSafeName("abcd+~3f", out, sizeof(out)));
    char one[1];
    EXPECT_TRUE(EncodeFileSafeName("", one, sizeof(one)));
    EXPECT_FALSE(EncodeFileSafeName("a", one, sizeof(one)));
}

TEST(FileSafeName, DecodingThatDoesNotFitFails)
{
    char one[1];
    EXPECT_FALSE(DecodeFileSafeName("a", one, sizeof(one)));
    EXPECT_FALSE(DecodeFileSafeName("+~41", one, sizeof(one)));
    EXPECT_TRUE(DecodeFileSafeName("+~00", one, sizeof(one)));
    EXPECT_STREQ("", one);
    char four[4];
    EXPECT_TRUE(DecodeFileSafeName("ab+~3f", four, sizeof(four)));
    EXPECT_STREQ("ab?", four);
    EXPECT_FALSE(DecodeFileSafeName("abcd", four, sizeof(four)));
    EXPECT_STREQ("", four);
    EXPECT_TRUE(DecodeFileSafeName("+~4f+~4B", four, sizeof(four))); // the two digits only
    EXPECT_STREQ("OK", four);
}

TEST(FileSafeName, NullArgumentsAssertAndFail)
{
    BoxProbe probe;
    char out[8];
    EXPECT_FALSE(EncodeFileSafeName(nullptr, out, sizeof(out)));
    EXPECT_EQ(
        AssertBoxText("( name != 0 ) && \"NULL name pointer passed to SmartFile::EncodeFileSafeName()\""),
        probe.LastText());
    EXPECT_FALSE(EncodeFileSafeName("a", nullptr, sizeof(out)));
    EXPECT_EQ(
        AssertBoxText("( out != 0 ) && \"NULL output pointer passed to SmartFile::EncodeFileSafeName()\""),
        probe.LastText());
    EXPECT_FALSE(EncodeFileSafeName("a", out, 0));
    EXPECT_EQ(
        AssertBoxText("( outSize > 0 ) && \"Invalid outSize passed to SmartFile::EncodeFileSafeName()\""),
        probe.LastText());
    EXPECT_FALSE(DecodeFileSafeName(nullptr, out, sizeof(out)));
    EXPECT_EQ(AssertBoxText(
                  "( encoded != 0 ) && \"NULL encoded pointer passed to SmartFile::DecodeFileSafeName()\""),
              probe.LastText());
    EXPECT_FALSE(DecodeFileSafeName("a", nullptr, sizeof(out)));
    EXPECT_EQ(
        AssertBoxText("( out != 0 ) && \"NULL output pointer passed to SmartFile::DecodeFileSafeName()\""),
        probe.LastText());
    EXPECT_FALSE(DecodeFileSafeName("a", out, 0));
    EXPECT_EQ(
        AssertBoxText("( outSize > 0 ) && \"Invalid outSize passed to SmartFile::DecodeFileSafeName()\""),
        probe.LastText());
    EXPECT_EQ(6u, probe.Count());
}

TEST(FileSafeName, ReservedDeviceNames)
{
    for (const char* name : {"con", "PRN", "Aux", "CLOCK$", "com1", "COM9", "lpt1", "LPT9", "NUL", "con.txt",
                             "nul/", "aux:", "prn\\x", "COM1.dat", "cOm5", "Lpt7.tar.gz", "clock$.log", "aUX.",
                             "CON/saves/x.txt", "lPt3:"})
        EXPECT_TRUE(IsReservedDeviceName(name)) << name;
    for (const char* name : {"console", "com0", "COM10", "lpt", "clock", "nul_", " con", "", "CONX.txt", "CONX",
                             "COM0", "LPT0", "LPT10", "lpt10.txt", "CLOCK$$", "clock%", "COM\xb9", "N\xd5L", "NU",
                             "AUX1", "PRN ", "co", "c", "CO\xcd", "saves/con", "xnul"})
        EXPECT_FALSE(IsReservedDeviceName(name)) << name;
    EXPECT_FALSE(IsReservedDeviceName(nullptr));
}

TEST(FileSafeName, SafeCharactersAndEscapes)
{
    for (char c : std::string("aZ09 !#$%&'(),-./:;=[\\]^_`{}~@"))
        EXPECT_TRUE(IsFileSafeChar(c)) << c;
    EXPECT_TRUE(IsFileSafeChar(static_cast<char>(0x80)));
    EXPECT_TRUE(IsFileSafeChar(static_cast<char>(0xFF)));
    for (char c : std::string("\"*+<>?|\x01\x1f\x7f"))
        EXPECT_FALSE(IsFileSafeChar(c)) << static_cast<int>(c);
    EXPECT_FALSE(IsFileSafeChar('\0'));

    EXPECT_TRUE(IsEncodedSequence("+~0a"));
    EXPECT_TRUE(IsEncodedSequence("+~FFx"));
    EXPECT_FALSE(IsEncodedSequence("+~0g"));
    EXPECT_FALSE(IsEncodedSequence("+~0"));
    EXPECT_FALSE(IsEncodedSequence("-~00"));
    EXPECT_FALSE(IsEncodedSequence(nullptr));
}

// The game writes a car's scene into a temporary file and opens it through this encoding: a
// name ending like a device name ("vehgen.scnQaUx") would be escaped into another file's name.
TEST(FileSafeName, TemporaryFilesKeepTheirNames)
{
    test::TempDir dir;
    for (int32_t i = 0; i < 200; ++i)
    {
        platform::TempFile file;
        ASSERT_TRUE(file.Create(dir.Path(), "vehgen.scn"));
        EXPECT_EQ(Encode(file.GetPath()), file.GetPath());
    }
    // Even after a prefix that ends in a device name's letters.
    platform::TempFile file;
    ASSERT_TRUE(file.Create(dir.Path(), "telecom"));
    EXPECT_EQ(Encode(file.GetPath()), file.GetPath());
}

// A player whose home is /home/falcon: the system's folders at the front of an absolute name
// are paths as the system gave them, so only the game's part of the name is encoded.
TEST(FileSafeName, SystemFoldersKeepTheirNames)
{
    test::TempDir dir;
    const std::string home = dir / "falcon";
    const std::string data = dir / "data/hipnul";
    const std::string documents = dir / "telecom1";
    const std::string current = dir / "lpt1";
    std::filesystem::create_directories(current);
    test::ScopedEnv homeVariable("HOME", home.c_str());
    test::ScopedEnv dataVariable("XDG_DATA_HOME", (data + "/").c_str());
    platform::AddSystemFolder(documents);
    test::CurrentFolder inside(current);

    struct Case
    {
        std::string name;
        std::string encoded;
    };
    const Case cases[] = {
        {home, home},
        {home + "/QVF/Save/CON.txt", home + "/QVF/Save/+~43ON.txt"},
        {home + "/FALCON.dat", home + "/FALCON.dat"},
        {home + "\\nul", home + "\\+~6eul"},
        {data + "/chicane/a?b", data + "/chicane/a+~3fb"},
        {documents + "/QVF/com1.ini", documents + "/QVF/+~63om1.ini"},
        {current + "/Aux", current + "/+~41ux"},
        // Only a whole folder is the system's: a longer name or a sibling is the game's.
        {home + ".old/con", dir / "falcon.old/+~63on"},
        {dir / "deacon/x", dir / "deacon/x"},
        // Relative names are the game's from their first letter, as ever.
        {"falcon/con", "falcon/+~63on"},
        {"lpt1/x", "+~6cpt1/x"},
    };
    for (const Case& c : cases)
    {
        const std::string encoded = Encode(c.name);
        EXPECT_EQ(c.encoded, encoded) << c.name;
        EXPECT_EQ(encoded, Encode(encoded)) << "encoding twice changes nothing: " << c.name;
        EXPECT_EQ(c.name, Decode(encoded)) << c.name;
    }
    // The kept folder counts towards the room the encoded name needs.
    char small[8];
    EXPECT_FALSE(EncodeFileSafeName(home.c_str(), small, sizeof(small)));
    EXPECT_STREQ("", small);
}

TEST(SanitizeFileName, YieldsOneComponentWhoseEscapesDoNotDecode)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a.b/c\\d+~41", "a_b_c_d-~41"},
        {".", "_"},
        {"..", "__"},
        {"../../etc/passwd", "______etc_passwd"},
        {"..\\..\\Config.ini", "______Config_ini"},
        {"+~2f+~2e+~2E", "-~2f-~2e-~2E"}, // escapes of "/" and "." lose their meaning
        {"Player One", "Player One"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        char text[64];
        std::strcpy(text, c.in);
        SanitizeFileName(text);
        EXPECT_STREQ(c.out, text) << c.in;
        char decoded[64];
        ASSERT_TRUE(DecodeFileSafeName(text, decoded, sizeof(decoded)));
        EXPECT_STREQ(text, decoded);
    }
    SanitizeFileName(nullptr);
}

// Decoding what was encoded gives back the name, for every byte string of up to two bytes and
// for every string of up to four characters over an alphabet of the bytes that matter (the
// escape's own characters, reserved-name letters, separators, unsafe and high bytes). A name
// that already holds an escape keeps it, so there the round trip gives what the name itself
// decodes to.
TEST(FileSafeName, DecodingAnEncodedNameGivesTheNameBack)
{
    std::vector<std::string> names;
    for (int a = 1; a < 256; ++a)
    {
        names.emplace_back(1, static_cast<char>(a));
        for (int b = 1; b < 256; ++b)
            names.push_back({static_cast<char>(a), static_cast<char>(b)});
    }
    const std::string alphabet = "+~4fgCOMNUL1$./\\:?* \x01\x7f\x80\xff";
    const std::string shortAlphabet = "+~4fCON1/?\x80";
    for (char a : alphabet)
        for (char b : alphabet)
            for (char c : alphabet)
            {
                names.push_back({a, b, c});
                if (shortAlphabet.find(a) != std::string::npos && shortAlphabet.find(b) != std::string::npos &&
                    shortAlphabet.find(c) != std::string::npos)
                    for (char d : shortAlphabet)
                        names.push_back({a, b, c, d});
            }
    int32_t failures = 0;
    for (const std::string& name : names)
    {
        char encoded[64];
        char decoded[64];
        char direct[64];
        ASSERT_TRUE(EncodeFileSafeName(name.c_str(), encoded, sizeof encoded)) << name;
        ASSERT_TRUE(DecodeFileSafeName(encoded, decoded, sizeof decoded)) << encoded;
        ASSERT_TRUE(DecodeFileSafeName(name.c_str(), direct, sizeof direct)) << name;
        bool escaped = false;
        for (size_t i = 0; i < name.size(); ++i)
            escaped = escaped || IsEncodedSequence(name.c_str() + i);
        const std::string expected = escaped ? std::string(direct) : name;
        if (decoded != expected && ++failures <= 10)
            ADD_FAILURE() << "\"" << name << "\" encodes to \"" << encoded << "\", which decodes to \"" << decoded
                          << "\"";
    }
    EXPECT_EQ(failures, 0);
}
