// The OpenGL 3.3 renderer of the engine's render and UI models: a soft gradient backdrop from
// the main camera's colour, the render model's draw list lit by one directional light and a sky
// ambient (glossy wrap lighting for slime), instanced by mesh and material, particles as
// billboards, then the UI canvases and the kits' overlays on top. It reads the models only; it
// never changes the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Value.h"
#include "engine/render/DrawList.h"
#include "engine/ui/UIRect.h"
#include "player/platform/sdl/Gl.h"
#include "player/platform/sdl/TextCache.h"

namespace eng {
class Runtime;
class Mesh;
class Texture;
class GameObject;
class Material;
class Renderer;
}  // namespace eng

namespace player::platform {

class KitOverlays;
struct OverlayShape;

/// Where the virtual screen lands in a framebuffer: pixels, origin bottom-left.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;

    /// The largest rect of the virtual screen's shape centred in `framebuffer` (letter-boxed).
    static Viewport fit(glm::ivec2 framebuffer, glm::vec2 virtualSize);
    /// A framebuffer point (origin top-left, as windows report the mouse) in virtual-screen
    /// pixels (origin bottom-left); points in the bars land outside 0..virtualSize.
    glm::vec2 toVirtual(glm::vec2 framebufferPoint, int framebufferHeight,
                        glm::vec2 virtualSize) const;
};

/// What the last frame cost the renderer's 3D pass, for tests and benchmarks.
struct FrameStats {
    int draws = 0;               ///< draw calls of meshes (a batch of instances is one)
    int instances = 0;           ///< mesh draws the list asked for, drawn by those calls
    int simplified = 0;          ///< instances drawn with a simplified version of their triangles
    std::int64_t triangles = 0;  ///< triangles those draws sent, back faces included
    int vertexUploads = 0;       ///< vertex buffers written (a new mesh, or one that changed)
    int indexUploads = 0;        ///< index buffers written
};

class GlRenderer {
  public:
    /// Needs a current GL 3.3 core context with its functions loaded (gl::load).
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws the runtime's scenes into the bound framebuffer of `framebuffer` pixels, the
    /// virtual screen letter-boxed into `viewport`. `overlays` may be null.
    void render(eng::Runtime& runtime, glm::ivec2 framebuffer, const Viewport& viewport,
                const KitOverlays* overlays, double seconds);
    /// What the last render() cost.
    const FrameStats& lastFrame() const { return stats_; }
    /// On by default: small objects are drawn with simplified triangles. Off draws every mesh
    /// as given (tests compare the two pictures).
    void setSimplification(bool on) { simplification_ = on; }

