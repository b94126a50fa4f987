// Named contact callbacks. An actor names what a touching instance is ("VEHICLE"); a response
// names what a touched instance does when an actor touches it ("TIMING"). Both live in
// engine-wide registries, in creation order, until the engine's release; a scene binds them
// to its instances through links, one per distinct actor and response pair.
#pragma once

#include "engine/graphics/zelkCollisionPoint.h"

#include <cstdint>

// Receives the contact record with its user value set to the callee's.
using zelkContactCallback = void (*)(zelkCollisionContact* report);

constexpr int32_t ZELK_ACTOR_NAME_SIZE = 32;
constexpr int32_t ZELK_RESPONSE_NAME_SIZE = 20;

struct zelkActor
{
    char name[ZELK_ACTOR_NAME_SIZE] = {};
    zelkContactCallback callback = nullptr;
    uintptr_t userValue = 0;
};

struct zelkResponse
{
    char name[ZELK_RESPONSE_NAME_SIZE] = {};
    zelkContactCallback callback = nullptr;
    uintptr_t userValue = 0;
};

struct zelkResponseLink
{
    zelkActor* actor = nullptr;
    zelkResponse* response = nullptr;
};

// Register a name (cut to the field); -1 with "Actor %s already exsits" or "Response %s
// already exsits" when the name is taken, else 0.
int32_t ZelkCreateActor(const char* name, zelkContactCallback callback, uintptr_t userValue);
int32_t ZelkCreateResponse(const char* name, zelkContactCallback callback, uintptr_t userValue);
// Exact, case-sensitive; null when absent.
zelkActor* ZelkFindActor(const char* name);
zelkResponse* ZelkFindResponse(const char* name);
// The touched instance's responses for the toucher's actor, in link order, then the
// toucher's actor; each callback gets the report with its own user value.
void ZelkDispatchContact(zelkCollisionContact* report);
