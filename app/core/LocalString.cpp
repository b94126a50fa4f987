/*
 * Switches a string between its own text, kept in the String base, and a pointer to a dictionary
 * entry that it does not own. The mode tells GetText and GetKey which of the two to read. SetKey
 * and SetText therefore pass through Clear before they store anything new.
 */
#include "app/core/LocalString.h"

#include "app/core/Dictionary.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

namespace qorv
{

LocalString::~LocalString()
{
    Clear();
}

const char* LocalString::GetText() const
{
    if (mMode == LOCALSTRING_ENTRY && mEntry != nullptr)
        return mEntry->mTranslation.c_str();
    return String::c_str();
}

const char* LocalString::GetKey() const
{
    if (mMode == LOCALSTRING_ENTRY && mEntry != nullptr)
        return mEntry->mKey.c_str();
    if (mMode == LOCALSTRING_NOTKEY)
        return String::c_str();
    return "";
}

void LocalString::Clear()
{
    // The base text needs no clearing here, because SetKey emptied it before it took the entry.
    if (mMode == LOCALSTRING_ENTRY)
        mEntry = nullptr;
    else
        String::Clear();
    mMode = LOCALSTRING_OWN;
}

void LocalString::SetKey(const char* text)
{
    SetKey(text, gDictionary);
}

void LocalString::SetKey(const char* text, const Dictionary& dictionary)
{
    if (text == nullptr)
    {
        Clear();
        return;
    }
    // Find is case-sensitive, so without this test a string holding the entry "Race" would lose it
    // when set to "RACE".
    if (mMode == LOCALSTRING_ENTRY && mEntry != nullptr && platform::EqualsNoCase(mEntry->mKey, text))
        return;
    Clear();
    if (const DictionaryEntry* entry = dictionary.Find(text))
    {
        mEntry = entry;
        mMode = LOCALSTRING_ENTRY;
        return;
    }
    Assign(text);
    mMode = LOCALSTRING_NOTKEY;
}

void LocalString::SetText(const char* pStr)
{
    DIALOG_ASSERT(pStr);
    Clear();
    if (pStr != nullptr)
        Assign(pStr);
}

LocalString& LocalString::operator=(const char* text)
{
    SetText(text);
    return *this;
}

} // namespace qorv
