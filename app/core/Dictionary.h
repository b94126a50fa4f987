// The localised text table, GAME.DIC: every text the user sees is written in English in
// the code and shown through here in the language that LANGUAGEINDEX chooses.
#pragma once

#include "app/core/LocalString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{

struct DictionaryEntry
{
    std::string mKey;
    std::string mTranslation;
};

class Dictionary
{
public:
    static constexpr int32_t APP_STRING_MAXIMUM = 22;
    // Bytes of a line, a key or a translation, terminator included.
    static constexpr size_t kLineSize = 512;
    static constexpr size_t kTranslationSize = 4096;

    // The application strings exist from the start with their English texts.
    Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // Reads folder + fileName (folder + "GAME.DIC" when null), plain or gzip-compressed, and
    // adds its entries. The number added, or -1 when the file cannot be opened.
    int32_t Load(const char* folder, const char* fileName);

    // Splits a line into its key (column 0) and the language column's translation, each
    // into a buffer of kLineSize bytes. 0 when both columns exist, else -1.
    int32_t ParseLine(const char* str, char* wKey, char* wVal) const;
    // 0, or -1 when the key or the translation is missing or empty.
    int32_t Add(const char* key, const char* translation);
    // Exact, case-sensitive; null when absent.
    const DictionaryEntry* Find(const char* id) const;
    // The translation into out (cut to outSize bytes); 0, or -1 with the key itself there.
    int32_t Lookup(const char* in, char* out, size_t outSize) const;
    // The translation of text, or text itself: in one buffer that the next call overwrites.
    const char* Translate(const char* text);
    const char* GetAppString(int32_t index) const;
    // Whether the dictionary names the localisation name ("American"), in any letter case.
    bool IsLocale(const char* name) const;

    int32_t GetLanguageColumn() const { return mLanguageColumn; }
    // LANGUAGEINDEX: 0 is the file's third column.
    void SetLanguageColumn(int32_t column) { mLanguageColumn = column; }
    int32_t Count() const { return static_cast<int32_t>(mEntry.size()); }

private:
    // Sorted by key byte-wise; held by pointer so that LocalStrings may keep them.
    std::vector<std::unique_ptr<DictionaryEntry>> mEntry;
    int32_t mLanguageColumn = 0;
    char mTranslation[kTranslationSize] = {};
    LocalString mAppStrings[APP_STRING_MAXIMUM];
};

extern Dictionary gDictionary;

// The localisation whose players see the menus' "American only" buttons.
inline constexpr const char* kAmericanLocale = "American";

// Translate on the global dictionary, for the online lobby.
const char* TranslateText(const char* text);

} // namespace qorv
