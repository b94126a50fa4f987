// Fuzz target for the animation files: the first byte picks the reader (0 an actor file, 1 a
// motion file, any other a scene's objects file) and the rest is the file. An actor's nodes
// each hang below a node made before them; a motion holds no more keys than the bytes could
// carry; an objects file builds what it names (its meshes and
// skeletons are looked up in the current folder) and the objects go again with the layer's
// Post.
//
// The app tests include this file and run it over tests/fuzz/seeds/animation and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/animation/AnimationFile.h"
#include "app/animation/AnimationFileReader.h"
#include "app/animation/AnimationLoader.h"
#include "app/player/PlayerFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t* file = data + 1;
    const size_t length = size - 1;
    if (data[0] == 0)
    {
        const std::unique_ptr<qorv::AnimationActor> actor = qorv::ReadAnimationActor(file, length, "FUZZ");
        if (actor == nullptr)
            return 0;
        for (int32_t i = 0; i < actor->GetNumNodes(); ++i)
        {
            const qorv::ActorNode* node = actor->GetNode(i);
            for (int32_t j = i; node->mParent != nullptr && j < actor->GetNumNodes(); ++j)
                if (actor->GetNode(j) == node->mParent)
                    std::abort();
        }
        return 0;
    }
    if (data[0] == 1)
    {
        const std::unique_ptr<qorv::SkeletalMotion> motion = qorv::ReadAnimationMotion(file, length, "FUZZ");
        if (motion == nullptr)
            return 0;
        size_t keys = 0;
        for (const qorv::MotionPart& part : motion->mParts)
            keys += static_cast<size_t>(part.mPosition.GetNumKeys());
        if (keys > length / 16)
            std::abort();
        return 0;
    }
    qorv::gPlrFile.GRAPHIC_track_animations.Set(1);
    qorv::AnimationFileReader reader;
    reader.ReadText(reinterpret_cast<const char*>(file), static_cast<int32_t>(length));
    qorv::gAnimationLoader.Post();
    if (qorv::AnimationLoader::NumObjects() != 0)
        std::abort();
    return 0;
}
