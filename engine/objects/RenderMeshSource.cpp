/*
 * Returns a stateless callback that describes the mesh in an object's MeshFilter to physics, with
 * the revision read alongside its vertices, triangles and uvs, or gives nullopt when there is no
 * filter or no mesh.
 */
#include "engine/objects/RenderMeshSource.h"

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace eng {

Physics::MeshSource renderMeshSource() {
    return [](const GameObject& object) -> std::optional<SourceMesh> {
        const auto* filter = object.getComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh) return std::nullopt;
        const Mesh& mesh = *filter->sharedMesh;
        SourceMesh source;
        source.owner = filter->sharedMesh;
        source.revision = mesh.revision();
        source.vertices = mesh.vertices();
        source.indices = mesh.triangles();
        source.uvs = mesh.uvs();
        return source;
    };
}

}  // namespace eng
