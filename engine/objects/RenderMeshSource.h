// The physics world's mesh source over the render model: a MeshCollider without a mesh of its
// own collides with what its object's MeshFilter holds, and follows that mesh's revisions.
#pragma once

#include "engine/physics/Physics.h"

namespace eng {

/// For Physics::setMeshSource: the object's MeshFilter mesh (its own copy or the shared one),
/// with its uvs, so ray hits carry texture coordinates.
Physics::MeshSource renderMeshSource();

}  // namespace eng
