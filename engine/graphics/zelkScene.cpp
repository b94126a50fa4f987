/*
 * Builds, searches and tears down the contents of a scene: instances, views, lights, particle
 * systems, projectors, shadow casters and reflection mappers. Ownership sits in lists of unique
 * pointers and owning PtrLists, while receivers, material lists, animated meshes and the shadow
 * focus are plain pointers that must be dropped before their object dies. Only root instances
 * stand in the scene's moveable and static lists; a child belongs to its parent.
 * ZelkDestroyInstance ties this together, clearing casters, memberships, children, meshes, lights
 * and records before the owner lets the instance go. Scenes themselves live in a registry that
 * creates them, visits them and releases them with the engine.
 */
#include "engine/graphics/zelkScene.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkTexture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace
{

// One 255th as a float, which lies a hair above the exact fraction, so a byte turned into a
// fraction and multiplied by 255 again survives truncation: 255 becomes 1.0 and then 255.
constexpr float kSceneByteToFraction = 0.003921569f;
constexpr char kDefaultLightName[] = "DefaultDirLight";
// Added to a squared distance, so it equals 1000 units of distance: a moveable light ranks behind
// the fixed lights that are nearer than that.
constexpr float kMoveableLightPenalty = 1000000.0f;

// Scenes constructed and not yet destroyed.
int32_t sLiveScenes = 0;

// Maps a light type to its slot in mLightLists and mActiveLights, counted from the directional
// type. It relies on the types from directional to spot being consecutive; a type outside them
// gives -1, which callers must test before indexing.
int32_t LightListIndex(int32_t type)
{
    return type >= ZELK_LIGHT_DIRECTIONAL && type <= ZELK_LIGHT_SPOT ? type - ZELK_LIGHT_DIRECTIONAL : -1;
}

// The engine's registry of scenes: it owns them and releases them with the engine.
class zelkSceneRegistry : public zelkRegistry
{
public:
    // Ends when PeekAt(0) gives null for the emptied list. The scene's destructor calls Release a
    // second time, so Release has to cope with a scene that is already empty.
    void ReleaseAll() override
    {
        while (zelkScene* scene = mScenes.PeekAt(0))
        {
            scene->Release();
            mScenes.Remove(scene, true);
        }
    }
    PtrList<zelkScene> mScenes;
};

// One registry for the whole process, made on first use. The slot in gZELK is compared at each
// call and filled again when it does not hold this registry, so gZELK must exist before a scene is
// created, destroyed or visited.
zelkSceneRegistry& SceneRegistry()
{
    static zelkSceneRegistry sRegistry;
    if (gZELK->mRegistries[ZELK_REGISTRY_SCENES] != &sRegistry)
        ZelkSetRegistry(ZELK_REGISTRY_SCENES, &sRegistry);
    return sRegistry;
}

// Searched from the back: a list emptied from its end (a scene's release) costs one step an
// element rather than a walk and a shift of the whole list.
template <typename T> std::unique_ptr<T> TakeOutOf(std::vector<std::unique_ptr<T>>& list, const T* element)
{
    for (auto it = list.end(); it != list.begin();)
    {
        --it;
        if (it->get() != element)
            continue;
        // The pointer is moved out before the erase, which would otherwise destroy the element.
        // Dropping the returned pointer is what destroys it, and callers that ignore the result
        // count on that. The order of the remaining elements is kept.
        std::unique_ptr<T> owned = std::move(*it);
        list.erase(it);
        return owned;
    }
    return nullptr;
}

// Depth first: the children of each instance before the instance itself.
zelkInstance* FindInstanceBelow(zelkInstance* instance, const char* name)
{
    // Names are compared with their case, and a child that bears the same name as its parent is
    // the one found.
    for (int32_t c = 0; c < instance->GetChildCount(); ++c)
    {
        if (zelkInstance* found = FindInstanceBelow(instance->GetChild(c), name))
            return found;
    }
    return std::strcmp(instance->GetName(), name) == 0 ? instance : nullptr;
}

// The number a name holds after prefix, when the rest is that number as "%02d" writes it;
// -1 for any other name.
int32_t NumberAfter(const char* name, const char* prefix, size_t prefixLength)
{
    if (std::strncmp(name, prefix, prefixLength) != 0)
        return -1;
    const char* digits = name + prefixLength;
    const size_t length = std::strlen(digits);
    // At least two digits, and a leading zero only when there are exactly two: "07" gives 7 and
    // "100" gives 100, while "7" and "007" are refused. Nine digits at most keep the sum below
    // within an int32_t.
    if (length < 2 || length > 9 || (length > 2 && digits[0] == '0'))
        return -1;
    int32_t number = 0;
    for (const char* d = digits; *d != '\0'; ++d)
    {
        if (*d < '0' || *d > '9')
            return -1;
        number = number * 10 + (*d - '0');
    }
    return number;
}

// FindInstanceBelow's order over every numbered name at once: the first found of each number
// is the one FindInstance would give.
void FindNumberedBelow(zelkInstance* instance, const char* prefix, size_t prefixLength, int32_t count,
                       zelkInstance** found)
{
    for (int32_t c = 0; c < instance->GetChildCount(); ++c)
        FindNumberedBelow(instance->GetChild(c), prefix, prefixLength, count, found);
    // An entry that is already filled stays, which is what makes the first one found win. With a
    // count of 4, the number 02 fills found[2] and 04 is passed over.
    const int32_t number = NumberAfter(instance->GetName(), prefix, prefixLength);
    if (number >= 0 && number < count && found[number] == nullptr)
        found[number] = instance;
}

// Walks in the same order as FindInstanceBelow, children before the view itself, but ignores the
// case of names.
zelkView* FindViewBelow(zelkView* view, const char* name)
{
    for (int32_t c = 0; c < view->GetChildCount(); ++c)
    {
        if (zelkView* found = FindViewBelow(view->GetChild(c), name))
            return found;
    }
    return strcasecmp(view->GetName(), name) == 0 ? view : nullptr;
}

zelkView* FindViewIn(const std::vector<std::unique_ptr<zelkView>>& list, const char* name)
{
    for (const auto& view : list)
    {
        if (zelkView* found = FindViewBelow(view.get(), name))
            return found;
    }
    return nullptr;
}

// Uploads the instance's own meshes and then those of its children. Upload results are not looked
// at, so one refused mesh does not stop the rest.
void UploadTreeMeshes(zelkGraphicsDevice& device, zelkInstance& instance)
{
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
        device.UploadMesh(instance.GetMesh(m));
    for (int32_t c = 0; c < instance.GetChildCount(); ++c)
        UploadTreeMeshes(device, *instance.GetChild(c));
}

// Drops each occurrence of the pointer, keeps the order of the others and does nothing when it is
// absent. The element is only compared, and the whole list is walked.
template <typename T> void RemoveMember(std::vector<T*>& list, const T* element)
{
    list.erase(std::remove(list.begin(), list.end(), element), list.end());
}

} // namespace

