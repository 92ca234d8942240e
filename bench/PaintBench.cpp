// What painting costs a frame on a 2,550-vertex slime with a 256 x 256 paint texture: a paint
// sphere touching it, a segment brush, a spray of 200 particles, and the fade, each beside its
// anchor in the same run (a frame with no painter, a plain pass over the same mesh arrays, a
// plain copy of the texture).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/objects/RenderMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "kits/paint/PaintCanvas.h"
#include "kits/paint/PaintFade.h"
#include "kits/paint/Paintable.h"
#include "kits/paint/PaintableTexture.h"
#include "kits/paint/ParticlePainter.h"
#include "kits/paint/RegisterPaint.h"
#include "kits/paint/SegmentPainter.h"
#include "kits/paint/SpherePainter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A slime of radius 0.5 at the origin (50 segments, 49 rings: 2,550 vertices), paintable.
struct Slime {
    Slime() {
        eng::registerRender(types);
        eng::registerPhysics(types);
        kits::paint::registerPaint(types);
        runtime.addModule(physics);
        physics.setMeshSource(eng::renderMeshSource());
        eng::GameObject& o = runtime.createObject("slime");
        o.setActive(false);
        mesh = eng::meshes::sphere(0.5f, 50, 49);
        o.addComponent<eng::MeshFilter>().sharedMesh = mesh;
        o.addComponent<eng::MeshRenderer>().sharedMaterials = {std::make_shared<eng::Material>()};
        o.addComponent<eng::MeshCollider>();
        o.addComponent<kits::paint::Paintable>();
        paint = &o.addComponent<kits::paint::PaintableTexture>();
        o.setActive(true);
        object = &o;
    }
    ~Slime() { runtime.shutdown(); }

    eng::TypeRegistry types;
    eng::Physics physics;
    eng::Runtime runtime{types};
    std::shared_ptr<eng::Mesh> mesh;
    eng::GameObject* object = nullptr;
    kits::paint::PaintableTexture* paint = nullptr;
};

// The anchor of the surface queries: one plain pass over the triangles' corner positions.
void BM_PassOverSlimeTriangles(benchmark::State& state) {
    Slime s;
    const auto& v = s.mesh->vertices();
    const auto& ix = s.mesh->triangles();
    for (auto _ : state) {
        glm::vec3 sum(0.0f);
        for (std::uint32_t i : ix) sum += v[i];
        benchmark::DoNotOptimize(sum);
    }
    state.counters["triangles"] = double(ix.size() / 3);
}
BENCHMARK(BM_PassOverSlimeTriangles)->Unit(benchmark::kMicrosecond);

// The anchor of the painter frames: a frame of the same runtime with no painter.
void BM_FrameWithoutPainters(benchmark::State& state) {
    Slime s;
    for (auto _ : state) s.runtime.step(kFrame);
}
BENCHMARK(BM_FrameWithoutPainters)->Unit(benchmark::kMicrosecond);

// Painters work the slime's side, 45 degrees up, moving 1 cm a frame along it: near a pole of
// the uv sphere a dab covers a whole ring of u, the texture's width, which costs more.
constexpr float kSide = 0.70710678f;

// A 5 cm paint sphere resting on the surface.
void BM_SpherePainterFrame(benchmark::State& state) {
    Slime s;
    eng::GameObject& ball = s.runtime.createObject("ball");
    ball.addComponent<kits::paint::SpherePainter>();
    float z = 0.0f;
    for (auto _ : state) {
        z = z > 0.2f ? -0.2f : z + 0.01f;
        ball.transform().setPosition({0.52f * kSide, 0.52f * kSide, z});
        s.runtime.step(kFrame);
    }
}
BENCHMARK(BM_SpherePainterFrame)->Unit(benchmark::kMicrosecond);

// A brush segment from half a metre out to the slime's centre.
void BM_SegmentPainterFrame(benchmark::State& state) {
    Slime s;
    eng::GameObject& brush = s.runtime.createObject("brush");
    eng::GameObject& tip = s.runtime.createObject("tip", &brush.transform());
    brush.addComponent<kits::paint::SegmentPainter>().end = &tip;
    float z = 0.0f;
    for (auto _ : state) {
        z = z > 0.2f ? -0.2f : z + 0.01f;
        brush.transform().setPosition({kSide, kSide, z});
        tip.transform().setPosition({0, 0, z});
        s.runtime.step(kFrame);
    }
}
BENCHMARK(BM_SegmentPainterFrame)->Unit(benchmark::kMicrosecond);

// 200 particles in the air above the slime, falling onto it.
void BM_ParticlePainterFrame200(benchmark::State& state) {
    Slime s;
    eng::GameObject& nozzle = s.runtime.createObject("nozzle");
    nozzle.setActive(false);
    nozzle.transform().setPosition({0, 1.2f, 0});
    nozzle.transform().setEulerAngles({90, 0, 0});
    auto& ps = nozzle.addComponent<eng::ParticleSystem>();
    ps.rate = 200;  // a second of life: 200 in the air
    ps.lifetime = 1;
    ps.speed = 2;
    ps.coneAngle = 20;
    nozzle.addComponent<kits::paint::ParticlePainter>();
    nozzle.setActive(true);
    for (int i = 0; i < 60; ++i) s.runtime.step(kFrame);
    for (auto _ : state) s.runtime.step(kFrame);
    state.counters["particles"] = double(ps.particles().size());
}
BENCHMARK(BM_ParticlePainterFrame200)->Unit(benchmark::kMicrosecond);

// The fade's pass over a painted 256 x 256 texture, beside a plain copy of the same pixels.
void BM_FadePass256(benchmark::State& state) {
    eng::Texture t(256, 256);
    // The pass reads and writes every texel whether paint is left or not.
    for (auto _ : state) benchmark::DoNotOptimize(kits::paint::fadeAlpha(t, 1));
}
BENCHMARK(BM_FadePass256)->Unit(benchmark::kMicrosecond);

void BM_CopyTexture256(benchmark::State& state) {
    eng::Texture t(256, 256);
    std::vector<std::uint8_t> out(t.pixels().size());
    for (auto _ : state) {
        std::memcpy(out.data(), t.pixels().data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CopyTexture256)->Unit(benchmark::kMicrosecond);

// One dab of 10 texels' radius.
void BM_Dab10Texels(benchmark::State& state) {
    eng::Texture t(256, 256);
    kits::paint::Stamp s;
    s.uv = {0.5f, 0.5f};
    s.radius = 10.0f / 256.0f;
    s.color = {1, 0, 0, 0.5f};
    for (auto _ : state) benchmark::DoNotOptimize(kits::paint::stamp(t, s));
}
BENCHMARK(BM_Dab10Texels)->Unit(benchmark::kMicrosecond);

}  // namespace
