// A text that is either a dictionary entry, shown in the player's language, or its own
// text. Code that reads it as a plain String gets the display text.
#pragma once

#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class Dictionary;
struct DictionaryEntry;

enum LocalStringMode : int32_t
{
    LOCALSTRING_OWN = 0,    // own text set directly, or empty
    LOCALSTRING_ENTRY = 1,  // a dictionary entry
    LOCALSTRING_NOTKEY = 2, // own text after a lookup that found no entry
};

class LocalString : public String
{
public:
    LocalString() = default;
    ~LocalString() override;

    const char* c_str() const override { return GetText(); }
    // The entry's translation, or the own text; "" when there is none.
    virtual const char* GetText() const;
    // "" for an own text, the entry's key, or the text that was not found.
    const char* GetKey() const;
    int32_t GetMode() const { return mMode; }

    void Clear();
    // Looks text up in the global dictionary; nothing changes when the string holds an
    // entry whose key equals text without regard to case.
    void SetKey(const char* text);
    // An own text, not looked up.
    void SetText(const char* pStr);
    LocalString& operator=(const char* text);

private:
    friend class Dictionary;
    void SetKey(const char* text, const Dictionary& dictionary);

    int32_t mMode = LOCALSTRING_OWN;
    // Entries never move or go while the dictionary lives.
    const DictionaryEntry* mEntry = nullptr;
};

} // namespace qorv
