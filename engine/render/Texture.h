// Textures and sprites: RGBA pixels on the CPU that a renderer uploads, painted procedurally
// from asset descriptions (solid, gradient, rounded-rect, circle, stripes, dots).
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <mutex>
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
    /// Fills a width * height * 4 byte buffer (laid out as pixels()).
    using Painter = std::function<void(std::vector<std::uint8_t>& pixels)>;

    /// A transparent black texture of the given size in pixels (at least 1 x 1).
    Texture(int width = 1, int height = 1);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// RGBA, 8 bits a channel, rows from the bottom up (as GL takes them), width() * 4 bytes a row.
    /// A described texture is painted on the first call: a run that never draws (the headless
    /// runner, a file check) never pays for it. Safe from a loading thread.
    const std::vector<std::uint8_t>& pixels() const;
    /// Pixel (x, y), origin bottom-left; out-of-range reads give transparent black.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    /// The pixels to write into in place (a brush stroke), laid out as pixels(); the revision
    /// bumps at the call, so write before the frame draws.
    std::span<std::uint8_t> editPixels();
    /// Bumped by every write, so a renderer knows when to upload again.
    std::uint64_t revision() const { return revision_; }

    void warm() const override { (void)pixels(); }

    /// Paints later, on the first read of the pixels (the loaders do this).
    void paintLater(Painter painter) { painter_ = std::move(painter); }

  private:
    int width_, height_;
    mutable std::vector<std::uint8_t> pixels_;
    mutable Painter painter_;
    mutable std::once_flag painted_;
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
