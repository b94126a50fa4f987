/*
 * Keeps the named actor and response callbacks in one registry object and runs them when a contact
 * is reported. Creating and finding share templates over the two entry types and reach the lists
 * through ActorRegistry, which needs the engine object to exist. Dispatch does not search by name:
 * it follows the pointers held by the instances and their links.
 */
#include "engine/graphics/zelkActor.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkRegistry.h"
#include "engine/util/PtrList.h"
#include "engine/util/StringUtil.h"
#include "framework/GameGlobal.h"

#include <cstring>

namespace
{

// Both registries own their entries; they are emptied at the engine's release only, as the
// steward and every scene hold their entries across scenes.
class zelkActorRegistry : public zelkRegistry
{
public:
    // Instances and links hold plain pointers to these entries, so none of them may be dispatched
    // afterwards.
    void ReleaseAll() override
    {
        mActors.Clear();
        mResponses.Clear();
    }
    PtrList<zelkActor> mActors;
    PtrList<zelkResponse> mResponses;
};

zelkActorRegistry gZelkActorRegistry;
GAME_GLOBAL(gZelkActorRegistry);

// Puts the registry into its engine slot on first use, and again whenever the slot holds something
// else.
zelkActorRegistry& ActorRegistry()
{
    if (gZELK->mRegistries[ZELK_REGISTRY_ACTORS] != &gZelkActorRegistry)
        ZelkSetRegistry(ZELK_REGISTRY_ACTORS, &gZelkActorRegistry);
    return gZelkActorRegistry;
}

template <size_t N> void CopyContactName(char (&field)[N], const char* name)
{
    SafeStrCopy(field, name != nullptr ? name : "", N - 1);
}

// The probe's name is cut exactly as a stored one is, so an overlong name still finds its entry;
// names that differ only beyond the cut count as the same.
template <typename Entry> Entry* FindContactEntry(const PtrList<Entry>& list, const char* name)
{
    Entry probe;
    CopyContactName(probe.name, name);
    return list.Find([&probe](const Entry& entry) { return std::strcmp(entry.name, probe.name) == 0; });
}

template <typename Entry>
int32_t CreateContactEntry(PtrList<Entry>& list, const char* kind, const char* name,
                           zelkContactCallback callback, uintptr_t userValue)
{
    auto* entry = new Entry();
    CopyContactName(entry->name, name);
    // Checked before the entry joins the list, or it would find itself. On a clash the earlier
    // entry keeps its callback and user value.
    if (FindContactEntry(list, entry->name) != nullptr)
    {
        ZelkSetLastError(nullptr, -1, "%s %s already exsits", kind, entry->name);
        delete entry;
        return -1;
    }
    entry->callback = callback;
    entry->userValue = userValue;
    list.Append(entry, true);
    return 0;
}

} // namespace

int32_t ZelkCreateActor(const char* name, zelkContactCallback callback, uintptr_t userValue)
{
    return CreateContactEntry(ActorRegistry().mActors, "Actor", name, callback, userValue);
}

int32_t ZelkCreateResponse(const char* name, zelkContactCallback callback, uintptr_t userValue)
{
    return CreateContactEntry(ActorRegistry().mResponses, "Response", name, callback, userValue);
}

zelkActor* ZelkFindActor(const char* name)
{
    return FindContactEntry(ActorRegistry().mActors, name);
}

zelkResponse* ZelkFindResponse(const char* name)
{
    return FindContactEntry(ActorRegistry().mResponses, name);
}

void ZelkDispatchContact(zelkCollisionContact* report)
{
    if (report == nullptr || report->instance == nullptr)
        return;
    // Read before any response runs, so a callback that changes the instance's actor does not
    // alter this dispatch. Without an actor the responses are skipped too.
    const zelkActor* actor = report->instance->GetActor();
    if (actor == nullptr)
        return;
    if (report->other != nullptr)
    {
        const std::vector<zelkResponseLink*>& links = report->other->GetResponseLinks();
        for (size_t i = 0; i < links.size(); ++i)
        {
            const zelkResponseLink* link = links[i];
            // Comparing pointers is enough, as the registry holds one entry per name.
            if (link->actor != actor || link->response->callback == nullptr)
                continue;
            // One report serves every callback, so the user value is set anew before each call.
            report->userValue = link->response->userValue;
            link->response->callback(report);
        }
    }
    if (actor->callback != nullptr)
    {
        report->userValue = actor->userValue;
        actor->callback(report);
    }
}
