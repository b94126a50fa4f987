/*
 * Builds and combines affine node placements, turns file map types into layer types, and finds or
 * appends an actor's nodes.
 */
#include "engine/animation/ActorData.h"

#include "engine/util/Rotation.h"

#include <iterator>

NodeMatrix NodeMatrixMultiply(const NodeMatrix& outer, const NodeMatrix& inner)
{
    // The inner placement applies first, so its translation goes through the whole outer one: a
    // parent's world and a child's local give the child's world.
    return {Matrix3Multiply(outer.basis, inner.basis), NodeMatrixTransform(outer, inner.translation)};
}

Vector3 NodeMatrixTransform(const NodeMatrix& m, const Vector3& point)
{
    return Matrix3Transform(m.basis, point) + m.translation;
}

NodeMatrix NodeLocalMatrix(const Vector3& position, const Quat& rotation, const Vector3& scale, int32_t order)
{
    const Matrix3 turn = QuaternionToMatrix(rotation);
    Matrix3 stretch;
    // Only the diagonal is written, so this relies on a default Matrix3 having zeros elsewhere.
    stretch(0, 0) = scale.x;
    stretch(1, 1) = scale.y;
    stretch(2, 2) = scale.z;
    // Scaled first, then turned; or turned first, then scaled.
    const Matrix3 basis = order == NODE_ORDER_SCALE_ROTATION_TRANSLATION ? Matrix3Multiply(turn, stretch)
                                                                         : Matrix3Multiply(stretch, turn);
    return {basis, position};
}

int32_t LayerTypeOfMapType(int32_t mapType)
{
    // Indexed by map type: 3 gives 5, 6 gives 4, and 12 is past the end.
    static constexpr int32_t kLayerTypes[] = {1, 2, 3, 5, 10, 11, 4, 6, 12, 7, 8, 9};
    if (mapType < 0 || mapType >= static_cast<int32_t>(std::size(kLayerTypes)))
        return 0;
    return kLayerTypes[mapType];
}

int32_t ActorData::FindNode(std::string_view nodeName) const
{
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (nodes[i].name == nodeName)
            return static_cast<int32_t>(i);
    }
    return -1;
}

NodeData& ActorData::AddNode(std::string nodeName, std::string parentName, const Vector3& position)
{
    // Only the parent's name is stored here; parent stays -1 until names are resolved.
    NodeData& node = nodes.emplace_back();
    node.name = std::move(nodeName);
    node.parentName = std::move(parentName);
    node.position = position;
    return node;
}