// Buckets start near first, so only the far-first classes are switched here. CreateLight cannot
// refuse the directional type, so light is set when it is used below; the light stays until a
// caller creates a directional light.
zelkScene::zelkScene()
{
    ++sLiveScenes;
    for (int32_t renderClass : {1, 3, 4, 6})
        mBuckets[renderClass].SetFarFirst(true);
    zelkLight* light = nullptr;
    CreateLight(&light, kDefaultLightName, ZELK_LIGHT_DIRECTIONAL, 0);
    light->SetColor(2, 255, 255, 255);
    light->SetDirection(0.2f, 0.0f, -0.13f);
    light->SetActive(1);
}

// Release must run before the count drops: the last scene still has to see a count of 1 there to
// clear the material library.
zelkScene::~zelkScene()
{
    Release();
    --sLiveScenes;
}

// Empties the scene, and may run again on an empty one, as it does when ZelkDestroyScene or the
// registry releases a scene before deleting it. Views, lights, mappers and projectors go ahead of
// the instances, so that destroying an instance finds little left to search.
void zelkScene::Release()
{
    mViews.clear();
    mSecondViews.clear();
    for (PtrList<zelkLight>& list : mLightLists)
        list.Clear();
    // Clearing the light lists wholesale leaves the counts as they were, so they are reset by
    // hand.
    for (int32_t& count : mActiveLights)
        count = 0;
    for (auto& list : mParticleLists)
        list.clear();
    // Keyframe data belongs to the code that fills it (a car keeps its arm steering) and the
    // renderer keeps no groups, so neither is the scene's to free. The engine's actor and
    // response registries stay until the engine's release.
    mMappers.clear();
    // Cleared at once rather than member by member. The instances keep their receiver bits for the
    // moment, which does no harm only because they are destroyed just below.
    mStaticReceivers.clear();
    mMoveableReceivers.clear();
    for (auto& list : mProjectors)
        list.clear();
    // Each destroyed root takes itself out of the list, which is what ends the loop; an instance
    // in the list whose mScene were not this scene would keep it running. Going from the back
    // suits TakeOutOf, which searches from there. Caster lists must still be filled here, as the
    // meshes' casters are looked up in them.
    while (!mMoveable.empty())
        ZelkDestroyInstance(mMoveable.back().get());
    while (!mStatic.empty())
        ZelkDestroyInstance(mStatic.back().get());
    // MakeInstance places instances in these blocks, so the blocks are let go only after both
    // instance lists are empty.
    mInstanceBlocks.LetGo();
    // Casters of meshes outside every instance.
    for (auto& list : mCasters)
        list.clear();
    mLooseCasters.clear();
    mAnimatedMeshes.clear();
    mShadowFocus = nullptr;
    mResponseLinks.clear();
    // The library is engine-wide: while another scene lives, its meshes may still draw with
    // any of the materials.
    if (sLiveScenes == 1)
        gMaterialLibrary.Clear(true);
}

// Builds a system and files it by its material: blended ones go to one of the two transparent
// lists, chosen by secondList, and others go to the opaque list, where secondList has no effect.
// Returns -1 with *out null when the build fails.
int32_t zelkScene::CreateParticleSystem(zelkParticleSystem** out, const zelkParticleParams& params,
                                       bool secondList)
{
    if (out != nullptr)
        *out = nullptr;
    auto system = std::make_unique<zelkParticleSystem>();
    // A failed build frees the half-built system with its device buffers.
    if (system->Build(this, params) != 0)
        return -1;
    const zelkMaterial* material = system->mRender.material;
    zelkParticleList list = ZELK_PARTICLES_OPAQUE;
    if (material != nullptr && (material->mFlags & ZELK_MATERIAL_BLENDED) != 0)
        list = secondList ? ZELK_PARTICLES_SECOND_TRANSPARENT : ZELK_PARTICLES_TRANSPARENT;
    // Read before the move below, after which the local pointer is empty.
    if (out != nullptr)
        *out = system.get();
    mParticleLists[list].push_back(std::move(system));
    return 0;
}

// Returns 0 even when no list holds the system.
int32_t zelkScene::DestroyParticleSystem(zelkParticleSystem* system)
{
    for (auto& list : mParticleLists)
    {
        if (TakeOutOf(list, system) != nullptr)
            break;
    }
    return 0;
}

// A list number out of range counts as empty, which also guards GetParticleSystem: its index test
// fails before the array is touched.
int32_t zelkScene::GetParticleSystemCount(zelkParticleList list) const
{
    return list >= 0 && list < ZELK_PARTICLE_LIST_COUNT ? static_cast<int32_t>(mParticleLists[list].size()) : 0;
}

