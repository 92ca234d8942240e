// Textures and sprites: RGBA pixels on the CPU that a renderer uploads, painted procedurally
// from asset descriptions (solid, gradient, rounded-rect, circle, stripes, dots).
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Result.h"
#include "engine/core/Value.h"

namespace eng {

class Texture : public Asset {
  public:
    /// A transparent black texture of the given size in pixels (at least 1 x 1).
    Texture(int width = 1, int height = 1);

    int width() const { return width_; }
    int height() const { return height_; }
    /// RGBA, 8 bits a channel, rows from the bottom up (as GL takes them), width() * 4 bytes a row.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// Pixel (x, y), origin bottom-left; out-of-range reads give transparent black.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    /// The pixels to write into in place (a brush stroke), laid out as pixels(); the revision
    /// bumps at the call, so write before the frame draws.
    std::span<std::uint8_t> editPixels() {
        ++revision_;
        return pixels_;
    }
    /// Bumped by every write, so a renderer knows when to upload again.
    std::uint64_t revision() const { return revision_; }

  private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t revision_ = 0;
};

/// A texture drawn as a UI image: adds the pivot and the nine-slice border.
class Sprite : public Texture {
  public:
    using Texture::Texture;
    glm::vec2 pivot{0.5f, 0.5f};  ///< 0..1 of the size, from the bottom-left
    glm::vec4 border{0.0f};       ///< pixels kept unstretched: left, bottom, right, top
};

/// Paints a texture (or a sprite when `asSprite`) from {"type": ..., "kind": ..., ...}.
Result<std::shared_ptr<Texture>> textureFromDescription(const nlohmann::json& desc,
                                                        const std::string& where, bool asSprite);

}  // namespace eng
