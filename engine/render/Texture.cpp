#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/data/AssetDesc.h"

namespace eng {

namespace {

std::uint8_t toByte(float v) {
    // Round half up without lround's call: it is the inner loop of every painted texture.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

/// Coverage of a pixel by a shape from its signed distance in pixels: a one-pixel soft edge,
/// so round things do not look jagged on a phone.
float coverage(float signedDistance) {
    return std::clamp(0.5f - signedDistance, 0.0f, 1.0f);
}

/// Signed distance to a rounded rectangle centred at the origin.
float roundedRectDistance(glm::vec2 p, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p) - (half - radius);
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

/// Signed distance to a triangle pointing down: its tip at the origin, its flat top `height`
/// above it and `halfWidth` to each side there.
float coneDistance(glm::vec2 p, float halfWidth, float height) {
    const glm::vec2 q(halfWidth, height);
    p.x = std::abs(p.x);
    const glm::vec2 a = p - q * std::clamp(glm::dot(p, q) / glm::dot(q, q), 0.0f, 1.0f);
    const glm::vec2 b = p - q * glm::vec2(std::clamp(p.x / q.x, 0.0f, 1.0f), 1.0f);
    const float side = p.y * q.x - p.x * q.y;  // > 0 on the inner side of the slanted edge
    const float below = q.y - p.y;             // > 0 under the flat top
    const float dist2 = std::min(glm::dot(a, a), glm::dot(b, b));
    const float inside = std::min(side, below);
    return inside > 0 ? -std::sqrt(dist2) : std::sqrt(dist2);
}

/// A picture of a finished ice cream: a waffle cone under `colors.size()` tiers of cream,
/// bottom to top, each narrower than the one below, and an optional cherry on top. Proportions
/// follow the picture's size, so a level card and its enlarged pop-up look alike.
struct TiersPicture {
    std::vector<Color> colors;
    Color cone, back, topping;
    bool hasTopping = false;
    glm::vec2 size;

    Color operator()(glm::vec2 p) const {
        const float w = size.x, h = size.y, m = std::min(w, h);
        const float cx = w * 0.5f;
        const float tipY = h * 0.05f, topY = h * 0.42f, coneHalf = w * 0.24f;
        Color out = back;
        // The cone, with a faint diagonal lattice pressed into the waffle.
        const glm::vec2 fromTip(p.x - cx, p.y - tipY);
        const float coneDist = coneDistance(fromTip, coneHalf, topY - tipY);
        if (coneDist < 1.0f) {
            const float spacing = std::max(m * 0.07f, 3.0f);
            const float lineWidth = std::max(m * 0.008f, 0.6f);
            float line = 0.0f;
            for (float u : {(fromTip.x + fromTip.y) / spacing, (fromTip.x - fromTip.y) / spacing}) {
                const float f = u - std::floor(u);
                line = std::max(line, coverage(std::min(f, 1.0f - f) * spacing - lineWidth));
            }
            const Color pressed{cone.r * 0.88f, cone.g * 0.88f, cone.b * 0.88f, cone.a};
            out = mix(out, mix(cone, pressed, line), coverage(coneDist));
        }
        // Tiers from the bottom up, each drawn over the one below, with a thin darker rim so
        // two tiers of one flavour still read as two.
        const float n = static_cast<float>(colors.size());
        const float baseY = topY - h * 0.03f, crownY = h * 0.84f;
        const float tier = (crownY - baseY) / n;
        const float rim = std::max(m * 0.012f, 0.75f);
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const float k = n > 1 ? static_cast<float>(i) / (n - 1.0f) : 0.0f;
            const glm::vec2 half(w * (0.34f - 0.15f * k), tier * 0.5f + h * 0.015f);
            const glm::vec2 centre(cx, baseY + (static_cast<float>(i) + 0.5f) * tier);
            const float dist =
                roundedRectDistance(p - centre, half, std::min(half.y * 0.95f, half.x));
            if (dist >= 1.0f) continue;
            const Color c = colors[i];
            const Color edge{c.r * 0.82f, c.g * 0.82f, c.b * 0.82f, c.a};
            out = mix(out, mix(c, edge, 1.0f - coverage(dist + rim)), coverage(dist));
        }
        if (hasTopping) {
            const float r = m * 0.06f;
            const float d = glm::length(p - glm::vec2(cx, crownY + r * 0.55f)) - r;
            out = mix(out, topping, coverage(d));
        }
        return out;
    }
};

/// Paints every pixel centre through `paint`, written straight into the buffer: the kinds are
/// templates, so the loop inlines each kind's arithmetic.
template <class Paint>
void paintAll(std::vector<std::uint8_t>& pixels, int w, int h, const Paint& paint) {
    std::uint8_t* out = pixels.data();
    for (int y = 0; y < h; ++y) {
        const float py = float(y) + 0.5f;
        for (int x = 0; x < w; ++x, out += 4) {
            const Color c = paint(glm::vec2(float(x) + 0.5f, py));
            out[0] = toByte(c.r);
            out[1] = toByte(c.g);
            out[2] = toByte(c.b);
            out[3] = toByte(c.a);
        }
    }
}

}  // namespace

Texture::Texture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

const std::vector<std::uint8_t>& Texture::pixels() const {
    // Even the buffer waits for its first reader: a large texture that is never drawn costs
    // no memory.
    std::call_once(painted_, [this] {
        pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
        if (painter_) painter_(pixels_);
        painter_ = nullptr;
    });
    return pixels_;
}

std::span<std::uint8_t> Texture::editPixels() {
    pixels();
    ++revision_;
    return pixels_;
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    const auto& p = pixels();
    return {p[i] / 255.0f, p[i + 1] / 255.0f, p[i + 2] / 255.0f, p[i + 3] / 255.0f};
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels();
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    pixels_[i] = toByte(c.r);
    pixels_[i + 1] = toByte(c.g);
    pixels_[i + 2] = toByte(c.b);
    pixels_[i + 3] = toByte(c.a);
    ++revision_;
}

Result<std::shared_ptr<Texture>> textureFromDescription(const nlohmann::json& desc,
                                                        const std::string& where, bool asSprite) {
    data::AssetDesc d(desc, where);
    const std::string kind =
        d.choice("kind", "solid",
                 {"solid", "gradient", "rounded-rect", "circle", "stripes", "dots", "tiers"});
    const int w = d.integer("width", 64, 1, 4096), h = d.integer("height", 64, 1, 4096);
    const Color color = d.color("color", {1, 1, 1, 1});
    const Color clear{color.r, color.g, color.b, 0.0f};
    std::shared_ptr<Texture> tex =
        asSprite ? std::make_shared<Sprite>(w, h) : std::make_shared<Texture>(w, h);
    if (asSprite) {
        auto& s = static_cast<Sprite&>(*tex);
        s.pivot = d.vec2("pivot", {0.5f, 0.5f}, 0.0f, 1.0f);
        if (d.has("border")) {
            const auto* b = d.list("border");
            if (b && b->size() == 4 && std::all_of(b->begin(), b->end(), [](const auto& e) {
                    return e.is_number() && e.template get<float>() >= 0;
                })) {
                s.border = {(*b)[0].get<float>(), (*b)[1].get<float>(), (*b)[2].get<float>(),
                            (*b)[3].get<float>()};
            } else if (b) {
                d.fail("border", "expected [left, bottom, right, top] in pixels, each 0 or more");
            }
        }
    }
    const glm::vec2 size{static_cast<float>(w), static_cast<float>(h)};
    const glm::vec2 centre = size * 0.5f;
    // Each kind is a function from a pixel centre to a colour, run over the pixels when they
    // are first read.
    auto later = [&](auto paint) {
        tex->paintLater(
            [w, h, paint](std::vector<std::uint8_t>& px) { paintAll(px, w, h, paint); });
    };
    if (kind == "solid") {
        later([color](glm::vec2) { return color; });
    } else if (kind == "gradient") {
        const Color to =
            d.color("color2", {color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, color.a});
        const std::string dir =
            d.choice("direction", "vertical", {"vertical", "horizontal", "radial"});
        const int axis = dir == "vertical" ? 0 : dir == "horizontal" ? 1 : 2;
        later([=](glm::vec2 p) {
            const float t = axis == 0   ? p.y / size.y
                            : axis == 1 ? p.x / size.x
                                        : glm::length((p - centre) / centre);
            return mix(color, to, std::clamp(t, 0.0f, 1.0f));
        });
    } else if (kind == "rounded-rect") {
        const float maxRadius = std::min(w, h) * 0.5f;
        const float radius = d.number("radius", maxRadius * 0.5f, 0.0f, maxRadius);
        // "outline", not "border": a sprite's "border" is its nine-slice margins.
        const float border = d.number("outline", 0.0f, 0.0f, maxRadius);
        const Color borderColor = d.color("outlineColor", {0, 0, 0, 1});
        const Color back = d.color("background", clear);
        later([=](glm::vec2 p) {
            const float dist = roundedRectDistance(p - centre, centre, radius);
            Color inside = color;
            if (border > 0) inside = mix(color, borderColor, 1.0f - coverage(dist + border));
            return mix(back, inside, coverage(dist));
        });
    } else if (kind == "circle") {
        const Color back = d.color("background", clear);
        const float radius = std::min(w, h) * 0.5f;
        later([=](glm::vec2 p) {
            return mix(back, color, coverage(glm::length(p - centre) - radius));
        });
    } else if (kind == "stripes") {
        const Color other = d.color("color2", {1, 1, 1, 1});
        const float width = d.number("stripeWidth", 8.0f, 1.0f, 4096.0f);
        const float angle = glm::radians(d.number("angle", 45.0f, -360.0f, 360.0f));
        const glm::vec2 across(std::cos(angle), std::sin(angle));
        later([=](glm::vec2 p) {
            // Distance to the nearest stripe boundary gives the same soft edge as the shapes.
            const float u = glm::dot(p, across) / width;
            const float f = u - std::floor(u);
            const float edge = std::min(f, 1.0f - f) * width;
            const bool first = static_cast<long>(std::floor(u)) % 2 == 0;
            const float own = 0.5f + 0.5f * std::clamp(edge, 0.0f, 1.0f);
            return first ? mix(other, color, own) : mix(color, other, own);
        });
    } else if (kind == "tiers") {
        TiersPicture picture;
        picture.size = size;
        picture.cone = d.color("coneColor", {0.91f, 0.72f, 0.48f, 1.0f});
        picture.back = d.color("background", clear);
        picture.hasTopping = d.has("topping");
        picture.topping = d.color("topping", {0.93f, 0.25f, 0.35f, 1.0f});
        if (const nlohmann::json* list = d.list("colors")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                auto c = data::parseColor((*list)[i]);
                if (!c) {
                    d.fail("colors", "item " + std::to_string(i) + ": " + c.error());
                    break;
                }
                picture.colors.push_back(c.value());
            }
            if (picture.colors.empty() || picture.colors.size() > 8) {
                d.fail("colors", "expected 1 to 8 tier colours, bottom to top");
            }
        } else if (!d.has("colors")) {
            d.fail("colors", "the tiers need their colours, bottom to top");
        }
        later(std::move(picture));
    } else {
        const Color back = d.color("background", clear);
        const float spacing = d.number("spacing", 16.0f, 2.0f, 4096.0f);
        const float radius = d.number("dotRadius", 4.0f, 0.5f, spacing * 0.5f);
        later([=](glm::vec2 p) {
            const glm::vec2 cell = p / spacing;
            const glm::vec2 local = (cell - glm::floor(cell) - 0.5f) * spacing;
            return mix(back, color, coverage(glm::length(local) - radius));
        });
    }
    if (auto st = d.finish(); !st) return Error{st.error()};
    return tex;
}

}  // namespace eng