zelkParticleSystem* zelkScene::GetParticleSystem(zelkParticleList list, int32_t index) const
{
    if (index < 0 || index >= GetParticleSystemCount(list))
        return nullptr;
    return mParticleLists[list][static_cast<size_t>(index)].get();
}

int32_t zelkScene::SetInstanceActor(zelkInstance* instance, const char* actorName)
{
    zelkActor* actor = ZelkFindActor(actorName);
    if (actor == nullptr)
    {
        // The null name is replaced because passing null for %s is undefined.
        ZelkSetLastError(this, -1, "Could not find actor %s", actorName != nullptr ? actorName : "");
        return -1;
    }
    if (instance != nullptr)
        instance->Extra().actor = actor;
    return 0;
}

// Looks up both names before touching the instance, so a failure leaves it unchanged. A null
// instance still has its names checked and gives 0. Adding the same pair twice puts the same link
// in the instance's list twice.
int32_t zelkScene::AddInstanceResponse(zelkInstance* instance, const char* actorName,
                                       const char* responseName)
{
    zelkActor* actor = ZelkFindActor(actorName);
    if (actor == nullptr)
    {
        ZelkSetLastError(this, -1, "Could not find actor %s", actorName != nullptr ? actorName : "");
        return -1;
    }
    zelkResponse* response = ZelkFindResponse(responseName);
    if (response == nullptr)
    {
        ZelkSetLastError(this, -1, "Could not find response %s", responseName != nullptr ? responseName : "");
        return -1;
    }
    if (instance != nullptr)
        instance->Extra().responseLinks.push_back(GetResponseLink(actor, response));
    return 0;
}

// Gives one shared link for each pair of actor and response, made on first request. Instances keep
// raw pointers to links; these stay valid as the vector grows because it holds pointers to
// separate objects, and last until Release clears mResponseLinks.
zelkResponseLink* zelkScene::GetResponseLink(zelkActor* actor, zelkResponse* response)
{
    for (const auto& link : mResponseLinks)
    {
        if (link->actor == actor && link->response == response)
            return link.get();
    }
    mResponseLinks.push_back(std::make_unique<zelkResponseLink>(zelkResponseLink{actor, response}));
    return mResponseLinks.back().get();
}

int32_t zelkScene::CreateInstance(zelkInstance** out, const char* name, uint32_t creationFlags)
{
    zelkInstance* instance = AddInstance(MakeInstance(name, creationFlags));
    if (out != nullptr)
        *out = instance;
    return 0;
}

int32_t zelkScene::CreateInstanceFromMesh(zelkInstance** out, const char* name, const char* meshFile,
                                          uint32_t creationFlags)
{
    std::unique_ptr<zelkInstance> instance = MakeInstance(name, creationFlags);
    // Binding the mesh's materials may join the scene's lists: the instance is the scene's
    // from the start, and a failed one leaves them as it is destroyed.
    instance->mScene = this;
    // A null file name counts as a failed load, and its error is set separately since LoadMesh
    // never runs.
    const int32_t loaded = meshFile != nullptr ? instance->LoadMesh(meshFile) : -1;
    if (meshFile == nullptr)
        ZelkSetLastError(this, -1, "Error loading mesh file %s to memory", "");
    if (loaded != 0)
    {
        // ZelkDestroyInstance undoes casters, memberships and lights but finds no list entry to
        // delete, as AddInstance has not run. The object is still owned here, so the reset frees
        // it.
        ZelkDestroyInstance(instance.get());
        instance.reset();
    }
    // After a failed load this passes an empty pointer, and both *out and the return code depend
    // on AddInstance giving null for it.
    zelkInstance* added = AddInstance(std::move(instance));
    if (out != nullptr)
        *out = added;
    return added != nullptr ? 0 : -1;
}

std::unique_ptr<zelkInstance> zelkScene::MakeInstance(const char* name, uint32_t creationFlags)
{
    return zelkInstance::MakeIn(mInstanceBlocks, name != nullptr ? name : "", creationFlags);
}

// Passes ownership of a root instance to the caller and clears its list bits so that they match
// the lists again. Gives null for a child or an instance of another scene. It does not undo
// receivers, material lists or casters; LeaveMemberships and DestroyCaster do that.
std::unique_ptr<zelkInstance> zelkScene::ReleaseInstance(zelkInstance* instance)
{
    std::unique_ptr<zelkInstance> owned = TakeOutOf(mMoveable, instance);
    if (owned == nullptr)
        owned = TakeOutOf(mStatic, instance);
    if (owned != nullptr)
        owned->mFlags &= ~uint32_t{ZELK_INSTANCE_IN_MOVEABLE_LIST | ZELK_INSTANCE_IN_STATIC_LIST};
    return owned;
}

// With a parent, searches only below it and never gives the parent itself. Without one, the
// moveable trees come before the static ones, so a moveable instance hides a static one of the
// same name.
zelkInstance* zelkScene::FindInstance(const char* name, zelkInstance* parent) const
{
    if (name == nullptr)
        return nullptr;
    if (parent != nullptr)
    {
        for (int32_t c = 0; c < parent->GetChildCount(); ++c)
        {
            if (zelkInstance* found = FindInstanceBelow(parent->GetChild(c), name))
                return found;
        }
        return nullptr;
    }
    for (const auto* list : {&mMoveable, &mStatic})
    {
        for (const auto& instance : *list)
        {
            if (zelkInstance* found = FindInstanceBelow(instance.get(), name))
                return found;
        }
    }
    return nullptr;
}

// One walk over the scene in place of a FindInstance call for each number. The caller provides
// count entries in found; those without a matching instance stay null.
void zelkScene::FindNumberedInstances(const char* prefix, int32_t count, zelkInstance** found) const
{
    for (int32_t i = 0; i < count; ++i)
        found[i] = nullptr;
    if (prefix == nullptr)
        return;
    const size_t prefixLength = std::strlen(prefix);
    for (const auto* list : {&mMoveable, &mStatic})
    {
        for (const auto& instance : *list)
            FindNumberedBelow(instance.get(), prefix, prefixLength, count, found);
    }
}

