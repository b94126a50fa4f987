// A track-side tree (a moveable instance named "LPTREE...") that bends in an elliptical sway,
// stronger in rain, while the camera is near: its mesh's vertices above the bottom of its
// bounding box move across by the square of their height.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <vector>

class zelkInstance;

namespace qorv
{

class SwayingTree
{
public:
    // Fills the tree from the instance and its first mesh, drawing the signed values of the
    // shared random table in field order. An instance without a mesh, or whose mesh has no
    // height, keeps zero fields and no vertices: it never sways.
    void Setup(zelkInstance* instance);
    // Moves the vertices on by dt (0 holds the tree still) for the rain level; nothing when the
    // camera is farther than reach + radius from the tree's centre.
    void Update(float dt, const Vector3& camera, float reach, float rain);

    // One swaying vertex: its index in the mesh, its rest position and its weight, the squared
    // height above the bottom.
    struct Vertex
    {
        int32_t index = 0;
        Vector3 rest;
        float weight = 0.0f;
    };

    zelkInstance* mInstance = nullptr;
    Vector3 mCentre;
    float mRadius = 0.0f;
    // Seconds of sway so far.
    float mPhase = 0.0f;
    float mAmplitudeFactor = 0.0f;
    float mScale = 0.0f;
    // Radians per second.
    float mAngularSpeed = 0.0f;
    // Sway directions in x and z: the main one goes with sin, the cross one with cos.
    float mMainAxis[2] = {};
    float mCrossAxis[2] = {};
    std::vector<Vertex> mVertices;
};

} // namespace qorv
