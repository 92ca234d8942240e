#include "kits/paint/PaintCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Texture.h"

namespace kits::paint {

namespace {

constexpr float kByte = 1.0f / 255.0f;

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

/// Index of texel `i` along an axis of `n` texels, or -1 when it falls off without wrapping.
int texelIndex(int i, int n, bool wrap) {
    if (i >= 0 && i < n) return i;
    if (!wrap) return -1;
    const int m = i % n;
    return m < 0 ? m + n : m;
}

}  // namespace

int stamp(eng::Texture& texture, const Stamp& s) {
    const int w = texture.width(), h = texture.height();
    const float r = s.radius;
    if (!(r > 0.0f) || !std::isfinite(r) || !std::isfinite(s.uv.x) || !std::isfinite(s.uv.y)) {
        return 0;
    }
    // The metric in texel units: one texel is 1/w of u and 1/h of v.
    const float su = 1.0f / float(w), sv = 1.0f / float(h);
    const float gxx = s.metric[0][0] * su * su;
    const float gxy = 0.5f * (s.metric[0][1] + s.metric[1][0]) * su * sv;
    const float gyy = s.metric[1][1] * sv * sv;
    const float det = gxx * gyy - gxy * gxy;
    if (!(det > 0.0f) || !std::isfinite(det)) return 0;

    // Half extents of the ellipse xᵀGx <= r², from the diagonal of G's inverse. A mapping
    // that stretches a dab past the texture is never meant; wrapped axes stop at half so no
    // texel is visited twice.
    float ex = r * std::sqrt(gyy / det), ey = r * std::sqrt(gxx / det);
    ex = std::min(ex, s.wrapU ? float(w) * 0.5f - 1.0f : float(w));
    ey = std::min(ey, s.wrapV ? float(h) * 0.5f - 1.0f : float(h));
    const float hard = std::clamp(s.hardness, 0.0f, 1.0f);
    // At least one texel of soft edge, measured along the way from the centre (the ellipse may
    // be many texels long one way and few the other), so a hard dab is not ragged and a soft
    // one keeps its falloff. No way out is shorter than the short semi-axis, so a dab whose
    // falloff is wider than a texel even there needs no per-texel work for it.
    const float half = 0.5f * (gxx + gyy);
    const float shortAxis =
        r / std::sqrt(half + std::sqrt(0.25f * (gxx - gyy) * (gxx - gyy) + gxy * gxy));
    const bool evenEdge = hard <= 1.0f - 1.0f / std::max(shortAxis, 1.0f);
    const float cx = s.uv.x * float(w), cy = s.uv.y * float(h);
    // One texel of margin takes the colour without alpha (see the header).
    const int x0 = int(std::floor(cx - ex)) - 1, x1 = int(std::ceil(cx + ex)) + 1;
    const int y0 = int(std::floor(cy - ey)) - 1, y1 = int(std::ceil(cy + ey)) + 1;
    if (!s.wrapU && (x1 < 0 || x0 >= w)) return 0;
    if (!s.wrapV && (y1 < 0 || y0 >= h)) return 0;

    const float sr = std::clamp(s.color.r, 0.0f, 1.0f);
    const float sg = std::clamp(s.color.g, 0.0f, 1.0f);
    const float sb = std::clamp(s.color.b, 0.0f, 1.0f);
    const float alpha = std::clamp(s.color.a, 0.0f, 1.0f);
    const std::uint8_t br = toByte(sr), bg = toByte(sg), bb = toByte(sb);
    const float invR2 = 1.0f / (r * r);

    std::uint8_t* pixels = texture.editPixels().data();
    int covered = 0;
    for (int y = y0; y <= y1; ++y) {
        const int ty = texelIndex(y, h, s.wrapV);
        if (ty < 0) continue;
        const float dy = float(y) + 0.5f - cy;
        for (int x = x0; x <= x1; ++x) {
            const int tx = texelIndex(x, w, s.wrapU);
            if (tx < 0) continue;
            const float dx = float(x) + 0.5f - cx;
            const float q = (gxx * dx * dx + 2.0f * gxy * dx * dy + gyy * dy * dy) * invR2;
            std::uint8_t* p = pixels + (std::size_t(ty) * std::size_t(w) + std::size_t(tx)) * 4;
            float cover = 0.0f;
            if (q < 1.0f) {
                const float t = std::sqrt(q);
                float inner = hard;
                if (!evenEdge && t > 0.0f) {
                    const float toEdge = std::sqrt(dx * dx + dy * dy) / t;
                    inner = std::min(hard, 1.0f - std::min(1.0f, 1.0f / toEdge));
                }
                if (t <= inner) {
                    cover = 1.0f;
                } else {
                    const float f = 1.0f - (t - inner) / (1.0f - inner);
                    cover = f * f * (3.0f - 2.0f * f);
                }
            }
            const float sa = alpha * cover;
            if (!(sa > 0.0f)) {
                if (p[3] == 0) p[0] = br, p[1] = bg, p[2] = bb;
                continue;
            }
            ++covered;
            const float keep = float(p[3]) * kByte * (1.0f - sa);
            const float oa = sa + keep;
            const float src = sa / oa, dst = keep * kByte / oa;
            p[0] = toByte(sr * src + float(p[0]) * dst);
            p[1] = toByte(sg * src + float(p[1]) * dst);
            p[2] = toByte(sb * src + float(p[2]) * dst);
            p[3] = toByte(oa);
        }
    }
    return covered;
}

bool fadeAlpha(eng::Texture& texture, int step) {
    step = std::clamp(step, 0, 255);
    std::uint8_t* p = texture.editPixels().data();
    const std::size_t n = std::size_t(texture.width()) * std::size_t(texture.height());
    bool left = false;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t& a = p[i * 4 + 3];
        a = a > step ? std::uint8_t(a - step) : std::uint8_t(0);
        left |= a != 0;
    }
    return left;
}

int paintedTexels(const eng::Texture& texture) {
    const auto& px = texture.pixels();
    int n = 0;
    for (std::size_t i = 3; i < px.size(); i += 4) n += px[i] != 0;
    return n;
}

}  // namespace kits::paint