// Counts root instances only, matching the indices that GetInstance takes.
int32_t zelkScene::GetInstanceCount() const
{
    return static_cast<int32_t>(mMoveable.size() + mStatic.size());
}

const zelkInstance* zelkScene::GetInstance(int32_t index) const
{
    if (index < 0)
        return nullptr;
    // Moveable instances take the first indices and static ones follow: with 3 moveable, index 4
    // is the static instance at 1. Adding a moveable instance therefore shifts the static ones.
    const size_t i = static_cast<size_t>(index);
    if (i < mMoveable.size())
        return mMoveable[i].get();
    if (i - mMoveable.size() < mStatic.size())
        return mStatic[i - mMoveable.size()].get();
    return nullptr;
}

zelkInstance* zelkScene::GetInstance(int32_t index)
{
    return const_cast<zelkInstance*>(static_cast<const zelkScene*>(this)->GetInstance(index));
}

namespace
{
// Indexed by the list number, so the order C, B, A has to follow the order of
// zelkMaterialClassList.
constexpr uint32_t kMaterialListBits[ZELK_MATERIAL_LIST_COUNT] = {
    ZELK_INSTANCE_IN_MATERIAL_LIST_C, ZELK_INSTANCE_IN_MATERIAL_LIST_B, ZELK_INSTANCE_IN_MATERIAL_LIST_A};
}

// The instance's bit stands for membership and spares a search of the list. Bit and list must
// change together, or an instance is listed twice or can no longer join.
void zelkScene::JoinMaterialList(zelkMaterialClassList list, zelkInstance* instance)
{
    if (instance == nullptr || list < 0 || list >= ZELK_MATERIAL_LIST_COUNT ||
        (instance->mFlags & kMaterialListBits[list]) != 0)
        return;
    mMaterialLists[list].push_back(instance);
    instance->mFlags |= kMaterialListBits[list];
}

void zelkScene::JoinShadowReceivers(zelkInstance* instance, bool moveable)
{
    if (instance == nullptr)
        return;
    // The two receiver lists have separate bits, so an instance may be in both.
    const uint32_t bit =
        moveable ? ZELK_INSTANCE_MOVEABLE_SHADOW_RECEIVER : ZELK_INSTANCE_STATIC_SHADOW_RECEIVER;
    if ((instance->mFlags & bit) != 0)
        return;
    (moveable ? mMoveableReceivers : mStaticReceivers).push_back(instance);
    instance->mFlags |= bit;
}

void zelkScene::JoinAnimatedMeshes(zelkMesh* mesh)
{
    // Meshes have no membership bit here, so the list itself is searched to keep out duplicates.
    if (mesh != nullptr &&
        std::find(mAnimatedMeshes.begin(), mAnimatedMeshes.end(), mesh) == mAnimatedMeshes.end())
        mAnimatedMeshes.push_back(mesh);
}

void zelkScene::LeaveAnimatedMeshes(const zelkMesh* mesh)
{
    std::erase(mAnimatedMeshes, mesh);
}

// Drops the scene's plain pointers to the instance; it has to run before the instance is freed.
// Receiver lists are searched whatever the bits say, material lists only when their bit is set.
// Its place in the instance lists and the animated meshes is not touched.
void zelkScene::LeaveMemberships(zelkInstance* instance)
{
    RemoveMember(mStaticReceivers, instance);
    RemoveMember(mMoveableReceivers, instance);
    instance->mFlags &=
        ~uint32_t{ZELK_INSTANCE_STATIC_SHADOW_RECEIVER | ZELK_INSTANCE_MOVEABLE_SHADOW_RECEIVER};
    for (int32_t list = 0; list < ZELK_MATERIAL_LIST_COUNT; ++list)
    {
        if ((instance->mFlags & kMaterialListBits[list]) == 0)
            continue;
        RemoveMember(mMaterialLists[list], instance);
        instance->mFlags &= ~kMaterialListBits[list];
    }
    if (mShadowFocus == instance)
        mShadowFocus = nullptr;
}

std::vector<std::unique_ptr<zelkView>>& zelkScene::ViewList(uint32_t flags)
{
    return (flags & ZELK_VIEW_SECOND_LIST) != 0 ? mSecondViews : mViews;
}

int32_t zelkScene::CreateView(zelkView** out, const char* name, uint32_t creationFlags)
{
    auto view = std::make_unique<zelkView>();
    view->Reset(name, this);
    // The flag stays on the view as a record of the list that owns it.
    if ((creationFlags & ZELK_VIEW_SECOND_LIST) != 0)
        view->mFlags |= ZELK_VIEW_SECOND_LIST;
    auto& list = ViewList(creationFlags);
    zelkView* created = view.get();
    // Views at the front are inserted before those already there, so of two created this way the
    // later one comes first.
    if ((creationFlags & ZELK_VIEW_AT_FRONT) != 0)
        list.insert(list.begin(), std::move(view));
    else
        list.push_back(std::move(view));
    if (out != nullptr)
        *out = created;
    return 0;
}

void zelkScene::DestroyView(zelkView* view)
{
    // Compared, never read: the scene's release may have freed the view already.
    if (TakeOutOf(mViews, view) == nullptr)
        TakeOutOf(mSecondViews, view);
}

// Like FindInstance, a given parent is not itself a candidate. Without one, the first view list is
// searched completely before the second.
zelkView* zelkScene::FindView(const char* name, zelkView* parent) const
{
    if (name == nullptr)
        return nullptr;
    if (parent != nullptr)
    {
        for (int32_t c = 0; c < parent->GetChildCount(); ++c)
        {
            if (zelkView* found = FindViewBelow(parent->GetChild(c), name))
                return found;
        }
        return nullptr;
    }
    if (zelkView* found = FindViewIn(mViews, name))
        return found;
    return FindViewIn(mSecondViews, name);
}

