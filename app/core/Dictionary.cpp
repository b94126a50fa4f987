#include "app/core/Dictionary.h"

#include "engine/util/GzipOpen.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <zlib.h>

namespace qorv
{

Dictionary gDictionary;
GAME_GLOBAL(gDictionary);

namespace
{

constexpr const char* kAppStringKeys[Dictionary::APP_STRING_MAXIMUM] = {
    "GOLD",
    "BRONZE",
    "PASS",
    "NONE",
    "",
    "Hard Compound",
    "Medium Compound",
    "Soft Compound",
    "Intermediate Compound",
    "Wet Compound",
    "Monsoon Compound",
    "tires",
    "HUD_Position",
    "HUD_Car_ahead",
    "HUD_Car_behind",
    "HUD_Lap",
    "HUD_Best_lap",
    "HUD_Current_lap",
    "HUD_Split_lap",
    "HUD_PIT_IN",
    "HUD_PLEASE_YIELD",
    "HUD_SECTOR",
};

constexpr const char* kLocaleKey = "__OSC_LOCALE_STRING";

// Copies at most kLineSize - 1 bytes of [begin, end) and terminates.
void CopyColumn(const char* begin, const char* end, char* out)
{
    const size_t length = std::min(static_cast<size_t>(end - begin), Dictionary::kLineSize - 1);
    std::memcpy(out, begin, length);
    out[length] = '\0';
}

bool KeyBefore(const std::unique_ptr<DictionaryEntry>& entry, const char* key)
{
    return std::strcmp(entry->mKey.c_str(), key) < 0;
}

// Reads the next line into line (kLineSize bytes). A line too long for it is skipped
// whole, so that its rest is not taken for a line of its own. False at the end.
bool NextLine(gzFile file, char* line)
{
    constexpr size_t kLast = Dictionary::kLineSize - 1;
    for (;;)
    {
        // gzgets puts its terminator in the last byte only when it fills the buffer: a byte set
        // there first tells a full buffer from a line that ended, zero bytes in it or not.
        line[kLast] = '\n';
        if (gzgets(file, line, static_cast<int>(Dictionary::kLineSize)) == nullptr)
            return false;
        if (line[kLast] != '\0' || line[kLast - 1] == '\n')
            return true;
        int c;
        do
            c = gzgetc(file);
        while (c != -1 && c != '\n');
    }
}

} // namespace

Dictionary::Dictionary()
{
    for (int32_t i = 0; i < APP_STRING_MAXIMUM; ++i)
        mAppStrings[i].SetKey(kAppStringKeys[i], *this);
}

int32_t Dictionary::Load(const char* folder, const char* fileName)
{
    std::string path = folder != nullptr ? folder : "";
    path += fileName != nullptr ? fileName : "GAME.DIC";
    gzFile file = OpenGzipForReading(path.c_str());
    if (file == nullptr)
    {
        // It loads before the trace is set up, so the error output alone says so.
        std::fprintf(stderr,
                     "The dictionary \"%s\" could not be read: every text shows as the program writes it, "
                     "untranslated.\n",
                     path.c_str());
        return -1;
    }

    // Appended as read and sorted once at the end; a stable sort and merge keep equal keys
    // in the order they were added, as Add does.
    const size_t before = mEntry.size();
    char line[kLineSize];
    char key[kLineSize];
    char translation[kLineSize];
    while (NextLine(file, line))
    {
        if (ParseLine(line, key, translation) == 0 && key[0] != '\0' && translation[0] != '\0')
            mEntry.push_back(std::make_unique<DictionaryEntry>(DictionaryEntry{key, translation}));
    }
    gzclose(file);
    const auto byKey = [](const auto& a, const auto& b)
    { return std::strcmp(a->mKey.c_str(), b->mKey.c_str()) < 0; };
    const auto firstNew = mEntry.begin() + static_cast<std::ptrdiff_t>(before);
    std::stable_sort(firstNew, mEntry.end(), byKey);
    std::inplace_merge(mEntry.begin(), firstNew, mEntry.end(), byKey);
    const int32_t added = static_cast<int32_t>(mEntry.size() - before);

    const DictionaryEntry* locale = Find(kLocaleKey);
    if (locale != nullptr && !locale->mTranslation.empty())
        std::setlocale(LC_CTYPE, locale->mTranslation.c_str());

    for (int32_t i = 0; i < APP_STRING_MAXIMUM; ++i)
        mAppStrings[i].SetKey(kAppStringKeys[i], *this);
    return added;
}

bool Dictionary::IsLocale(const char* name) const
{
    const DictionaryEntry* locale = Find(kLocaleKey);
    return locale != nullptr && name != nullptr && platform::EqualsNoCase(locale->mTranslation.c_str(), name);
}

int32_t Dictionary::ParseLine(const char* str, char* wKey, char* wVal) const
{
    DIALOG_ASSERT(str != 0);
    DIALOG_ASSERT(wKey != 0);
    DIALOG_ASSERT(wVal != 0);
    if (str == nullptr || wKey == nullptr || wVal == nullptr)
        return -1;
    wKey[0] = '\0';
    wVal[0] = '\0';

    const char* end = str + std::strlen(str);
    for (const char* cut : {std::strstr(str, "//"), std::strchr(str, '\n'), std::strchr(str, '\r')})
    {
        if (cut != nullptr && cut < end)
            end = cut;
    }
    if (end == str)
        return -1;

    const int64_t wanted = int64_t{std::max(mLanguageColumn, 0)} + 2;
    const char* column = str;
    for (int64_t index = 0;; ++index)
    {
        const char* tab =
            static_cast<const char*>(std::memchr(column, '\t', static_cast<size_t>(end - column)));
        const char* columnEnd = tab != nullptr ? tab : end;
        if (index == 0)
            CopyColumn(column, columnEnd, wKey);
        if (index == wanted)
        {
            CopyColumn(column, columnEnd, wVal);
            return 0;
        }
        if (tab == nullptr)
            return -1;
        column = tab + 1;
    }
}

int32_t Dictionary::Add(const char* key, const char* translation)
{
    if (key == nullptr || translation == nullptr || key[0] == '\0' || translation[0] == '\0')
        return -1;
    // After equal keys, so that a file's order is kept among its duplicates.
    const auto at =
        std::partition_point(mEntry.begin(), mEntry.end(),
                             [key](const auto& entry) { return std::strcmp(entry->mKey.c_str(), key) <= 0; });
    mEntry.insert(at, std::make_unique<DictionaryEntry>(DictionaryEntry{key, translation}));
    return 0;
}

const DictionaryEntry* Dictionary::Find(const char* id) const
{
    // clang-format off
    DIALOG_ASSERT(( id != 0 ));
    // clang-format on
    if (id == nullptr)
        return nullptr;
    const auto at = std::lower_bound(mEntry.begin(), mEntry.end(), id, KeyBefore);
    return (at != mEntry.end() && std::strcmp((*at)->mKey.c_str(), id) == 0) ? at->get() : nullptr;
}

int32_t Dictionary::Lookup(const char* in, char* out, size_t outSize) const
{
    // clang-format off
    DIALOG_ASSERT(( in != 0 ) && ( out != 0 ));
    // clang-format on
    if (in == nullptr || out == nullptr || outSize == 0)
        return -1;
    const DictionaryEntry* entry = Find(in);
    const char* text = entry != nullptr ? entry->mTranslation.c_str() : in;
    const size_t length = std::min(std::strlen(text), outSize - 1);
    std::memmove(out, text, length);
    out[length] = '\0';
    return entry != nullptr ? 0 : -1;
}

const char* Dictionary::Translate(const char* text)
{
    if (text == nullptr)
    {
        mTranslation[0] = '\0';
        return mTranslation;
    }
    const DictionaryEntry* entry = Find(text);
    const char* source = entry != nullptr ? entry->mTranslation.c_str() : text;
    const size_t length = std::min(std::strlen(source), kTranslationSize - 1);
    // The text may be the buffer itself, from an earlier call.
    std::memmove(mTranslation, source, length);
    mTranslation[length] = '\0';
    return mTranslation;
}

const char* Dictionary::GetAppString(int32_t index) const
{
    // clang-format off
    DIALOG_ASSERT(( index >= 0 ) && ( index < APP_STRING_MAXIMUM ));
    // clang-format on
    if (index < 0 || index >= APP_STRING_MAXIMUM)
        return "";
    return mAppStrings[index].GetText();
}

const char* TranslateText(const char* text)
{
    return gDictionary.Translate(text);
}

} // namespace qorv
