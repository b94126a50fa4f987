/*
 * Checks how a Dictionary turns tab-separated lines into key and text entries, and how lookups and
 * LocalString use them. Load reads a file through the chosen language column, Find returns the
 * entry or null, and Lookup and Translate fall back to the key itself. The column has to be set
 * before Load, because it decides which texts become entries. Most cases build a Dictionary of
 * their own, while the LocalString cases share qorv::gDictionary, which stays filled from one test
 * to the next. BoxProbe catches the assertion boxes that bad arguments raise.
 */
#include "app/core/Dictionary.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

using qorv::Dictionary;
using qorv::LocalString;

namespace
{

// The slash at the end matters: Load joins folder and name as they are, as the message expected
// for MISSING.DIC shows.
const std::string kFolder = std::string(CHICANE_FIXTURES_DIR) + "/app/dictionary/";

// Every key of the fixture with its English and German texts ("" where a line adds none).
struct Expected
{
    const char* key;
    const char* english;
    const char* german;
};
// The rows also pin down details: "Reifen " keeps its trailing space, so texts are not trimmed,
// and "gold" has no entry beside "GOLD", so case counts.
constexpr Expected kExpected[] = {
    {"GOLD", "Gold", "Gold"},
    {"HUD_Lap", "Lap", "Runde"},
    {"Hard Compound", "Hard", "Hart"},
    {"NoGerman", "Only English", ""},
    {"EmptyTranslation", "", "Leer"},
    {"tires", "tyres", "Reifen "},
    {"apple", "a", "A"},
    {"gold", "", ""},
};

// An empty text in the table means that Find must return null, not an entry with an empty
// translation. A failing ASSERT_NE leaves only this helper; the calling test goes on.
void ExpectEntries(const Dictionary& dictionary, bool german)
{
    for (const Expected& e : kExpected)
    {
        const qorv::DictionaryEntry* entry = dictionary.Find(e.key);
        const char* wanted = german ? e.german : e.english;
        if (wanted[0] == '\0')
        {
            EXPECT_EQ(nullptr, entry) << e.key;
        }
        else
        {
            ASSERT_NE(nullptr, entry) << e.key;
            EXPECT_EQ(wanted, entry->mTranslation) << e.key;
        }
    }
}

} // namespace

TEST(Dictionary, PlainAndGzipFilesGiveTheSameEntries)
{
    // The null name picks the default file, GAME.DIC. It needs the cast because a braced list
    // mixing a bare nullptr with string literals has no common type to deduce.
    for (const char* name : {static_cast<const char*>(nullptr), "GAME_GZ.DIC", "game.dic"})
    {
        Dictionary dictionary;
        // Load counts stored lines, not distinct keys: six table rows have an English text, and
        // duplicates such as Zebra count each time.
        EXPECT_EQ(8, dictionary.Load(kFolder.c_str(), name));
        ExpectEntries(dictionary, false);
        const qorv::DictionaryEntry* zebra = dictionary.Find("Zebra");
        ASSERT_NE(nullptr, zebra);
        // Entries with equal keys are all kept, and the binary search may land on either, so both
        // texts are accepted.
        EXPECT_TRUE(zebra->mTranslation == "Z" || zebra->mTranslation == "second");
    }
}

TEST(Dictionary, TheLanguageIndexChoosesTheColumn)
{
    Dictionary dictionary;
    dictionary.SetLanguageColumn(1);
    EXPECT_EQ(8, dictionary.Load(kFolder.c_str(), nullptr));
    ExpectEntries(dictionary, true);
    // A key without a German text shows untranslated.
    EXPECT_STREQ("NoGerman", dictionary.Translate("NoGerman"));
}

TEST(Dictionary, ALanguageColumnBeyondEveryLineTranslatesNothing)
{
    // Column 0 is the third field of a line, so column + 2 is the field index: it just fits for
    // INT32_MAX - 2 and would overflow for INT32_MAX. A huge column has to end as "no such text",
    // not wrap round to a real field.
    for (const int32_t column : {INT32_MAX, INT32_MAX - 2, 600})
    {
        Dictionary dictionary;
        dictionary.SetLanguageColumn(column);
        EXPECT_EQ(0, dictionary.Load(kFolder.c_str(), nullptr)) << column;
        char key[Dictionary::kLineSize];
        char value[Dictionary::kLineSize];
        EXPECT_EQ(-1, dictionary.ParseLine("a\tb\tc\td", key, value)) << column;
    }
}