// Hands the view to the caller. Only the first list is searched, so a view of the second list
// gives null and stays where it is.
std::unique_ptr<zelkView> zelkScene::ReleaseView(zelkView* view)
{
    return TakeOutOf(mViews, view);
}

int32_t zelkScene::GetViewCount(int32_t list) const
{
    // List 0 is the first list and any other number means the second, here and in GetView.
    return static_cast<int32_t>((list == 0 ? mViews : mSecondViews).size());
}

zelkView* zelkScene::GetView(int32_t list, int32_t index) const
{
    const auto& views = list == 0 ? mViews : mSecondViews;
    return index >= 0 && index < static_cast<int32_t>(views.size()) ? views[static_cast<size_t>(index)].get()
                                                                    : nullptr;
}

int32_t zelkScene::CreateLight(zelkLight** out, const char* name, int32_t type, uint32_t creationFlags)
{
    if (out != nullptr)
        *out = nullptr;
    // A light of a type the scene keeps no list for would belong to nobody: it is refused.
    const int32_t index = LightListIndex(type);
    if (index < 0)
        return -1;
    // Owned by nobody until the Append below, and there is no return between the two.
    auto* light = new zelkLight();
    light->SetNameAndType(name, type);
    light->SetScene(this);
    if (type == ZELK_LIGHT_DIRECTIONAL)
    {
        // The scene's default light gives way to the first directional light of its own; it
        // still counts as active, as the default light never is switched off.
        zelkLight* first = mLightLists[index].PeekAt(0);
        // Only the first entry is tested, which is where the constructor puts the default light.
        // The test goes by name, so a caller's own light of that name in first place is replaced
        // as well.
        if (first != nullptr && std::strncmp(first->GetName(), kDefaultLightName, ZELK_LIGHT_NAME_SIZE) == 0)
            mLightLists[index].Remove(first, true);
    }
    mLightLists[index].Append(light, true);
    if ((creationFlags & ZELK_LIGHT_ACTIVE) != 0)
        light->SetActive(1);
    if ((creationFlags & ZELK_LIGHT_SHADOW) != 0)
        light->SetShadow(1);
    if (out != nullptr)
        *out = light;
    return 0;
}

PtrList<zelkLight>* zelkScene::GetLights(int32_t type)
{
    const int32_t index = LightListIndex(type);
    return index >= 0 ? &mLightLists[index] : nullptr;
}

int32_t zelkScene::GetActiveLightCount(int32_t type) const
{
    const int32_t index = LightListIndex(type);
    return index >= 0 ? mActiveLights[index] : 0;
}

// Keeps the active count of a type up to date by adding change. Omni and spot lights also raise a
// scene flag, whatever the sign of change; other types have none.
void zelkScene::CountActiveLight(int32_t type, int32_t change)
{
    const int32_t index = LightListIndex(type);
    if (index < 0)
        return;
    mActiveLights[index] += change;
    if (type == ZELK_LIGHT_OMNI)
        mFlags |= ZELK_SCENE_OMNI_CHANGED;
    else if (type == ZELK_LIGHT_SPOT)
        mFlags |= ZELK_SCENE_SPOT_CHANGED;
}

// Gathers the active lights that reach the instance and gives it the best few. With a mesh, that
// mesh's bounding sphere is used in place of the instance's. Finding no light still calls
// SetLights with a count of 0, so an earlier choice does not linger.
void zelkScene::SelectLights(int32_t, zelkInstance* instance, const zelkMesh* mesh,
                             PtrList<zelkLight>& lights)
{
    if (instance == nullptr)
        return;
    struct Candidate
    {
        float key;
        zelkLight* light;
    };
    std::vector<Candidate> candidates;
    Vector3 centre = instance->GetWorldCentre();
    float radius = instance->GetBoundRadius();
    if (mesh != nullptr)
    {
        zelkMath::TransformPoint(mesh->GetBoundCentre(), centre, instance->GetWorld().matrix);
        radius = mesh->GetBoundRadius();
    }
    // Find serves as a plain walk: the predicate returns false each time so that it never stops
    // early.
    lights.Find(
        [&](zelkLight& light)
        {
            if ((light.GetFlags() & ZELK_LIGHT_ACTIVE) == 0)
                return false;
            const float d2 = zelkMath::DistanceSquared(light.GetWorldPositionVector(), centre);
            // The light's sphere must touch the bounding sphere. With a range of 10 and a radius
            // of 2 the reach is 12, so squared distances up to 144 pass. At 5 units a fixed light
            // gets the key 25 and a moveable one 1000025.
            const float reach = light.GetRange() + radius;
            if (d2 <= reach * reach)
                candidates.push_back(
                    {d2 + ((light.GetFlags() & ZELK_LIGHT_MOVEABLE) != 0 ? kMoveableLightPenalty : 0.0f),
                     &light});
            return false;
        });
    // Both limits apply: the scene's setting, and the size of the chosen array below.
    const int32_t limit = std::min(mLightLimit, ZELK_INSTANCE_MAX_LIGHTS);
    // Sorted only when some must be left out; otherwise the lights keep their list order. The sort
    // is stable because keys can tie: near one million a float moves in steps of 0.0625, which
    // hides small differences between moveable lights.
    if (static_cast<int32_t>(candidates.size()) > limit)
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    const int32_t taken = std::min(static_cast<int32_t>(candidates.size()), limit);
    zelkLight* chosen[ZELK_INSTANCE_MAX_LIGHTS] = {};
    for (int32_t i = 0; i < taken; ++i)
        chosen[i] = candidates[static_cast<size_t>(i)].light;
    instance->SetLights(chosen, taken);
}

