// What loading a scene of many prefab pieces costs: 300 instances of one prefab under one
// parent, every third one overriding a child, gathered into a list by {"childrenOf": ...}, as
// the needle stages of the activities are built. The anchor is the JSON library parsing the
// same texts, in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "player/GameHost.h"
#include "player/Registration.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kPieces = 300;

/// Holds the pieces, as an activity script holds its needle stage.
struct PieceList : eng::Script {
    std::vector<eng::Ref<eng::GameObject>> pieces;
    static void reflect(eng::Reflect<PieceList>& r) { r.field("pieces", &PieceList::pieces); }
};

struct Folder {
    fs::path dir = fs::temp_directory_path() / ("slime-bench-" + std::to_string(::getpid()));
    std::string prefabText, sceneText;
    Folder() {
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "resources");
        json prefab = {{"objects",
                        {{{"name", "Piece"},
                          {"tag", "parts"},
                          {"components",
                           {{{"type", "MeshFilter"}, {"mesh", "Ball"}},
                            {{"type", "MeshRenderer"}, {"sharedMaterials", {"Pink"}}},
                            {{"type", "SphereCollider"}, {"radius", 0.1}}}},
                          {"children", {{{"name", "shine"}, {"active", true}}}}}}},
                       {"assets",
                        {{"Ball", {{"type", "Mesh"}, {"shape", "sphere"}, {"radius", 0.1}}},
                         {"Pink", {{"type", "Material"}, {"color", "#ff8fc8"}}}}}};
        json pieces = json::array();
        for (int i = 0; i < kPieces; ++i) {
            json piece = {{"prefab", "Piece"},
                          {"name", "Piece" + std::to_string(i)},
                          {"position", {i % 20 * 0.1, i / 20 * 0.1, 0}}};
            if (i % 3 == 0) piece["overrides"] = {{"shine", {{"active", false}}}};
            pieces.push_back(piece);
        }
        json scene = {{"objects",
                       {{{"name", "Pieces"}, {"children", pieces}},
                        {{"name", "Game"},
                         {"components",
                          {{{"type", "PieceList"}, {"pieces", {{"childrenOf", "/Pieces"}}}}}}}}}};
        prefabText = prefab.dump(1);
        sceneText = scene.dump(1);
        std::ofstream(dir / "resources" / "Piece.json") << prefabText;
        std::ofstream(dir / "scenes" / "pieces.json") << sceneText;
    }
    ~Folder() { fs::remove_all(dir); }
};

void BM_LoadScene300PrefabPieces(benchmark::State& state) {
    Folder folder;
    eng::TypeRegistry types;
    player::registerAll(types);
    types.add<PieceList, eng::Script>("PieceList");
    player::GameHost host(types, folder.dir);
    for (auto _ : state) {
        if (!host.runtime().loadSceneNow("pieces")) state.SkipWithError("the scene did not load");
        host.runtime().step(1.0f / 60.0f);  // starts, and the unload of the last copy, count
    }
    state.counters["objects"] = kPieces * 2 + 2;
}

void BM_AnchorParseTheSameJson(benchmark::State& state) {
    Folder folder;
    for (auto _ : state) {
        benchmark::DoNotOptimize(json::parse(folder.sceneText));
        benchmark::DoNotOptimize(json::parse(folder.prefabText));
    }
}

}  // namespace

BENCHMARK(BM_LoadScene300PrefabPieces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorParseTheSameJson)->Unit(benchmark::kMillisecond);
