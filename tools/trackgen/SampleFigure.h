// The sample content's figures: skeletons whose one mesh is made of boxes, each box's vertices
// held wholly by a node of the skeleton, written once as the engine's mesh of the figure's
// instance and once as the actor's mesh skinned to its nodes, vertex for vertex the same; and
// the animation files' bytes of an actor and of a motion.
#pragma once

#include "engine/animation/ActorData.h"
#include "engine/animation/MotionData.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/Quat.h"

#include <memory>
#include <string>
#include <vector>

namespace tools
{

// A box of a figure's mesh, in the figure's frame: the vertices below its centre are held by
// the lower node, those above by the upper one, each wholly (the figure bends between its
// boxes).
struct FigureBox
{
    float centre[3];
    float half[3];
    const char* lower;
    const char* upper;
    // The box's own material; null: the figure's.
    const char* material = nullptr;
};

// The figure's mesh twice: as the engine's mesh of the instance (in the figure's frame) and
// as the actor's mesh on its root node, skinned by the boxes' nodes.
struct FigureMesh
{
    std::unique_ptr<zelkMesh> engine;
    MeshData actor;
};

FigureMesh MakeFigureMesh(const ActorData& skeleton, const char* name, const char* material,
                          const std::vector<FigureBox>& boxes);
// The figure's mesh put on its skeleton's root; the engine's mesh comes back for its file.
std::unique_ptr<zelkMesh> AddFigureMesh(ActorData& skeleton, const char* name, const char* material,
                                        const std::vector<FigureBox>& boxes);

// An actor or a motion file: the short header ("FXA ", "FXM ") or the long one ("LMA ").
std::string ActorBytes(const ActorData& actor, bool longHeader = false);
std::string MotionBytes(const MotionData& motion, bool longHeader = false);

// Turns of angle radians about the figure's forward axis (z) and about the vertical (y).
Quat TurnAboutZ(float angle);
Quat TurnAboutY(float angle);

} // namespace tools