void zelkScene::GetAmbientColor(float* r, float* g, float* b) const
{
    if (r != nullptr)
        *r = mAmbient.x;
    if (g != nullptr)
        *g = mAmbient.y;
    if (b != nullptr)
        *b = mAmbient.z;
}

void zelkScene::SetAmbientColor(int32_t r, int32_t g, int32_t b)
{
    // Takes components from 0 to 255 and does not clamp them.
    mAmbient =
        Vector3{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)} * kSceneByteToFraction;
}

void zelkScene::SetFogColor(int32_t r, int32_t g, int32_t b)
{
    mFogColour =
        Vector3{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)} * kSceneByteToFraction;
    mFlags |= ZELK_SCENE_FOG_CHANGED;
}

void zelkScene::SetFogStart(float start)
{
    mFogStart = start;
    mFlags |= ZELK_SCENE_FOG_CHANGED;
}

void zelkScene::SetFogEnd(float end)
{
    // Held to the start known at this moment, so the start is set first: with a start of 50, an
    // end of 20 becomes 50.
    mFogEnd = end < mFogStart ? mFogStart : end;
    mFlags |= ZELK_SCENE_FOG_CHANGED;
}

void zelkScene::SetFogDensity(float density)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(density >= 0.0f && density <= 1.0f))
        return;
    mFogDensity = density;
    mFlags |= ZELK_SCENE_FOG_CHANGED;
}

void zelkScene::SetFogMode(int32_t mode)
{
    // An unknown mode turns fog off instead of being stored.
    mFogMode = mode == ZELK_FOG_LINEAR || mode == ZELK_FOG_EXPONENTIAL || mode == ZELK_FOG_SQUARED
                   ? mode
                   : ZELK_FOG_NONE;
    mFlags |= ZELK_SCENE_FOG_CHANGED;
}

uint32_t zelkScene::GetFogColorPacked() const
{
    // Truncates and keeps the low eight bits, so a component above 255 wraps rather than
    // saturating. Fog set to 255, 128, 0 packs to 0xFF8000, with red in the high byte.
    const auto byte = [](float fraction) { return static_cast<uint32_t>(fraction * 255.0f) & 0xFF; };
    return byte(mFogColour.x) << 16 | byte(mFogColour.y) << 8 | byte(mFogColour.z);
}

void zelkScene::SetReflectPlane(float a, float b, float c, float d)
{
    // Four zeros mean no reflection plane and clear the flag. The matrix is rebuilt in either
    // case, so it follows mReflectPlane.
    if (a != 0.0f || b != 0.0f || c != 0.0f || d != 0.0f)
    {
        Vector3 normal{a, b, c};
        zelkMath::Normalize(normal);
        mReflectPlane = {normal.x, normal.y, normal.z, d};
        mFlags |= ZELK_SCENE_REFLECT_PLANE;
    }
    else
    {
        mReflectPlane = {0.0f, 0.0f, 0.0f, d};
        mFlags &= ~uint32_t{ZELK_SCENE_REFLECT_PLANE};
    }
    if (gZELK->mMath != nullptr)
        gZELK->mMath->Reflect(nullptr, mReflectPlane, mReflectMatrix.matrix);
}

void zelkScene::RestoreDeviceObjects(int32_t meshes, int32_t textures)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (device == nullptr)
        return;
    if (meshes != 0)
    {
        for (const auto& instance : mStatic)
            UploadTreeMeshes(*device, *instance);
        // Moveable meshes are skipped when the device reports that it kept their geometry.
        if (device->mKeepsMoveableGeometry == 0)
        {
            for (const auto& instance : mMoveable)
                UploadTreeMeshes(*device, *instance);
        }
        // Comes after the uploads, which may still be writing to the static buffers.
        device->UnlockStaticBuffers(1);
    }
    if (textures != 0)
        ZelkUpdateSystemMemoryTextures(*device);
}

void zelkScene::UploadInstanceMeshes(zelkInstance* instance)
{
    if (instance != nullptr && gZELK->mGDev != nullptr)
        UploadTreeMeshes(*gZELK->mGDev, *instance);
}

int32_t zelkScene::CreateProjector(const char* name, const Vector3& position, const Vector3& direction, float size,
                                   float distance, const char* file, int32_t frames, zelkProjector** out,
                                   uint32_t flags)
{
    if (out != nullptr)
        *out = nullptr;
    auto projector = std::make_unique<zelkProjector>();
    projector->SetName(name);
    // A failed projector is still alive when the error text reads its name, and is freed on return
    // without having joined a list.
    if (projector->InitFromFile(this, position, direction, size, distance, file, frames, flags) != 0)
    {
        ZelkSetLastError(this, -1, "Error creating projector %s", projector->GetName());
        return -1;
    }
    auto& list = mProjectors[(flags & ZELK_PROJECTOR_SECOND_LIST) != 0 ? 1 : 0];
    list.push_back(std::move(projector));
    if (out != nullptr)
        *out = list.back().get();
    return 0;
}

