/*
 * Maps a session number to a pair of English texts, picks one of them and translates it unless
 * told not to. An untranslated result is a string literal and stays valid, unlike a translated
 * one. Numbers without a pair, such as -1 or GSESS_MAXIMUM, take the fallback path.
 */
#include "app/core/SessionName.h"

#include "app/core/Dictionary.h"
#include "app/core/GameTypes.h"
#include "framework/DialogAssert.h"

namespace qorv
{

namespace
{

struct SessionTexts
{
    const char* display;
    const char* key;
};

bool TextsOf(int32_t type, bool untranslated, SessionTexts& texts)
{
    switch (type)
    {
    case GSESS_LOADING:
        texts = {"Loading", "Loading"};
        return true;
    case GSESS_TESTDAY:
        texts = {"Open Practice", "TestDay"};
        return true;
    case GSESS_PRACTICE1:
        texts = {"Practice 1", "Practice1"};
        return true;
    case GSESS_PRACTICE2:
        texts = {"Practice 2", "Practice2"};
        return true;
    case GSESS_QUALIFY:
        texts = {"Qualify", "Qualify"};
        return true;
    case GSESS_QUALIFY2:
        texts = {"Qualify 2", "Qualify2"};
        return true;
    case GSESS_WARMUP:
        texts = {"Warmup", "Warmup"};
        return true;
    case GSESS_RACE1:
        texts = {"Race 1", "Race1"};
        return true;
    case GSESS_REPAIR:
        texts = {"Repair", "Repair"};
        return true;
    case GSESS_RACE2:
        texts = {"Race 2", "Race2"};
        return true;
    case GSESS_OVERALLRESULT:
        // The one session whose English depends on the translation choice: the untranslated key is
        // "EventResults", while the translated path looks up "OverallResult".
        texts = untranslated ? SessionTexts{"Event Results", "EventResults"}
                             : SessionTexts{"Overall Result", "OverallResult"};
        return true;
    default:
        return false;
    }
}

} // namespace

const char* GetSessionName(int32_t type, bool displayForm, bool untranslated)
{
    SessionTexts texts{};
    if (!TextsOf(type, untranslated, texts))
    {
        // A negated string literal is false, so this assertion fails whenever it is reached. The
        // fallback name is then returned without translation, whatever the caller asked for.
        DIALOG_ASSERT(!"Unmapped game session");
        return "Unknown";
    }
    const char* text = displayForm ? texts.display : texts.key;
    return untranslated ? text : gDictionary.Translate(text);
}

} // namespace qorv