// Loading sorts once at the end; a second file and single additions merge into what is
// there, so every key is still found by the binary search.
TEST(Dictionary, LoadingMergesWithEntriesAlreadyThere)
{
    test::TempDir folder;
    // The keys are out of order on purpose (b, d, a), since the search works only if Load sorts
    // them.
    folder.Write("ONE.DIC", "b\t-\tone b\nd\t-\td\na\t-\ta\n");
    folder.Write("TWO.DIC", "c\t-\tc\nb\t-\ttwo b\n");
    Dictionary dictionary;
    EXPECT_EQ(0, dictionary.Add("b", "first b"));
    // The result is the number this call added, not the total, so the "b" from Add is not in it.
    EXPECT_EQ(3, dictionary.Load((folder.Path() + "/").c_str(), "ONE.DIC"));
    EXPECT_EQ(2, dictionary.Load((folder.Path() + "/").c_str(), "TWO.DIC"));
    EXPECT_EQ(0, dictionary.Add("b", "last b"));
    // 1 + 3 + 2 + 1 = 7: the four texts for "b" stay side by side, none replacing another.
    ASSERT_EQ(7, dictionary.Count());
    for (const char* key : {"a", "b", "c", "d"})
        ASSERT_NE(nullptr, dictionary.Find(key)) << key;
    char text[64];
    // "a" and "d" are the first and last keys in sorted order, where a wrong search bound would
    // show.
    EXPECT_EQ(0, dictionary.Lookup("a", text, sizeof(text)));
    EXPECT_STREQ("a", text);
    EXPECT_EQ(0, dictionary.Lookup("d", text, sizeof(text)));
    EXPECT_STREQ("d", text);
}

TEST(Dictionary, ParseLineCutsCommentsAndLineEnds)
{
    Dictionary dictionary;
    char key[Dictionary::kLineSize];
    char value[Dictionary::kLineSize];
    // The middle field is a note and is passed over; the carriage return and line feed must not
    // end up in the text.
    EXPECT_EQ(0, dictionary.ParseLine("Key\tnote\tText\r\n", key, value));
    EXPECT_STREQ("Key", key);
    EXPECT_STREQ("Text", value);
    // Cutting the comment leaves nothing of the line, so the tabs behind the slashes do not make
    // it an entry.
    EXPECT_EQ(-1, dictionary.ParseLine("// only a comment\tA\tB", key, value));
    // A line without a text fails, yet its key is already written and the value is emptied.
    // Callers have to go by the return value, not by the buffers.
    EXPECT_EQ(-1, dictionary.ParseLine("Key\tnote", key, value));
    EXPECT_STREQ("Key", key);
    EXPECT_STREQ("", value);
    EXPECT_EQ(-1, dictionary.ParseLine("\n", key, value));
    // An empty note still counts as a field, so "All" is column 0 and the later fields belong to
    // other languages.
    EXPECT_EQ(0, dictionary.ParseLine("Key\t\tAll\tof\tthem", key, value));
    EXPECT_STREQ("All", value);

    // Null arguments give the failure result and also raise a box. Its text quotes the checked
    // condition, spacing included, so rewording such a condition breaks these lines.
    test::BoxProbe probe;
    EXPECT_EQ(-1, dictionary.ParseLine(nullptr, key, value));
    EXPECT_EQ(test::AssertBoxText("str != 0"), probe.LastText());
    EXPECT_EQ(-1, dictionary.ParseLine("a\tb\tc", key, nullptr));
    EXPECT_EQ(test::AssertBoxText("wVal != 0"), probe.LastText());
    EXPECT_EQ(nullptr, dictionary.Find(nullptr));
    EXPECT_EQ(test::AssertBoxText("( id != 0 )"), probe.LastText());
    EXPECT_EQ(-1, dictionary.Lookup("a", nullptr, 4));
    EXPECT_EQ(test::AssertBoxText("( in != 0 ) && ( out != 0 )"), probe.LastText());
}