zelkProjector* zelkScene::FindProjector(const char* name, const zelkInstance* parent, bool secondList) const
{
    char upper[64] = {};
    // Folds the name to upper case and cuts it at 63 characters, leaving the last byte as the
    // terminator. The comparison below is exact, so only names stored in upper case match. A null
    // name becomes an empty string.
    for (int32_t i = 0; name != nullptr && name[i] != '\0' && i < 63; ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    for (const auto& projector : mProjectors[secondList ? 1 : 0])
    {
        // The parent must match exactly; a null parent finds only projectors without one.
        if (projector->GetParent() == parent && std::strcmp(projector->GetName(), upper) == 0)
            return projector.get();
    }
    return nullptr;
}

int32_t zelkScene::GetProjectorCount(int32_t list) const
{
    return list == 0 || list == 1 ? static_cast<int32_t>(mProjectors[list].size()) : 0;
}

zelkProjector* zelkScene::GetProjector(int32_t list, int32_t index) const
{
    if (index < 0 || index >= GetProjectorCount(list))
        return nullptr;
    return mProjectors[list][static_cast<size_t>(index)].get();
}

int32_t zelkScene::CreateShadowCaster(zelkMesh* mesh, zelkInstance* instance, int32_t width, int32_t height,
                                      uint32_t options)
{
    if (mesh == nullptr)
        return -1;
    // The old caster goes before the new one is built, so a failed Init does not bring it back.
    if (mesh->mShadowCaster != nullptr)
        DestroyCaster(mesh->mShadowCaster);
    auto caster = std::make_unique<zelkShadowCaster>();
    if (caster->Init(this, nullptr, mesh, width, height, options) != 0)
        return -1;
    if (instance != nullptr && instance->GetParent() != nullptr)
    {
        // Outside the lists: drawn through the caster of the parent's meshes, if any.
        zelkShadowCaster* loose = caster.get();
        // The scene owns the caster before AttachChild sees it. Without a caster on the parent it
        // simply stays in this list.
        mLooseCasters.push_back(std::move(caster));
        if (zelkShadowCaster* parentCaster = instance->GetParent()->GetShadowCaster())
            parentCaster->AttachChild(loose);
        return 0;
    }
    const bool moveable = instance != nullptr && instance->IsMoveable();
    AddCaster(std::move(caster), moveable ? ZELK_CASTERS_MOVEABLE : ZELK_CASTERS_STATIC);
    return 0;
}

int32_t zelkScene::GetCasterCount(zelkCasterList list) const
{
    return list >= 0 && list < ZELK_CASTER_LIST_COUNT ? static_cast<int32_t>(mCasters[list].size()) : 0;
}

zelkShadowCaster* zelkScene::GetCaster(zelkCasterList list, int32_t index) const
{
    if (index < 0 || index >= GetCasterCount(list))
        return nullptr;
    return mCasters[list][static_cast<size_t>(index)].get();
}

// Gives up ownership of a caster from the listed ones or, failing those, the loose ones; null when
// neither holds it. Casters held by a parent caster are taken out through that parent, as
// DestroyCaster does.
std::unique_ptr<zelkShadowCaster> zelkScene::ReleaseCaster(zelkShadowCaster* caster)
{
    for (auto& list : mCasters)
    {
        if (auto owned = TakeOutOf(list, caster))
            return owned;
    }
    return TakeOutOf(mLooseCasters, caster);
}

void zelkScene::AddCaster(std::unique_ptr<zelkShadowCaster> caster, zelkCasterList list)
{
    if (caster == nullptr || list < 0 || list >= ZELK_CASTER_LIST_COUNT)
        return;
    mCasters[list].push_back(std::move(caster));
}

void zelkScene::DestroyCaster(zelkShadowCaster* caster)
{
    if (caster == nullptr)
        return;
    if (caster->GetParent() != nullptr)
        caster->GetParent()->ReleaseChild(caster);
    else
        ReleaseCaster(caster);
}

void zelkScene::AddShadowReceiver(zelkInstance* instance, zelkMesh* mesh, bool moveable)
{
    // The scene's flag for this kind of receiver decides first; without it neither mesh nor
    // instance is marked.
    if ((mFlags & (moveable ? ZELK_SCENE_MOVEABLE_RECEIVERS : ZELK_SCENE_STATIC_RECEIVERS)) == 0)
        return;
    if (mesh != nullptr && !mesh->HasFlag(ZELK_MESH_TEXTURE_RECEIVER))
        mesh->SetFlags(mesh->GetFlags() | ZELK_MESH_SHADOW_RECEIVER);
    // Only roots join the list. For a child instance the mesh is still flagged above, but the
    // child itself is not listed.
    if (instance != nullptr && instance->GetParent() == nullptr)
        JoinShadowReceivers(instance, moveable);
}

void zelkScene::AddStaticShadowReceiver(zelkInstance* instance, zelkMesh* mesh)
{
    AddShadowReceiver(instance, mesh, false);
}

void zelkScene::AddMoveableShadowReceiver(zelkInstance* instance, zelkMesh* mesh)
{
    AddShadowReceiver(instance, mesh, true);
}

namespace
{
template <typename Visit> void ForEachCaster(std::vector<std::unique_ptr<zelkShadowCaster>>& list, Visit visit)
{
    for (const auto& caster : list)
        visit(*caster);
}
} // namespace

void zelkScene::SetShadowDirection(const Vector3& direction)
{
    mShadowDirection = direction;
    // Reaches the casters in the lists, not the loose ones.
    for (auto& list : mCasters)
        ForEachCaster(list, [&](zelkShadowCaster& caster) { caster.SetFixedDirection(direction); });
}

void zelkScene::SetShadowsEnabled(int32_t on)
{
    for (auto& list : mCasters)
        ForEachCaster(list, [&](zelkShadowCaster& caster) { caster.SetSuppressed(on != 0); });
}

// The two kinds exclude each other, so setting one clears the other in the same step. Any other
// value leaves the flags alone.
void zelkScene::SetViewKind(uint32_t kind)
{
    if (kind == ZELK_SCENE_VIEW_KIND_A)
        mFlags = (mFlags | ZELK_SCENE_VIEW_KIND_A) & ~uint32_t{ZELK_SCENE_VIEW_KIND_B};
    else if (kind == ZELK_SCENE_VIEW_KIND_B)
        mFlags = (mFlags | ZELK_SCENE_VIEW_KIND_B) & ~uint32_t{ZELK_SCENE_VIEW_KIND_A};
}

int32_t zelkScene::CreateReflectionMapper(const char* name, int32_t type, bool createTargetNow,
                                          zelkInstance* tracked, zelkReflectionMapper** out)
{
    if (out != nullptr)
        *out = nullptr;
    auto mapper = std::make_unique<zelkReflectionMapper>();
    // The count before the push is the index this mapper will get in mMappers.
    if (mapper->Init(name, type, this, createTargetNow, GetMapperCount()) != 0)
    {
        ZelkSetLastError(this, -1, "Error creating reflection mapper %s", mapper->GetName());
        return -1;
    }
    if (tracked != nullptr)
        mapper->SetTrackedInstance(tracked);
    mMappers.push_back(std::move(mapper));
    if (out != nullptr)
        *out = mMappers.back().get();
    return 0;
}

zelkReflectionMapper* zelkScene::GetMapper(int32_t index) const
{
    return index >= 0 && index < GetMapperCount() ? mMappers[static_cast<size_t>(index)].get() : nullptr;
}

// Called while an instance is being destroyed, before it is freed. Projectors parented to it are
// destroyed, and the others are marked stale whoever their parent is. Mappers stay and are told to
// forget it.
void zelkScene::ForgetInstanceRecords(zelkInstance* instance)
{
    for (auto& list : mProjectors)
    {
        for (const auto& projector : list)
            projector->SetFlags(projector->GetFlags() | ZELK_PROJECTOR_STALE);
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [instance](const std::unique_ptr<zelkProjector>& projector)
                                  { return projector->GetParent() == instance; }),
                   list.end());
    }
    for (const auto& mapper : mMappers)
        mapper->ForgetInstance(instance);
}

