// One list of the game's globals. Each global registers itself where it is defined, with
// GAME_GLOBAL(name) on the line after its definition, so that the whole game can be put back
// as the program starts it: RebuildGameGlobals destroys every registered global and builds it
// again in place, in the order of their ranks and, within a rank, of their registration
// (definition order within a file). The app tests do so before each test.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace qorv
{

// A rank puts one global's rebuild before another's where it must (what points into an
// object goes before it); most globals take the default.
enum GlobalRank : int32_t
{
    GLOBAL_RANK_FIRST = 0,
    GLOBAL_RANK_EARLY = 1,
    GLOBAL_RANK_DEFAULT = 2,
};

class GameGlobal
{
public:
    // A global of a trivially copyable type (a number, a flag, a plain record) comes back to
    // the value it holds here, at start-up; any other is destroyed and value-initialised in
    // place, an array element by element, so it keeps its address.
    template <typename T> GameGlobal(T& object, const char* name, int32_t rank = GLOBAL_RANK_DEFAULT);
    // A state outside any one object (a random generator's seed): rebuild puts it back.
    GameGlobal(const char* name, void (*rebuild)(), int32_t rank = GLOBAL_RANK_DEFAULT);

    GameGlobal(const GameGlobal&) = delete;
    GameGlobal& operator=(const GameGlobal&) = delete;

private:
    static void Add(const char* name, int32_t rank, void* object, void (*rebuild)(void*, const void*),
                    std::vector<unsigned char> start);
};

// Destroys and builds again every registered global, as at start-up.
void RebuildGameGlobals();
// The names of the registered globals in the order RebuildGameGlobals takes them.
std::vector<const char*> GameGlobalNames();

template <typename T> GameGlobal::GameGlobal(T& object, const char* name, int32_t rank)
{
    if constexpr (std::is_trivially_copyable_v<T>)
    {
        std::vector<unsigned char> start(sizeof(T));
        std::memcpy(start.data(), &object, sizeof(T));
        Add(
            name, rank, &object,
            [](void* target, const void* bytes) { std::memcpy(target, bytes, sizeof(T)); }, std::move(start));
    }
    else if constexpr (std::is_array_v<T>)
    {
        Add(name, rank, &object,
            [](void* target, const void*)
            {
                T& array = *static_cast<T*>(target);
                std::destroy(std::begin(array), std::end(array));
                std::uninitialized_value_construct(std::begin(array), std::end(array));
            },
            {});
    }
    else
    {
        Add(name, rank, &object,
            [](void* target, const void*)
            {
                std::destroy_at(static_cast<T*>(target));
                std::construct_at(static_cast<T*>(target));
            },
            {});
    }
}

} // namespace qorv

// Registers the global `name`, defined on the line before, in the list of game globals.
#define GAME_GLOBAL(name) static const ::qorv::GameGlobal sGameGlobal_##name(name, #name)
#define GAME_GLOBAL_RANKED(name, rank) static const ::qorv::GameGlobal sGameGlobal_##name(name, #name, rank)