TEST(Dictionary, OverlongLinesAreSkippedWhole)
{
    test::TempDir dir;
    dir.Write("GAME.DIC", "First\t\t1\n" + std::string(700, 'x') + "\tTail\t\tbogus\nLast\t\t2\n");
    Dictionary dictionary;
    // Only First and Last count; the 700 x's make the middle line longer than kLineSize.
    EXPECT_EQ(2, dictionary.Load((dir.Path() + "/").c_str(), nullptr));
    EXPECT_EQ(nullptr, dictionary.Find("Tail"));
    EXPECT_NE(nullptr, dictionary.Find("Last"));

    // So is one with a zero byte before the cut: its rest is no line of its own.
    const std::string head = std::string("Zero\t\t3") + '\0';
    // The head is 8 characters with its zero byte, so the padding brings the first part to exactly
    // kLineSize - 1, a full buffer with its terminator. The next read would then begin at "Tail",
    // which parses as a valid line by itself. Measuring the first part with strlen gives 7 and
    // would hide that the line was cut.
    dir.Write("ZERO.DIC", head + std::string(Dictionary::kLineSize - 1 - head.size(), 'x') +
                              "Tail\t\tbogus\nLast\t\t2\n");
    Dictionary zero;
    EXPECT_EQ(1, zero.Load((dir.Path() + "/").c_str(), "ZERO.DIC"));
    EXPECT_EQ(nullptr, zero.Find("Tail"));
    EXPECT_NE(nullptr, zero.Find("Last"));
}

TEST(Dictionary, AMissingFileAddsNothingAndIsSaid)
{
    Dictionary dictionary;
    testing::internal::CaptureStderr();
    // A missing file gives -1, which sets it apart from a readable one that adds no entries (0).
    EXPECT_EQ(-1, dictionary.Load(kFolder.c_str(), "MISSING.DIC"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("The dictionary \"" + kFolder + "MISSING.DIC\" could not be read"))
        << said;
    EXPECT_EQ(0, dictionary.Count());
    EXPECT_STREQ("Hello", dictionary.Translate("Hello"));
    // The application strings keep their own texts.
    EXPECT_STREQ("HUD_Lap", dictionary.GetAppString(15));
}

TEST(Dictionary, TranslateSharesOneBuffer)
{
    Dictionary dictionary;
    dictionary.Load(kFolder.c_str(), nullptr);
    const char* first = dictionary.Translate("HUD_Lap");
    const char* second = dictionary.Translate("untranslated text");
    // The second call overwrites the text behind the first pointer, so a caller must copy a
    // translation it wants to keep past the next call.
    EXPECT_EQ(first, second);
    EXPECT_STREQ("untranslated text", first);
    // Here the argument is the shared buffer itself. "Lap" is no key, so it is copied onto its own
    // place and must survive that.
    EXPECT_STREQ("Lap", dictionary.Translate(dictionary.Translate("HUD_Lap")));
    EXPECT_STREQ("", dictionary.Translate(nullptr));
    const std::string huge(5000, 'y');
    // Longer texts are cut to leave room for the terminator.
    EXPECT_EQ(Dictionary::kTranslationSize - 1, std::strlen(dictionary.Translate(huge.c_str())));

    char out[4];
    // Four bytes hold three characters and the terminator, so "Gold" becomes "Gol"; a cut text
    // still counts as success.
    EXPECT_EQ(0, dictionary.Lookup("GOLD", out, sizeof(out)));
    EXPECT_STREQ("Gol", out);
    // An unknown key returns -1 but still fills the buffer with the key, cut the same way.
    EXPECT_EQ(-1, dictionary.Lookup("Silver", out, sizeof(out)));
    EXPECT_STREQ("Sil", out);
}

TEST(Dictionary, ApplicationStringsExistWithoutAFile)
{
    Dictionary dictionary;
    EXPECT_STREQ("GOLD", dictionary.GetAppString(0));
    EXPECT_STREQ("", dictionary.GetAppString(4));
    EXPECT_STREQ("HUD_SECTOR", dictionary.GetAppString(21));
    // Loading renews the application strings: those with an entry change, while number 12, without
    // one, keeps its key.
    dictionary.Load(kFolder.c_str(), nullptr);
    EXPECT_STREQ("Gold", dictionary.GetAppString(0));
    EXPECT_STREQ("Hard", dictionary.GetAppString(5));
    EXPECT_STREQ("tyres", dictionary.GetAppString(11));
    EXPECT_STREQ("HUD_Position", dictionary.GetAppString(12));

    test::BoxProbe probe;
    // Index 21 is still valid; 22 gives an empty string and one box.
    EXPECT_STREQ("", dictionary.GetAppString(22));
    EXPECT_EQ(1u, probe.Count());
}

TEST(Dictionary, TheLocaleEntrySetsTheCharacterTypes)
{
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
        GTEST_SKIP() << "no C.UTF-8 locale here";
    // Back to "C" first, because the probe above has already switched the locale and the check
    // after Load would pass without Load doing anything.
    std::setlocale(LC_CTYPE, "C");
    test::TempDir dir;
    dir.Write("GAME.DIC", "__OSC_LOCALE_STRING\t\tC.UTF-8\n");
    Dictionary dictionary;
    dictionary.Load((dir.Path() + "/").c_str(), nullptr);
    EXPECT_STREQ("C.UTF-8", std::setlocale(LC_CTYPE, nullptr));
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_CTYPE, "C");
}

