// What a headless frame costs the player's renderer, drawn as the window draws on this driver
// (no multisampling on software GL) and read back: every scene in assets/scenes at the window's
// size, beside two anchors of the same run: an empty frame (clear, backdrop, read back) and the
// 900 pieces of the piece field merged into one mesh at full detail, drawn once. On CI this is
// Mesa's llvmpipe, so the figures are the software renderer's (docs/benchmarks.md).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/CreamPasses.h"
#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "player/GameHost.h"
#include "player/Registration.h"
#include "player/platform/sdl/GlContext.h"
#include "player/platform/sdl/GlRenderer.h"
#include "player/platform/sdl/Shots.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWarmFrames = 30;  ///< frames played before measuring, as a shot does

/// A stand-in for trees that have no roll-slime scene yet: a glossy blob on a table, a UI bar.
constexpr const char* kStandIn = R"({"assets": {
  "pink": {"type": "Material", "color": "#ff7ec4", "shader": "slime"},
  "table": {"type": "Material", "color": "#fff3e6", "shader": "plain"},
  "blob": {"type": "Mesh", "shape": "sphere", "radius": 0.8, "segments": 64, "rings": 32,
           "blendShapes": [{"kind": "squash"}]},
  "floor": {"type": "Mesh", "shape": "cylinder", "radius": 2.2, "height": 0.2}},
 "objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 2.2, -5.5], "rotation": [18, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 45, "backgroundColor": "#f7b6d6"}]},
  {"name": "Table", "components": [{"type": "MeshFilter", "mesh": "floor"},
                                   {"type": "MeshRenderer", "sharedMaterials": ["table"]}]},
  {"name": "Slime", "position": [0, 0.75, 0], "components": [
   {"type": "SkinnedMeshRenderer", "sharedMesh": "blob", "sharedMaterials": ["pink"],
    "blendShapeWeights": [40]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
   {"name": "Bar", "components": [
    {"type": "UIRect", "anchoredPosition": [0, -700], "sizeDelta": [800, 60]},
    {"type": "Image", "imageType": "filled", "fillAmount": 0.6, "color": "#ff4f9a"}]},
   {"name": "Title", "components": [
    {"type": "UIRect", "anchoredPosition": [0, 700], "sizeDelta": [1000, 160]},
    {"type": "Text", "text": "Roll the slime!", "fontSize": 90}]}]}]})";

/// The anchor of an empty frame: a camera over the backdrop, nothing else.
constexpr const char* kEmpty = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0.6, -8], "components": [
   {"type": "Camera", "fieldOfView": 60, "backgroundColor": "#fde8f1"}]}]})";

const fs::path kAssets = SLIME_DEFAULT_ASSETS;

/// A folder of assets holding the repo's resources and one extra scene written here.
struct ExtraScene {
    ExtraScene(const std::string& name, const std::string& text)
        : dir(fs::temp_directory_path() /
              ("slime-bench-" + std::to_string(getpid()) + "-" + name)) {
        fs::create_directories(dir / "scenes");
        fs::create_symlink(fs::absolute(kAssets / "resources"), dir / "resources");
        std::ofstream(dir / "scenes/build.json") << R"({"scenes": []})";
        std::ofstream(dir / "scenes" / (name + ".json")) << text;
    }
    ~ExtraScene() { fs::remove_all(dir); }
    fs::path dir;
};

/// Replaces the piece field's pieces with one mesh of all their triangles in world space, drawn
/// with the first piece's material: what the pieces cost the rasteriser without any per-draw work.
void mergePieces(eng::Runtime& runtime) {
    eng::GameObject* pieces = runtime.find("Pieces");
    if (!pieces) return;
    std::vector<glm::vec3> vertices, normals;
    std::vector<std::uint32_t> triangles;
    std::shared_ptr<eng::Material> material;
    for (eng::Transform* child : pieces->transform().children()) {
        auto* filter = child->gameObject().getComponent<eng::MeshFilter>();
        auto* renderer = child->gameObject().getComponent<eng::MeshRenderer>();
        if (!filter || !filter->sharedMesh || !renderer) continue;
        if (!material) material = renderer->sharedMaterial();
        const eng::Mesh& mesh = *filter->sharedMesh;
        const glm::mat4& m = child->localToWorldMatrix();
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
            vertices.push_back(glm::vec3(m * glm::vec4(mesh.vertices()[i], 1.0f)));
            normals.push_back(glm::normalize(n * mesh.normals()[i]));
        }
        for (std::uint32_t t : mesh.triangles()) triangles.push_back(base + t);
    }
    pieces->setActive(false);
    auto merged = std::make_shared<eng::Mesh>();
    merged->setVertices(std::move(vertices));
    merged->setNormals(std::move(normals));
    merged->setTriangles(std::move(triangles));
    eng::GameObject& o = runtime.createObject("Merged");
    o.addComponent<eng::MeshFilter>().sharedMesh = merged;
    o.addComponent<eng::MeshRenderer>().setSharedMaterial(material);
}

