// Reading a car's damage rules from its damage file (".DMG"): "DefaultLimit" (how far a
// vertex may move from rest), "RestrictionLimit" (the limit of the restriction spheres after
// it), "RestrictionSphere=(x,y,z,radius)" and "ForceFieldSphere=(x,y,z,radius)".
#pragma once

#include "app/render/Deformable.h"

namespace qorv
{

// Fills rules from the file at path (plain or enciphered); a file that cannot be opened leaves
// both sphere lists empty. False then.
bool ReadDamageRules(const char* path, DamageRules& rules);

} // namespace qorv
