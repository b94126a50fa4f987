#include "framework/GameGlobal.h"

#include <algorithm>
#include <utility>

namespace qorv
{
namespace
{

struct Entry
{
    const char* name;
    int32_t rank;
    void* object;
    void (*rebuild)(void*, const void*);
    std::vector<unsigned char> start;
    // A state outside any one object is put back by this instead.
    void (*reset)();
};

// Filled while the program's globals are built, before main: a function's own list, so that
// it exists before the first global registers, whatever the order of the files.
std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

// The entries in rebuild order: by rank, then in the order they registered.
std::vector<const Entry*> Ordered()
{
    std::vector<const Entry*> ordered;
    for (const Entry& entry : Entries())
        ordered.push_back(&entry);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Entry* a, const Entry* b) { return a->rank < b->rank; });
    return ordered;
}

} // namespace

GameGlobal::GameGlobal(const char* name, void (*rebuild)(), int32_t rank)
{
    Entries().push_back({name, rank, nullptr, nullptr, {}, rebuild});
}

void GameGlobal::Add(const char* name, int32_t rank, void* object, void (*rebuild)(void*, const void*),
                     std::vector<unsigned char> start)
{
    Entries().push_back({name, rank, object, rebuild, std::move(start), nullptr});
}

void RebuildGameGlobals()
{
    for (const Entry* entry : Ordered())
    {
        if (entry->reset != nullptr)
            entry->reset();
        else
            entry->rebuild(entry->object, entry->start.data());
    }
}

std::vector<const char*> GameGlobalNames()
{
    std::vector<const char*> names;
    for (const Entry* entry : Ordered())
        names.push_back(entry->name);
    return names;
}

} // namespace qorv
