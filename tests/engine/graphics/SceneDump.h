// A text dump of a scene as the scene-file loader leaves it: settings, views (children
// indented), lights, instances with their meshes and sections, projectors, shadow casters and
// reflection mappers. Golden files compare it.
#pragma once

#include "engine/graphics/zelkScene.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace test
{

// Declared apart from its definition because GCC does not accept an attribute in this position on
// a definition. The attribute has the compiler check the arguments, from the second on, against
// the format string.
inline std::string SceneDumpLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string SceneDumpLine(const char* format, ...)
{
    // Text beyond 511 characters is cut off by vsnprintf. The newline is added after formatting,
    // outside the buffer, so even a cut line still ends properly and the next one starts on its
    // own row.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    return std::string(line) + "\n";
}

// Appends the view's line to out and then recurses into its children, so a parent stands directly
// above its whole subtree. The caller passes depth 0 for a top-level view.
inline void DumpSceneView(const zelkView& view, int depth, std::string& out)
{
    float x = 0, y = 0, z = 0, a = 0, b = 0, c = 0, fovX = 0, fovY = 0, nearClip = 0, farClip = 0;
    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    view.GetPositionAndOrientation(&x, &y, &z, &a, &b, &c);
    view.GetFieldOfView(&fovX, &fovY);
    view.GetClipPlanes(&nearClip, &farClip);
    view.GetViewport(&vx, &vy, &vw, &vh, 0);
    // "%*s" with an empty string prints depth * 2 blanks: none at depth 0, four at depth 2. The
    // width argument must be an int.
    out += SceneDumpLine("%*sview %s flags 0x%x pos %.3f %.3f %.3f orient %.3f %.3f %.3f fovY %.5f clip %.2f %.2f "
                         "viewport %d %d %d %d",
                         depth * 2, "", view.GetName(), view.GetFlags(), x, y, z, a, b, c, fovY, nearClip, farClip,
                         vx, vy, vw, vh);
    for (int32_t i = 0; i < view.GetChildCount(); ++i)
        DumpSceneView(*view.GetChild(i), depth + 1, out);
}

// Writes an instance, then its meshes with their sections, then its child instances by recursion.
// Mesh lines are indented two blanks more than the instance and section lines four, so at depth 1
// the columns are 2, 4 and 6. A child instance starts in the same column as its parent's meshes,
// and only the leading word tells them apart.
inline void DumpSceneInstance(const zelkInstance& instance, int depth, std::string& out)
{
    float x = 0, y = 0, z = 0, a = 0, b = 0, c = 0;
    instance.GetPositionAndOrientation(&x, &y, &z, &a, &b, &c);
    // Starting from zero keeps the printed tags defined even if GetTag leaves a value untouched.
    uint32_t tagA = 0, tagB = 0;
    instance.GetTag(&tagA, ZELK_INSTANCE_HAS_TAG_A);
    instance.GetTag(&tagB, ZELK_INSTANCE_HAS_TAG_B);
    // The actor is reduced to yes or no and the responses to their number, because printed
    // addresses would change from run to run and could not be compared with a golden file.
    out += SceneDumpLine("%*sinstance %s flags 0x%x groups 0x%x pos %.3f %.3f %.3f orient %.3f %.3f %.3f tags %u %u "
                         "actor %s responses %zu",
                         depth * 2, "", instance.GetName(), instance.GetFlags(), instance.GetVisGroups(), x, y, z, a,
                         b, c, tagA, tagB, instance.GetActor() != nullptr ? "yes" : "no",
                         instance.GetResponseLinks().size());
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
    {
        const zelkMesh& mesh = *instance.GetMesh(m);
        out += SceneDumpLine("%*s  mesh %s flags 0x%x lod %.1f %.1f", depth * 2, "", mesh.GetName(), mesh.GetFlags(),
                             mesh.mLodIn, mesh.mLodOut);
        for (int32_t s = 0; s < mesh.GetSectionCount(); ++s)
        {
            const zelkMeshSection& section = *mesh.GetSection(s);
            out += SceneDumpLine("%*s    section flags 0x%x pass %d zbias %.1f", depth * 2, "", section.flags,
                                 section.renderClass, section.zBias);
        }
    }
    for (int32_t i = 0; i < instance.GetChildCount(); ++i)
        DumpSceneInstance(*instance.GetChild(i), depth + 1, out);
}

// Builds the whole dump in a fixed order: settings, views, lights, instances, projectors, casters,
// mappers. The text is compared as it stands, so changing the order, a label or a number of
// decimals means updating the golden files.
inline std::string DumpScene(zelkScene& scene)
{
    std::string out;
    float r = 0, g = 0, b = 0;
    scene.GetAmbientColor(&r, &g, &b);
    const zelkPlane& plane = scene.GetReflectPlane();
    out += SceneDumpLine("scene flags 0x%x ambient %.3f %.3f %.3f", scene.GetFlags(), r, g, b);
    // The packed colour is padded to six hex digits, so 0xff appears as 0x0000ff.
    out += SceneDumpLine("fog mode %d colour 0x%06x start %.2f end %.2f density %.3f", scene.GetFogMode(),
                         scene.GetFogColorPacked(), scene.GetFogStart(), scene.GetFogEnd(), scene.GetFogDensity());
    out += SceneDumpLine("reflect plane %.3f %.3f %.3f %.3f", plane.a, plane.b, plane.c, plane.d);
    // Views of list 1 simply follow those of list 0. Unlike projector and caster lines, a view
    // line does not carry its list number.
    for (int32_t list = 0; list < 2; ++list)
    {
        for (int32_t i = 0; i < scene.GetViewCount(list); ++i)
            DumpSceneView(*scene.GetView(list, i), 0, out);
    }
    // The loop includes the spot type and relies on the light types having consecutive values from
    // directional to spot. GetLights must return a list for each of them, as the result is
    // dereferenced unchecked.
    for (int32_t type = ZELK_LIGHT_DIRECTIONAL; type <= ZELK_LIGHT_SPOT; ++type)
    {
        PtrList<zelkLight>& lights = *scene.GetLights(type);
        for (int32_t i = 0; i < lights.Count(); ++i)
        {
            const zelkLight& light = *lights.PeekAt(i);
            float lr = 0, lg = 0, lb = 0, dx = 0, dy = 0, dz = 0;
            light.GetColor(2, &lr, &lg, &lb);
            light.GetDirection(&dx, &dy, &dz);
            // Colour and intensity are both taken at index 2 and printed separately, so a change
            // in either one shows up by itself.
            const Vector3& colour = light.GetColorSet(2);
            // A light without an instance prints "-", because passing a null pointer to "%s" is
            // undefined. Projector parents and tracked instances are handled the same way below.
            out += SceneDumpLine("light %s type %d flags 0x%x colour %.3f %.3f %.3f intensity %.2f dir %.3f %.3f %.3f "
                                 "range %.1f cone %.4f on %s",
                                 light.GetName(), light.GetType(), light.GetFlags(), colour.x, colour.y, colour.z,
                                 light.GetIntensity(2), dx, dy, dz, light.GetRange(), light.GetCone(),
                                 light.GetInstance() != nullptr ? light.GetInstance()->GetName() : "-");
        }
    }
    for (int32_t i = 0; i < scene.GetInstanceCount(); ++i)
        DumpSceneInstance(*scene.GetInstance(i), 0, out);
    for (int32_t list = 0; list < 2; ++list)
    {
        for (int32_t i = 0; i < scene.GetProjectorCount(list); ++i)
        {
            const zelkProjector& projector = *scene.GetProjector(list, i);
            const Vector3& p = projector.GetPosition();
            out += SceneDumpLine("projector %d %s flags 0x%x blend %d %d mask 0x%x size %.2f distance %.1f lod %.1f "
                                 "pos %.3f %.3f %.3f parent %s",
                                 list, projector.GetName(), projector.GetFlags(), projector.mSettings[0],
                                 projector.mSettings[1], projector.mReceiverMask, projector.GetSize(),
                                 projector.GetDistance(), projector.mCullRadius, p.x, p.y, p.z,
                                 projector.GetParent() != nullptr ? projector.GetParent()->GetName() : "-");
        }
    }
    for (int32_t list = 0; list < ZELK_CASTER_LIST_COUNT; ++list)
    {
        for (int32_t i = 0; i < scene.GetCasterCount(static_cast<zelkCasterList>(list)); ++i)
        {
            const zelkShadowCaster& caster = *scene.GetCaster(static_cast<zelkCasterList>(list), i);
            // A caster must have a mesh, since its name is read unchecked. The projector is
            // optional: without one the lod prints as 0.0, which looks the same as a projector
            // whose mCullRadius is zero.
            out += SceneDumpLine("caster %d id %d mesh %s flags 0x%x map %d %d lod %.1f textured %s", list,
                                 caster.GetId(), caster.GetMesh()->GetName(), caster.GetFlags(), caster.GetMapWidth(),
                                 caster.GetMapHeight(),
                                 caster.GetProjector() != nullptr ? caster.GetProjector()->mCullRadius : 0.0f, caster.GetTextureStage() != nullptr ? "yes" : "no");
        }
    }
    for (int32_t i = 0; i < scene.GetMapperCount(); ++i)
    {
        const zelkReflectionMapper& mapper = *scene.GetMapper(i);
        // Each name brings its own leading blank, which is why the format has none before its last
        // "%s". Reflectors A and B give "reflectors A B", and an empty list gives just
        // "reflectors" with no trailing blank.
        std::string reflectors;
        for (const zelkInstance* reflector : mapper.GetReflectors())
            reflectors += std::string(" ") + reflector->GetName();
        out += SceneDumpLine("mapper %s id %d flags 0x%x views %d size %d rate %.2f switch %.1f tracking %s "
                             "reflectors%s",
                             mapper.GetName(), mapper.GetId(), mapper.GetFlags(), mapper.GetViewCount(),
                             mapper.mTextureSize, mapper.mUpdateRate, mapper.mSwitchDistance,
                             mapper.GetTrackedInstance() != nullptr ? mapper.GetTrackedInstance()->GetName() : "-",
                             reflectors.c_str());
    }
    return out;
}

} // namespace test
