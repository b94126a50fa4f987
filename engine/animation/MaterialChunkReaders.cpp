// The readers of the material chunks: standard materials, their texture layers and effect
// materials, numbered together in file order.
#include "engine/animation/MaterialChunkFields.h"
#include "engine/animation/SkeletonChunkReaders.h"

#include <utility>

namespace
{

void ReportColour(SkeletonReadState& state, const char* label, const qorv::Color& c)
{
    state.Report("    + %s: (%f, %f, %f)", label, c.r, c.g, c.b);
}

// Logs the material as read, before the caller moves it into the actor. Only version 5 has a
// shader file to show, and for version 1 a line says that its layers carry no placement values.
void ReportStandardMaterial(SkeletonReadState& state, const MaterialData& m, int32_t version)
{
    state.Report("- Material name = '%s'", m.name.c_str());
    if (version == 5)
        state.Report("    + Shader filename = '%s'", m.shaderFile.c_str());
    ReportColour(state, "Ambient       ", m.ambient);
    ReportColour(state, "Diffuse       ", m.diffuse);
    ReportColour(state, "Specular      ", m.specular);
    ReportColour(state, "Emissive      ", m.emissive);
    state.Report("    + Shine         : %f", m.shine);
    state.Report("    + Shine strength: %f", m.shineStrength);
    state.Report("    + Opacity       : %f", m.opacity);
    state.Report("    + IOR           : %f", m.indexOfRefraction);
    state.Report("    + Double sided  : %d", m.doubleSided ? 1 : 0);
    state.Report("    + WireFrame     : %d", m.wireframe ? 1 : 0);
    if (version == 1)
        state.Report("    + *** Material offset/tiling/rotation NOT available ***");
}

// The number is logged next to the name because layers refer to materials by number, and nothing
// here keeps two materials from sharing a name.
void ReportLayer(SkeletonReadState& state, const MaterialLayerData& l, const MaterialData& m, int32_t number,
                 int32_t version)
{
    state.Report("    - Material Layer");
    if (version == 1)
    {
        state.Report("       + Texture  = '%s'", l.texture.c_str());
        state.Report("       + Material = '%s' (%d)", m.name.c_str(), number);
    }
    else
    {
        state.Report("       + Texture  = %s", l.texture.c_str());
        state.Report("       + Material = %s (number %d)", m.name.c_str(), number);
    }
    state.Report("       + Amount   = %f", l.amount);
    state.Report("       + MapType  = %d", l.mapType);
    // Version 1 layers store no offsets, tilings or rotation, so printing them would show defaults
    // as if they came from the file.
    if (version == 1)
        return;
    state.Report("       + UOffset  = %f", l.uOffset);
    state.Report("       + VOffset  = %f", l.vOffset);
    state.Report("       + UTiling  = %f", l.uTiling);
    state.Report("       + VTiling  = %f", l.vTiling);
    state.Report("       + Rotation = %f (radians)", l.rotation);
}

// The counts shown are the sizes of the lists actually held, not the numbers in the chunk: a
// stored count below 0 shows as 0.
void ReportFXMaterial(SkeletonReadState& state, const MaterialData& m)
{
    state.Report("- Material name = '%s'", m.name.c_str());
    state.Report("  + Effect file       = '%s'", m.effectFile.c_str());
    state.Report("  + Num int params    = %zu", m.intParameters.size());
    state.Report("  + Num float params  = %zu", m.floatParameters.size());
    state.Report("  + Num color params  = %zu", m.colourParameters.size());
    state.Report("  + Num bitmap params = %zu", m.bitmapParameters.size());
    state.Report("  + Parameters:");
    for (const auto& p : m.intParameters)
        state.Report("    + int %s = %d", p.name.c_str(), p.value);
    for (const auto& p : m.floatParameters)
        state.Report("    + float %s = %f", p.name.c_str(), p.value);
    for (const auto& p : m.colourParameters)
        state.Report("    + color %s = (%f, %f, %f, %f)", p.name.c_str(), p.value.r, p.value.g, p.value.b,
                     p.value.a);
    for (const auto& p : m.bitmapParameters)
        state.Report("    + string %s = %s", p.name.c_str(), p.value.c_str());
}

} // namespace

// Appends the material to the list shared with ReadFXMaterialChunk. Its position there is the
// number that later layer chunks use: after two materials of either kind, this one is number 2.
// The kind stays at its default here.
bool ReadStandardMaterialChunk(SkeletonReadState& state, int32_t version)
{
    MaterialData material;
    StandardMaterialFields(material, version, state.in);
    // Leaving before the push keeps a half-read material out of the list.
    if (state.in.Failed())
        return false;
    ReportStandardMaterial(state, material, version);
    state.actor->materials.push_back(std::move(material));
    return true;
}

// Attaches a layer to a material that was read earlier, so a material's chunk must come before
// those of its layers. The layer reaches the material only after its number and the material's
// kind have been checked.
bool ReadMaterialLayerChunk(SkeletonReadState& state, int32_t version)
{
    MaterialLayerData layer;
    int32_t number = 0;
    MaterialLayerFields(layer, number, version, state.in);
    if (state.in.Failed())
        return false;
    // The layer type is not stored in the file; it is derived from the map type just read.
    layer.layerType = LayerTypeOfMapType(layer.mapType);
    std::vector<MaterialData>& materials = state.actor->materials;
    // With 3 materials read so far, number 3 ends the reading. The size is cast to a signed type
    // so that both sides compare as signed numbers.
    if (number >= static_cast<int32_t>(materials.size()))
    {
        state.Problem(
            "Material layer '%s' is for material %d, but %zu materials were read before it; reading stops.",
            layer.texture.c_str(), number, materials.size());
        return false;
    }
    // A reference into the list, so the layer is added to the stored material itself and not to a
    // copy.
    MaterialData& material = materials[static_cast<size_t>(number)];
    // Logged before the kind is checked, so the log also shows the values of a layer that is then
    // left out.
    ReportLayer(state, layer, material, number, version);
    if (material.kind != MATERIAL_STANDARD)
    {
        // Only a standard material has layers.
        state.Problem(
            "Material layer '%s' is for the effect material '%s' (number %d); the layer is left out.",
            layer.texture.c_str(), material.name.c_str(), number);
        // Unlike a number past the end, this doesn't stop the reading: the layer's bytes are
        // consumed and the next chunk can be read.
        return true;
    }
    material.layers.push_back(std::move(layer));
    return true;
}

// Effect materials go into the same list as standard ones and take up a number there, even though
// they accept no layers. Leaving one out would shift the numbers of all materials behind it.
bool ReadFXMaterialChunk(SkeletonReadState& state, int32_t version)
{
    MaterialData material;
    // ReadMaterialLayerChunk tells the two kinds apart by this value alone.
    material.kind = MATERIAL_FX;
    FXMaterialFields(material, version, state.in);
    if (state.in.Failed())
        return false;
    // Must run before the move below, which takes the names and parameter lists out of the local.
    ReportFXMaterial(state, material);
    state.actor->materials.push_back(std::move(material));
    return true;
}