  private:
    struct Program {
        GLuint id = 0;
        std::map<std::string, GLint, std::less<>> uniforms;
        GLint at(const char* name);
    };
    /// A simplified version of a range of a mesh's triangles, kept after them in its index
    /// buffer.
    struct Level {
        std::uint32_t start = 0, count = 0;  ///< in the index buffer
        float error = 0.0f;                  ///< how far it strays from the original, mesh units
    };
    /// The simplified versions of one range of triangles (a sub-mesh), finest first.
    struct Detail {
        std::uint32_t start = 0, count = 0;  ///< the range in Mesh::triangles()
        std::vector<Level> levels;
    };
    /// A mesh's buffers, uploaded again when its revision moves on: the vertices on any
    /// change, the indices only when the triangles (or sub-meshes) changed.
    struct GpuMesh {
        std::weak_ptr<const eng::Mesh> mesh;
        std::uint64_t revision = 0;          ///< of the data in the buffers
        std::uint64_t topologyRevision = 0;  ///< of the index buffer
        std::size_t vertexCount = 0;         ///< the vertex buffer's size, to rewrite it in place
        bool changes = false;                ///< uploaded more than once: kept as dynamic data
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::vector<Detail> details;  ///< made when first drawn small; any change drops them
        std::vector<std::uint32_t> simplified;  ///< the levels' indices, after the triangles
    };
    /// Model and normal matrix of one drawn object, as the mesh program reads them per instance.
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
    };
    /// Instances of one mesh range with one material, drawn by one call.
    struct Batch {
        GpuMesh* mesh = nullptr;
        const eng::Material* material = nullptr;
        std::uint32_t start = 0, count = 0;  ///< in the index buffer
        bool mirrored = false;               ///< winding turned around
        bool layer = false;
        int first = 0;      ///< into the frame's instances
        int instances = 0;  ///< how many
    };
    struct BatchKey {
        const GpuMesh* mesh;
        const eng::Material* material;
        std::uint32_t start, count;
        bool mirrored;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        std::size_t operator()(const BatchKey& k) const;
    };
    struct GpuTexture {
        std::weak_ptr<const eng::Texture> texture;
        std::uint64_t revision = 0;
        GLuint id = 0;
    };
    /// One 2D quad of the UI pass.
    struct Quad {
        eng::Rect rect;
        glm::vec2 uvMin{0.0f}, uvMax{1.0f};
        eng::Color color;
        eng::Color color2{0, 0, 0, 0};  ///< bottom of a gradient; alpha 0: flat
        GLuint texture = 0;
        float radius = 0.0f;
        int radial = 0;  ///< 0 none, 1 clockwise, 2 anticlockwise
        float fill = 1.0f;
        eng::Rect shape;  ///< the rect the radius and radial fill refer to (default: rect)
    };

    void drawBackground(const eng::Color& color);
    void drawMeshes(eng::Runtime& runtime, const glm::mat4& view, const glm::mat4& proj,
                    const glm::vec3& eye, const eng::Color& background);
    void drawParticles(eng::Runtime& runtime, const glm::mat4& viewProj, const glm::quat& facing);
    void drawUi(eng::Runtime& runtime);
    void drawUiObject(eng::GameObject& object);
    void drawOpenDropdowns(eng::Runtime& runtime);
    void drawOverlay(const std::vector<OverlayShape>& shapes);
    void drawQuad(const Quad& q);
    void readyUi();
    void drawText(const std::string& text, const eng::Rect& rect, int fontSize, int alignment,
                  const eng::Color& color, bool bold);

    GpuMesh* gpuMesh(const std::shared_ptr<const eng::Mesh>& mesh);
    /// The index range to draw `item` with: its own, or a simplified level of it whose error
    /// stays under a fraction of an output pixel where the object is seen. `pixelsAtOne` is the
    /// output pixels one world unit covers at a distance of one.
    Level detailFor(GpuMesh& g, const eng::DrawItem& item, float pixelsAtOne);
    const Detail& simplify(GpuMesh& g, const eng::Mesh& mesh, std::uint32_t start,
                           std::uint32_t count);
    void drawBatch(eng::Runtime& runtime, const Batch& batch);
    GLuint gpuTexture(const std::shared_ptr<eng::Texture>& texture);
    std::shared_ptr<eng::Texture> materialTexture(eng::Runtime& runtime, const eng::Material& m);
    void forgetExpired();

    Program mesh_[3];        ///< by shader hint: slime, plain, unlit
    Program ui_, uiShaped_;  ///< quads without and with rounded corners or a radial fill
    Program background_, particle_;
    const Program* uiBound_ = nullptr;  ///< the UI program in use, null when another may be
    GLuint quadVao_ = 0, quadVbo_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    GLuint whiteTexture_ = 0;
    GLuint instanceVbo_ = 0;  ///< every instance of the frame, batch after batch
    std::map<const eng::Mesh*, GpuMesh> meshes_;
    std::map<const eng::Texture*, GpuTexture> textures_;
    std::map<std::string, std::weak_ptr<eng::Texture>, std::less<>> texturePaths_;
    std::vector<std::string> missingTextures_;  ///< logged once each
    std::vector<float> vertexScratch_;          ///< interleaved vertices on their way to a buffer
    eng::DrawList drawList_;                    ///< rebuilt every frame in the same storage
    // The frame's batches, in kept storage.
    std::vector<Batch> batches_;
    std::vector<Instance> instances_;
    std::vector<int> batchOfItem_;
    std::unordered_map<BatchKey, int, BatchKeyHash> batchIndex_;
    FrameStats stats_;
    bool simplification_ = true;
    std::unique_ptr<TextCache> texts_;
    glm::vec2 virtual_{1080.0f, 1920.0f};
    float scale_ = 1.0f;  ///< output pixels per virtual pixel
};

}  // namespace player::platform
