/*
 * Copies the shared original positions into the mesh's own array; null originals give an empty
 * mesh.
 */
#include "app/animation/ActorMesh.h"

namespace qorv
{

ActorMesh::ActorMesh(std::shared_ptr<const std::vector<Vector3>> original)
    : mOriginal(original != nullptr ? std::move(original) : std::make_shared<const std::vector<Vector3>>()),
      mPositions(*mOriginal)
{
}

} // namespace qorv
