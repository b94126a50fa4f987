// The sample sky: the central region's sky archives (the day, sunrise and sunset domes'
// texture sets, in full and in reduced textures), and the track scene's sky objects: the sky
// box "SKYBOXI", a band of distant hills round the horizon, and below it the four domes of the
// times of day ("SUNRISE", "DAY", "SUNSET", "NIGHT"), their rain domes ("SUNRISER" ...), the
// "SUN" and the "MOON". The game keeps the sky box over the camera and the domes at its
// height, turns the sun and the moon to the light, and fades the domes by the time of day.
#pragma once

#include "tools/trackgen/SampleScene.h"

#include <memory>
#include <string>
#include <vector>

class zelkMesh;

namespace tools
{

std::vector<SampleFile> MakeSampleSkyFiles();

// The sky's meshes, the sky box's first, each named as its instance.
std::vector<std::unique_ptr<zelkMesh>> MakeSampleSkyMeshes();
// The sky box's block of the scene file, with the domes, the sun and the moon inside it, each
// drawn behind everything (far, without the depth buffer); its mesh files named as the meshes.
std::string SampleSkyText();

} // namespace tools
