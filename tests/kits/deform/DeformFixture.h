// The bench for squish and damage tests: the whole game host (physics with the render layer's
// mesh source, UI, audio) with a camera at (0, 0, -3) looking along +Z, slimes made in code,
// the finger, and measures of how far a mesh is from its rest shape.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <glm/geometric.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Renderer.h"
#include "player/GameHost.h"
#include "player/Registration.h"
#include "tests/support/RepoAssets.h"

namespace test {

struct DeformTypes {
    DeformTypes() { player::registerAll(types); }
    eng::TypeRegistry types;
};

/// The largest distance between matching points of two lists (infinity when a point is not
/// finite or the lengths differ), so one number says "back at rest" and "never NaN".
inline float farthest(std::span<const glm::vec3> a, std::span<const glm::vec3> b) {
    if (a.size() != b.size()) return INFINITY;
    float worst = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const float d = glm::length(a[i] - b[i]);
        if (!std::isfinite(d)) return INFINITY;
        worst = std::max(worst, d);
    }
    return worst;
}

class DeformFixture : public ::testing::Test {
  protected:
    DeformFixture() {
        registered.types.restoreStatics();
        eng::GameObject& cam = make("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0.0f, 0.0f, -3.0f});
        camera = &cam.addComponent<eng::Camera>();
    }
    ~DeformFixture() override { registered.types.restoreStatics(); }

    eng::Runtime& rt() { return host.runtime(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt().step(1.0f / 60.0f);
    }
    eng::GameObject& make(std::string name, eng::GameObject* parent = nullptr) {
        return rt().createObject(std::move(name), parent ? &parent->transform() : nullptr);
    }
    /// The slime mesh every test shares: a sphere of radius 0.5 (a few hundred vertices).
    std::shared_ptr<eng::Mesh> blob() {
        if (!blob_) blob_ = eng::meshes::sphere(0.5f, 24, 12);
        return blob_;
    }
    /// A drawn sphere of the shared mesh at `position`, with a sphere collider of its size
    /// (or a mesh collider following the mesh, when `meshCollider`).
    eng::GameObject& slime(std::string name, glm::vec3 position = {0, 0, 0},
                           bool meshCollider = false) {
        eng::GameObject& o = make(std::move(name));
        o.transform().setPosition(position);
        o.addComponent<eng::MeshFilter>().sharedMesh = blob();
        o.addComponent<eng::MeshRenderer>();
        if (meshCollider) {
            o.addComponent<eng::MeshCollider>();
        } else {
            o.addComponent<eng::SphereCollider>().setRadius(0.5f);
        }
        host.physics().syncTransforms();
        return o;
    }
    glm::vec2 screenOf(const glm::vec3& world) const {
        return glm::vec2(camera->worldToScreenPoint(world));
    }
    void touch(eng::TouchPhase phase, glm::vec2 at) {
        rt().input().queueTouch(0, phase, at);
        step();
    }
    /// Finger down at `at`, held for `frames` frames in all (the first is the press).
    void hold(glm::vec2 at, int frames) {
        touch(eng::TouchPhase::Began, at);
        for (int i = 1; i < frames; ++i) touch(eng::TouchPhase::Stationary, at);
    }
    void lift(glm::vec2 at) { touch(eng::TouchPhase::Ended, at); }
    /// The distance a ray from the camera through `at` travels to the first collider.
    float rayDistance(glm::vec2 at) {
        host.physics().syncTransforms();
        auto hit = host.physics().raycast(camera->screenPointToRay(at));
        return hit ? hit->distance : INFINITY;
    }
    /// Error lines logged so far.
    int errors() const {
        return static_cast<int>(
            std::count_if(logs.lines().begin(), logs.lines().end(),
                          [](const auto& l) { return l.level == eng::LogLevel::Error; }));
    }
    /// The mesh an object draws now.
    static const eng::Mesh& drawnOf(eng::GameObject& o) {
        return *o.getComponent<eng::MeshFilter>()->sharedMesh;
    }
    /// Index of the vertex of the rest shape nearest the camera (the front of a slime at 0).
    static std::size_t frontVertex(std::span<const glm::vec3> rest) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < rest.size(); ++i) {
            if (rest[i].z < rest[best].z) best = i;
        }
        return best;
    }

    DeformTypes registered;
    player::GameHost host{registered.types, repoAssets()};
    eng::LogRecorder logs{host.runtime().log()};
    eng::Camera* camera = nullptr;

  private:
    std::shared_ptr<eng::Mesh> blob_;
};

}  // namespace test
