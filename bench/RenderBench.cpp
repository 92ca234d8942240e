// What a headless frame of the roll-slime scene costs the player's renderer: drawing it and
// reading the pixels back, at the window's size and at the full virtual screen. On CI this is
// Mesa's llvmpipe, so the figures are the software renderer's (docs/player.md).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "player/GameHost.h"
#include "player/Registration.h"
#include "player/platform/sdl/Shots.h"

namespace {

namespace fs = std::filesystem;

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

void renderFrame(benchmark::State& state) {
    auto shots = player::platform::ShotRenderer::create();
    if (!shots) {
        state.SkipWithError(shots.error().c_str());
        return;
    }
    eng::TypeRegistry types;
    player::registerAll(types);
    fs::path assets = SLIME_DEFAULT_ASSETS;
    const bool rollSlime = fs::exists(assets / "scenes/RollSlime.json");
    const fs::path temp = fs::temp_directory_path() / ("slime-bench-" + std::to_string(getpid()));
    if (!rollSlime) {
        fs::create_directories(temp / "scenes");
        fs::create_directories(temp / "resources");
        std::ofstream(temp / "scenes/build.json") << R"({"scenes": []})";
        std::ofstream(temp / "scenes/RollSlime.json") << kStandIn;
        assets = temp;
    }
    {
        player::GameHost host(types, assets);
        eng::Runtime& runtime = host.runtime();
        if (!runtime.loadSceneNow("RollSlime")) {
            state.SkipWithError("RollSlime does not load");
            return;
        }
        for (int i = 0; i < 30; ++i) runtime.step(1.0f / 60.0f);
        const glm::ivec2 size(int(state.range(0)), int(state.range(1)));
        for (auto _ : state) {
            auto image = shots.value()->draw(runtime, size);
            benchmark::DoNotOptimize(image);
        }
        state.SetLabel((rollSlime ? "RollSlime on " : "stand-in scene on ") +
                       shots.value()->rendererName());
    }
    fs::remove_all(temp);
}

BENCHMARK(renderFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace
