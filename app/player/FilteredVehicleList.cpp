/*
 * Selects vehicles by the words in their classes and keeps them as indices into the vehicle list.
 * SetFilter sorts the words of the text into three clauses and then runs the clause steps over
 * mEntries: adding first, then keeping if there were OR terms, then removing, each working on what
 * the step before it left. Entries are indices and not records, so GetVehicle checks them against
 * the current number of vehicles before use.
 */
#include "app/player/FilteredVehicleList.h"

#include "app/player/VehMan.h"
#include "engine/util/StringUtil.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"

#include <cstring>
#include <string>
#include <vector>

namespace qorv
{

FilteredVehicleList gFilteredVehList;
GAME_GLOBAL(gFilteredVehList);

namespace
{

enum Clause
{
    CLAUSE_AND,
    CLAUSE_OR,
    CLAUSE_NOT,
    CLAUSE_MAXIMUM,
};

// An index outside the vehicle list has empty classes, so a term does not match it.
const char* ClassesOf(int32_t index)
{
    return index >= 0 && index < gVehMan.NumVehicles() ? gVehMan.GetVehicle(index)->mClasses : "";
}

bool MatchesAny(int32_t index, const char* const* terms, int32_t count)
{
    for (int32_t t = 0; t < count; ++t)
    {
        if (StrIStr(ClassesOf(index), terms[t]) != nullptr)
            return true;
    }
    return false;
}

// True for no terms at all, which is why AddMatchingAll turns an empty clause away first.
bool MatchesAll(int32_t index, const char* const* terms, int32_t count)
{
    for (int32_t t = 0; t < count; ++t)
    {
        if (StrIStr(ClassesOf(index), terms[t]) == nullptr)
            return false;
    }
    return true;
}

// Keeps an empty clause from acting. Without this check KeepMatchingAny with no terms would remove
// every entry, since none of them could match.
bool NoTerms(const char* const* terms, int32_t count)
{
    return terms == nullptr || count <= 0 || terms[0] == nullptr;
}

} // namespace

void FilteredVehicleList::Clear()
{
    mFilterText.Clear();
    mEntries.Clear();
    mPosition = 0;
}

int32_t FilteredVehicleList::SetFilter(const char* text)
{
    Clear();
    if (text == nullptr || text[0] == '\0')
    {
        for (int32_t i = 0; i < gVehMan.NumVehicles(); ++i)
            mEntries.Append(new int32_t(i), true);
    }
    else
    {
        mFilterText.Assign(text);
        std::vector<std::string> terms[CLAUSE_MAXIMUM];
        int32_t clause = CLAUSE_AND;
        const std::string copy = text;
        size_t start = copy.find_first_not_of(" ,\t\n");
        while (start != std::string::npos)
        {
            const size_t end = copy.find_first_of(" ,\t\n", start);
            const std::string token = copy.substr(start, end == std::string::npos ? end : end - start);
            // A keyword counts only as a token of its own. "OR: GT3, GT4 NOT: Old" gives two OR
            // terms and one NOT term, while "OR:GT3" without the space is a term like any other.
            if (platform::EqualsNoCase(token, "AND:"))
                clause = CLAUSE_AND;
            else if (platform::EqualsNoCase(token, "OR:"))
                clause = CLAUSE_OR;
            else if (platform::EqualsNoCase(token, "NOT:"))
                clause = CLAUSE_NOT;
            else if (static_cast<int32_t>(terms[clause].size()) < kMaxTerms)
                terms[clause].push_back(token);
            start = end == std::string::npos ? end : copy.find_first_not_of(" ,\t\n", end);
        }

        // Taken only once all terms are in: a vector that grows moves its strings, and c_str
        // pointers taken earlier could dangle.
        std::vector<const char*> pointers[CLAUSE_MAXIMUM];
        for (int32_t c = 0; c < CLAUSE_MAXIMUM; ++c)
        {
            for (const std::string& term : terms[c])
                pointers[c].push_back(term.c_str());
        }
        const auto count = [&](int32_t c) { return static_cast<int32_t>(pointers[c].size()); };
        if (count(CLAUSE_OR) > 0)
        {
            AddMatchingAny(pointers[CLAUSE_OR].data(), count(CLAUSE_OR));
            KeepMatchingAny(pointers[CLAUSE_AND].data(), count(CLAUSE_AND));
        }
        else
        {
            // Without OR terms the AND terms must all match. If there are none of those either,
            // nothing is added, so a text of NOT terms alone selects no vehicle.
            AddMatchingAll(pointers[CLAUSE_AND].data(), count(CLAUSE_AND));
        }
        RemoveMatchingAny(pointers[CLAUSE_NOT].data(), count(CLAUSE_NOT));
    }
    mEntries.GetAt(0);
    mPosition = 0;
    return mEntries.Count();
}

int32_t FilteredVehicleList::AddMatchingAny(const char* const* terms, int32_t count)
{
    if (NoTerms(terms, count))
        return 0;
    int32_t added = 0;
    for (int32_t i = 0; i < gVehMan.NumVehicles(); ++i)
    {
        // Contains keeps an index from being listed twice when adding steps follow one another.
        if (!Contains(i) && MatchesAny(i, terms, count))
        {
            mEntries.Append(new int32_t(i), true);
            ++added;
        }
    }
    return added;
}

int32_t FilteredVehicleList::AddMatchingAll(const char* const* terms, int32_t count)
{
    if (NoTerms(terms, count))
        return 0;
    int32_t added = 0;
    for (int32_t i = 0; i < gVehMan.NumVehicles(); ++i)
    {
        if (!Contains(i) && MatchesAll(i, terms, count))
        {
            mEntries.Append(new int32_t(i), true);
            ++added;
        }
    }
    return added;
}

int32_t FilteredVehicleList::KeepMatchingAny(const char* const* terms, int32_t count)
{
    return RemoveWhere(terms, count, true);
}

int32_t FilteredVehicleList::RemoveMatchingAny(const char* const* terms, int32_t count)
{
    return RemoveWhere(terms, count, false);
}

int32_t FilteredVehicleList::RemoveWhere(const char* const* terms, int32_t count, bool keepMatching)
{
    if (NoTerms(terms, count))
        return mEntries.Count();
    // Gathered first and removed afterwards, since removing during the walk would shift the
    // positions still to be visited.
    std::vector<int32_t*> doomed;
    for (int32_t p = 0; p < mEntries.Count(); ++p)
    {
        int32_t* entry = mEntries.PeekAt(p);
        // With keepMatching true the entries without a match go, with false those with one.
        if (MatchesAny(*entry, terms, count) != keepMatching)
            doomed.push_back(entry);
    }
    for (int32_t* entry : doomed)
        mEntries.Remove(entry, true);
    return mEntries.Count();
}

void FilteredVehicleList::SelectByFile(const char* file)
{
    // Set first, so that a null or unlisted file leaves the first entry current.
    mPosition = 0;
    if (file == nullptr)
        return;
    for (int32_t p = 0; p < mEntries.Count(); ++p)
    {
        const int32_t index = *mEntries.PeekAt(p);
        if (index >= 0 && index < gVehMan.NumVehicles() &&
            platform::EqualsNoCase(gVehMan.GetVehicle(index)->mFilePath.c_str(), file))
        {
            mPosition = p;
            return;
        }
    }
}

VehData* FilteredVehicleList::GetVehicle(int32_t position)
{
    const int32_t* entry = mEntries.GetAt(position);
    if (entry == nullptr)
        return nullptr;
    mPosition = position;
    // The position has moved even if the stored index does not fit the vehicle list and null is
    // returned.
    return *entry >= 0 && *entry < gVehMan.NumVehicles() ? gVehMan.GetVehicle(*entry) : nullptr;
}

int32_t FilteredVehicleList::GetIndexAt(int32_t position)
{
    const int32_t* entry = mEntries.GetAt(position);
    // 0 is also a real vehicle index, so this answer does not tell a caller that position was
    // outside.
    if (entry == nullptr)
        return 0;
    mPosition = position;
    return *entry;
}

void FilteredVehicleList::SetPosition(int32_t position)
{
    if (position >= 0 && position < mEntries.Count())
        mPosition = position;
}

int32_t FilteredVehicleList::GetCurrentIndex()
{
    const int32_t* entry = mEntries.GetAt(mPosition);
    // The fallback does not change mPosition.
    if (entry == nullptr)
        entry = mEntries.GetAt(0);
    return entry != nullptr ? *entry : 0;
}

bool FilteredVehicleList::Contains(int32_t vehicleIndex) const
{
    for (int32_t p = 0; p < mEntries.Count(); ++p)
    {
        if (*mEntries.PeekAt(p) == vehicleIndex)
            return true;
    }
    return false;
}

} // namespace qorv