int32_t ZelkCreateScene(zelkScene** out)
{
    auto* scene = new zelkScene();
    // Stays 0 without a device, so the scene then keeps its default light limit. SelectLights caps
    // whatever is set here at ZELK_INSTANCE_MAX_LIGHTS.
    int32_t code = 0;
    if (gZELK->mGDev != nullptr)
        gZELK->mGDev->GetShaderCaps(nullptr, nullptr, &code);
    if (code == 257 || code == 514)
        scene->SetLightLimit(8);
    else if (code == 1032)
        scene->SetLightLimit(12);
    SceneRegistry().mScenes.Append(scene, true);
    if (out != nullptr)
        *out = scene;
    return 0;
}

int32_t ZelkDestroyScene(zelkScene* scene)
{
    PtrList<zelkScene>& scenes = SceneRegistry().mScenes;
    // Compares addresses only, so a pointer to a scene already destroyed is turned away with -1
    // without being read.
    if (scene == nullptr || scenes.Find([scene](const zelkScene& s) { return &s == scene; }) == nullptr)
        return -1;
    scene->Release();
    scenes.Remove(scene, true);
    return 0;
}

// Destroys an instance with its subtree, and the pointer is dead afterwards unless the instance
// had neither parent nor scene. The order matters: casters are reached through the meshes, so they
// go before the meshes are cleared, and the scene's plain pointers are dropped before the owner
// frees the instance.
void ZelkDestroyInstance(zelkInstance* instance)
{
    if (instance == nullptr)
        return;
    zelkScene* scene = instance->mScene;
    if (scene != nullptr)
    {
        for (const auto& mesh : instance->mMeshes)
        {
            if (mesh->mShadowCaster != nullptr)
                scene->DestroyCaster(mesh->mShadowCaster);
        }
        scene->LeaveMemberships(instance);
    }
    // Each destroyed child leaves through ReleaseChild on this instance, so child 0 is a new one
    // each time and the loop ends when none remain.
    while (instance->GetChildCount() > 0)
        ZelkDestroyInstance(instance->GetChild(0));
    for (const auto& mesh : instance->mMeshes)
        mesh->ReleaseBuffers();
    // A mesh takes its keyframe animations with it.
    instance->mMeshes.clear();
    if (instance->mExtra != nullptr)
        instance->mExtra->collision.reset();
    if (scene != nullptr)
    {
        // Omni and spot lights that follow the instance die with it. The search starts afresh
        // after each removal, since removing changes the list. GetLights gives null for a type
        // without a list and is not tested here, so the types named in these two loops must have
        // one.
        for (int32_t type : {ZELK_LIGHT_OMNI, ZELK_LIGHT_SPOT})
        {
            PtrList<zelkLight>& lights = *scene->GetLights(type);
            while (zelkLight* light =
                       lights.Find([instance](const zelkLight& l) { return l.GetInstance() == instance; }))
            {
                light->SetActive(0);
                lights.Remove(light, true);
            }
        }
        // Directional and volume lights stay in the scene; one that followed the instance
        // follows the scene from now on instead of a freed instance.
        for (int32_t type : {ZELK_LIGHT_DIRECTIONAL, ZELK_LIGHT_VOLUME})
        {
            PtrList<zelkLight>& lights = *scene->GetLights(type);
            for (int32_t i = 0; i < lights.Count(); ++i)
            {
                if (lights.PeekAt(i)->GetInstance() == instance)
                    lights.PeekAt(i)->Attach(nullptr);
            }
        }
    }
    if (scene != nullptr)
        scene->ForgetInstanceRecords(instance);
    if (instance->mParent != nullptr)
    {
        // A child is held by its parent and not by the scene's lists, so the scene is not asked to
        // release it.
        instance->mParent->ReleaseChild(instance);
        return;
    }
    // An instance outside every scene belongs to whoever made it.
    if (scene != nullptr)
        scene->ReleaseInstance(instance);
}

void ZelkRenderAllScenes(int32_t beginFrame)
{
    ZelkForEachScene([beginFrame](zelkScene& scene) { scene.Render(beginFrame); });
}

// Visits scenes in the order they were created. The visit must not destroy a scene: the later ones
// would move down one place and the next would be passed over.
void ZelkForEachScene(const std::function<void(zelkScene&)>& visit)
{
    const PtrList<zelkScene>& scenes = SceneRegistry().mScenes;
    for (int32_t i = 0; i < scenes.Count(); ++i)
        visit(*scenes.PeekAt(i));
}
