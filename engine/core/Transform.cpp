#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace eng {

namespace {
float wrapDegrees(float d) {
    float w = std::fmod(d, 360.0f);
    if (w < 0.0f) w += 360.0f;
    // Rounding may land a hair under 360; an author reads that as 0.
    if (w >= 360.0f - 1e-4f) w = 0.0f;
    if (std::fabs(w) < 1e-4f) w = 0.0f;
    return w;
}
}  // namespace

glm::quat eulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 quatToEuler(const glm::quat& q) {
    // For R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
    // R[1][0] = cos x sin z, R[1][1] = cos x cos z (row, column).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Gimbal lock: only y + z (or y - z) is defined; put it all in y.
        z = 0.0f;
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)),
            wrapDegrees(glm::degrees(z))};
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float length = glm::length(forward);
    if (!(length > 1e-6f) || !std::isfinite(length)) return {1.0f, 0.0f, 0.0f, 0.0f};
    const glm::vec3 f = forward / length;
    glm::vec3 u = glm::length(up) > 1e-6f ? glm::normalize(up) : glm::vec3(0, 1, 0);
    if (glm::length(glm::cross(u, f)) < 1e-4f) {
        // Looking along the up axis: any up across it will do; take the world axis least
        // in line with the forward, so the answer does not jump for nearby directions.
        u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, f.y > 0 ? -1.0f : 1.0f);
    }
    // glm::quatLookAtLH points +Z along the direction, as our left-handed frame wants.
    return glm::normalize(glm::quatLookAtLH(f, u));
}

Transform* Transform::child(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(i)];
}

int Transform::siblingIndex() const {
    if (!parent_) {
        Scene* scene = gameObject().scene();
        if (!scene) return 0;
        const auto& roots = scene->rootObjects();
        auto it = std::find(roots.begin(), roots.end(), &gameObject());
        return static_cast<int>(it - roots.begin());
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    std::erase(list, this);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(*this)) {
        runtime().log().error("setParent: \"" + gameObject().name() +
                              "\" cannot become a child of its own descendant");
        return;
    }
    if (gameObject().isTemplate() != (parent ? parent->gameObject().isTemplate() : false)) {
        runtime().log().error("setParent: a template and a scene object cannot be mixed");
        return;
    }
    Scene* home = gameObject().scene();
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();

    runtime().detachRoot(gameObject());
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        // A root stays in the scene it was in, like the rest of its old tree.
        Scene& scene = home ? *home : runtime().activeScene();
        gameObject().scene_ = &scene;
        scene.roots_.push_back(&gameObject());
    }
    markDirty(kMatrixDirty | kFrameDirty);

    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        setLocalScale(worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) *
                      glm::sign(parentScale));
    }
    const bool parentActive = parent_ ? parent_->gameObject().activeInHierarchy() : true;
    runtime().refreshActive(gameObject(), parentActive);
}

void Transform::markSubtree(std::uint8_t bits) {
    // The inverse follows the matrix; it is never the reason to walk on.
    dirty_ |= static_cast<std::uint8_t>(bits | ((bits & kMatrixDirty) ? kInverseDirty : 0));
    for (Transform* c : children_) c->markDirty(bits);
}

void Transform::recomputeMatrix() const {
    // T * R * S written out: the rotation's columns scaled, the position in the last column.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0.0f),
                          glm::vec4(r[1] * localScale_.y, 0.0f),
                          glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
    if (parent_) {
        const glm::mat4& p = parent_->localToWorldMatrix();
        // Both are affine: the bottom rows are (0, 0, 0, 1), so three columns of products do.
        for (int c = 0; c < 4; ++c) {
            world_[c] = p[0] * local[c].x + p[1] * local[c].y + p[2] * local[c].z;
        }
        world_[3] += p[3];
    } else {
        world_ = local;
    }
    dirty_ = static_cast<std::uint8_t>((dirty_ & ~kMatrixDirty) | kInverseDirty);
}

void Transform::recomputeFrame() const {
    const bool even = localScale_.x == localScale_.y && localScale_.y == localScale_.z;
    if (parent_) {
        parent_->refreshFrame();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
        evenAbove_ = parent_->evenAbove_ && parent_->evenSelf_;
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        evenAbove_ = true;
    }
    evenSelf_ = even;
    // Kept for the quick local offsets of children: a multiply is cheaper than a divide.
    inverseScale_ = 1.0f / worldScale_;
    dirty_ = static_cast<std::uint8_t>(dirty_ & ~kFrameDirty);
}

bool Transform::parentIsRotationAndScale() const {
    // Scales that are even on every axis commute with rotations, so a parent whose own
    // parents all scale evenly has a world linear part of exactly rotation times lossy scale
    // (its own scale may be uneven). A zero scale has no inverse either way.
    parent_->refreshFrame();
    if (!parent_->evenAbove_) return false;
    const glm::vec3& s = parent_->worldScale_;
    return s.x != 0.0f && s.y != 0.0f && s.z != 0.0f;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    refreshMatrix();
    if (dirty_ & kInverseDirty) {
        inverse_ = glm::inverse(world_);
        dirty_ = static_cast<std::uint8_t>(dirty_ & ~kInverseDirty);
    }
    return inverse_;
}

void Transform::setPosition(const glm::vec3& world) {
    if (!parent_) {
        localPosition_ = world;
    } else if (parentIsRotationAndScale()) {
        localPosition_ = (glm::inverse(parent_->rotation()) * (world - parent_->position())) *
                         parent_->inverseScale_;
    } else {
        localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.0f));
    }
    markDirty(kMatrixDirty);
}

void Transform::setRotation(const glm::quat& world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::translate(const glm::vec3& delta, Space space) {
    // Most scripts drift every frame: under parents that only rotate and scale evenly the
    // offset maps into local space directly, and no world matrix has to be rebuilt for it.
    if (!parent_) {
        localPosition_ += space == Space::Self ? localRotation_ * delta : delta;
    } else if (parentIsRotationAndScale()) {
        const glm::vec3 inParent = space == Space::Self ? localRotation_ * delta
                                                        : glm::inverse(parent_->rotation()) * delta;
        localPosition_ += inParent * parent_->inverseScale_;
    } else {
        const glm::vec3 worldDelta = space == Space::Self ? transformDirection(delta) : delta;
        setPosition(position() + worldDelta);
        return;
    }
    markDirty(kMatrixDirty);
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat r = eulerToQuat(eulerDegrees);
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * r);
    } else {
        setRotation(r * rotation());
    }
}

void Transform::lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldPoint - position();
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, worldUp));
}

}  // namespace eng
