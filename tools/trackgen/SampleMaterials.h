// The sample content's materials as mesh files hold them, and their textures. Each material is
// drawn one of four ways, by the shader names of its three levels:
//   - lit: the scene's sun and ambient light on it, in the scene's fog (the shipped diffuse
//     shaders at levels 2 and 3; the engine's unlit built-in at level 1, where a device has no
//     shaders);
//   - glow: its own colour, unlit, in the fog (lamps, flames, displays);
//   - sky: its own colour, unlit, hazed towards the fog's colour only near the horizon;
//   - plain: the engine's unlit built-in at every level (what the game replaces or hides).
#pragma once

#include "tools/trackgen/SampleScene.h"

#include "engine/graphics/zelkMaterial.h"

#include <memory>
#include <string>
#include <vector>

namespace tools
{

// The material of that name as a mesh file holds it; null for a name the sample does not have.
std::unique_ptr<zelkMaterial> SampleFileMaterial(const char* name);
// How many metres one repeat of the material's texture covers on the ground and walls the
// circuit lays (1 for materials the circuit does not lay).
double SampleTextureMetres(const char* material);
// The texture files of the materials named, in the table's order, each once.
std::vector<SampleFile> SampleTexturesOf(const std::vector<std::string>& materials);
// A car's body texture with its livery: the model's own (no number) or a car number's, named
// "<number>_<texture>" as the number's livery archive holds it.
SampleFile SampleLiveryTexture(const char* material, const char* number);

} // namespace tools