// The global dictionary, loaded with the fixture for each test, for the strings that look there.
class LocalStringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Load adds to what is there, so loading again for each test would pile up duplicates.
        if (qorv::gDictionary.Find("GOLD") == nullptr)
            qorv::gDictionary.Load(kFolder.c_str(), nullptr);
    }
};

TEST_F(LocalStringTest, KeysTextsAndTheirModes)
{
    LocalString text;
    EXPECT_STREQ("", text.GetText());
    EXPECT_STREQ("", text.GetKey());

    text.SetKey("HUD_Lap");
    EXPECT_EQ(qorv::LOCALSTRING_ENTRY, text.GetMode());
    EXPECT_STREQ("Lap", text.GetText());
    EXPECT_STREQ("HUD_Lap", text.GetKey());
    // Read as a plain String it gives the translation.
    const String& plain = text;
    EXPECT_STREQ("Lap", plain.c_str());

    // A key differing in case is not an entry, but the string keeps the entry it holds.
    EXPECT_EQ(nullptr, qorv::gDictionary.Find("hud_lap"));
    text.SetKey("hud_lap");
    EXPECT_EQ(qorv::LOCALSTRING_ENTRY, text.GetMode());
    EXPECT_STREQ("HUD_Lap", text.GetKey());

    // Unlike the key differing only in case, an unknown one replaces the held entry and serves as
    // both key and text.
    text.SetKey("Not in the file");
    EXPECT_EQ(qorv::LOCALSTRING_NOTKEY, text.GetMode());
    EXPECT_STREQ("Not in the file", text.GetText());
    EXPECT_STREQ("Not in the file", text.GetKey());

    // Assigned text is not looked up and leaves the string without a key.
    text = "Own words";
    EXPECT_EQ(qorv::LOCALSTRING_OWN, text.GetMode());
    EXPECT_STREQ("Own words", text.GetText());
    EXPECT_STREQ("", text.GetKey());

    LocalString copy = text;
    text.SetKey("GOLD");
    LocalString entryCopy(text);
    EXPECT_STREQ("Own words", copy.GetText());
    EXPECT_STREQ("Gold", entryCopy.GetText());
    text.Clear();
    EXPECT_EQ(qorv::LOCALSTRING_OWN, text.GetMode());
    EXPECT_STREQ("", text.GetText());

    test::BoxProbe probe;
    text.SetText(nullptr);
    EXPECT_EQ(test::AssertBoxText("pStr"), probe.LastText());
}

TEST_F(LocalStringTest, TranslateTextUsesTheGlobalDictionary)
{
    EXPECT_STREQ("Hard", qorv::TranslateText("Hard Compound"));
}

TEST(Dictionary, TheSampleDictionaryTranslatesEveryApplicationString)
{
    const Dictionary english;
    for (int32_t column : {0, 1})
    {
        Dictionary dictionary;
        dictionary.SetLanguageColumn(column);
        EXPECT_LT(0,
                  dictionary.Load((std::string(CHICANE_SOURCE_DIR) + "/content/UIData/").c_str(), nullptr));
        for (int32_t i = 0; i < Dictionary::APP_STRING_MAXIMUM; ++i)
        {
            // String 4 is empty without a file too, so it has no translation to differ by.
            if (i != 4)
            {
                EXPECT_STRNE(english.GetAppString(i), dictionary.GetAppString(i)) << i;
            }
        }
    }
}