enum class Setup { AsIs, MergePieces, FourCreamPasses };

/// Draws `scene` of `assets` at `size` after the warm-up frames, once per iteration.
void drawScene(benchmark::State& state, const fs::path& assets, const std::string& scene,
               glm::ivec2 size, Setup setup, int samples = player::platform::kAutoSamples) {
    // By default drawn as the window draws on this driver (no multisampling on software GL).
    auto shots = player::platform::ShotRenderer::create(samples);
    if (!shots) {
        state.SkipWithError(shots.error().c_str());
        return;
    }
    eng::TypeRegistry types;
    player::registerAll(types);
    player::GameHost host(types, assets);
    eng::Runtime& runtime = host.runtime();
    if (!runtime.loadSceneNow(scene)) {
        state.SkipWithError((scene + " does not load").c_str());
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i) runtime.step(1.0f / 60.0f);
    if (setup == Setup::MergePieces) {
        mergePieces(runtime);
        runtime.step(1.0f / 60.0f);
    }
    if (setup == Setup::FourCreamPasses) bench::layFourPasses(runtime, 1.0f / 60.0f);
    for (auto _ : state) {
        auto image = shots.value()->draw(runtime, size);
        benchmark::DoNotOptimize(image);
    }
    const std::size_t renderers = eng::EnabledList<eng::Renderer>::of(runtime).items().size();
    state.counters["renderers"] = double(renderers);
    const player::platform::FrameStats& frame = shots.value()->lastFrame();
    state.counters["draws"] = frame.draws;
    state.counters["simplified"] = frame.simplified;
    state.counters["triangles"] = double(frame.triangles);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(scene + " on " + shots.value()->rendererName());
}

/// Every scene of the repo at the window's size; RollSlime also at the full virtual screen.
const bool kRegistered = [] {
    std::vector<std::string> scenes;
    if (fs::is_directory(kAssets / "scenes")) {
        for (const auto& entry : fs::directory_iterator(kAssets / "scenes")) {
            const fs::path& p = entry.path();
            if (p.extension() == ".json" && p.stem() != "build") scenes.push_back(p.stem());
        }
    }
    std::sort(scenes.begin(), scenes.end());
    for (const std::string& name : scenes) {
        benchmark::RegisterBenchmark(("renderScene/" + name).c_str(),
                                     [name](benchmark::State& s) {
                                         drawScene(s, kAssets, name, {540, 960}, Setup::AsIs);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    // The cream machine's cone once four passes lie on it (about 700 pieces).
    if (fs::exists(kAssets / "scenes" / "CreamMachine.json")) {
        benchmark::RegisterBenchmark(
            "renderScene/CreamMachine_four_passes",
            [](benchmark::State& s) {
                drawScene(s, kAssets, "CreamMachine", {540, 960}, Setup::FourCreamPasses);
            })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    // What `--msaa 4` costs the window on this driver (and what every frame cost before).
    for (const char* name : {"RollSlime", "PieceField"}) {
        if (!fs::exists(kAssets / "scenes" / (std::string(name) + ".json"))) continue;
        benchmark::RegisterBenchmark(("renderScene4x/" + std::string(name)).c_str(),
                                     [name = std::string(name)](benchmark::State& s) {
                                         drawScene(s, kAssets, name, {540, 960}, Setup::AsIs, 4);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("renderAnchor/empty",
                                 [](benchmark::State& s) {
                                     ExtraScene empty("Empty", kEmpty);
                                     drawScene(s, empty.dir, "Empty", {540, 960}, Setup::AsIs);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (fs::exists(kAssets / "scenes/PieceField.json")) {
        benchmark::RegisterBenchmark(
            "renderAnchor/PieceFieldMerged",
            [](benchmark::State& s) {
                drawScene(s, kAssets, "PieceField", {540, 960}, Setup::MergePieces);
            })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark(
        "renderFrame/1080/1920",
        [](benchmark::State& s) {
            if (fs::exists(kAssets / "scenes/RollSlime.json")) {
                drawScene(s, kAssets, "RollSlime", {1080, 1920}, Setup::AsIs);
            } else {
                ExtraScene standIn("RollSlime", kStandIn);
                drawScene(s, standIn.dir, "RollSlime", {1080, 1920}, Setup::AsIs);
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return true;
}();

}  // namespace
