// The 2D passes of the desktop renderer: UI canvases (images, nine slices, fills, texts, drop-down
// lists) and the kits' overlays, as quads in virtual-screen pixels.
#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRect.h"
#include "player/platform/sdl/GlRenderer.h"
#include "player/platform/sdl/GlShaders.h"
#include "player/platform/sdl/KitOverlays.h"

namespace player::platform {

using shaders::uniform;

namespace {

// Alpha multiplies too, so a half-transparent tint also fades the graphic.
eng::Color times(const eng::Color& a, const eng::Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// ------------------------------------------------------------------------------- UI

void GlRenderer::readyUi() {
    // Uniform values belong to a program, so both need the screen size and scale; drawQuad sets
    // just what varies per quad.
    for (Program* p : {&ui_, &uiShaped_}) {
        gl::UseProgram(p->id);
        gl::Uniform2f(p->at("uScreen"), virtual_.x, virtual_.y);
        gl::Uniform1f(p->at("uPx"), 1.0f / scale_);
        gl::Uniform1i(p->at("uTex"), 0);
    }
    // The loop leaves a program current that other passes may since have replaced. Null makes the
    // next drawQuad bind its program itself.
    uiBound_ = nullptr;
}

// Expects readyUi to have run and quadVao_ and quadVbo_ to be bound, since it uploads into
// whatever array buffer is current. Rounded or radial quads take the shaped program, and switching
// happens when the choice differs from the last quad's.
void GlRenderer::drawQuad(const Quad& q) {
    Program& p = q.radius > 0.0f || q.radial != 0 ? uiShaped_ : ui_;
    if (uiBound_ != &p) {
        gl::UseProgram(p.id);
        uiBound_ = &p;
    }
    const eng::Rect& r = q.rect;
    // Four vertices of x, y, u, v in strip order: lower left, lower right, upper left, upper
    // right, with y growing upwards.
    const float corners[16] = {r.min.x,   r.min.y,   q.uvMin.x, q.uvMin.y, r.max.x,   r.min.y,
                               q.uvMax.x, q.uvMin.y, r.min.x,   r.max.y,   q.uvMin.x, q.uvMax.y,
                               r.max.x,   r.max.y,   q.uvMax.x, q.uvMax.y};
    // Gradient, corners and radial angle are measured against this rect. An unset shape falls back
    // to the quad itself; a partly filled image passes its full rect instead.
    const eng::Rect& s = q.shape.size().x > 0 || q.shape.size().y > 0 ? q.shape : q.rect;
    uniform(p.at("uColor"), q.color);
    uniform(p.at("uColor2"), q.color2);
    gl::Uniform4f(p.at("uShape"), s.min.x, s.min.y, s.max.x, s.max.y);
    gl::Uniform1f(p.at("uRadius"), q.radius);
    gl::Uniform1i(p.at("uRadial"), q.radial);
    gl::Uniform1f(p.at("uFill"), q.fill);
    // The shader multiplies by a texel in every case, so a quad without a texture still needs one
    // bound.
    gl::BindTexture(GL_TEXTURE_2D, q.texture ? q.texture : whiteTexture_);
    // Respecifying the whole store lets the driver hand out fresh memory instead of waiting for
    // the previous quad's draw to finish with it.
    gl::BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GlRenderer::drawText(const std::string& text, const eng::Rect& rect, int fontSize,
                          int alignment, const eng::Color& color, bool bold) {
    const int column = alignment % 3, line = alignment / 3;  // upper-left first, row by row
    const TextCache::Align align = column == 0   ? TextCache::Align::Left
                                   : column == 1 ? TextCache::Align::Center
                                                 : TextCache::Align::Right;
    // Glyphs are rasterised at output resolution: size 20 at a scale of 1.5 asks for 30 pixels,
    // and the result is divided by the scale again below. The minimum of 1 keeps tiny sizes valid.
    const int pixels = std::max(1, int(std::lround(float(fontSize) * scale_)));
    const int wrap = std::max(1, int(std::lround(rect.size().x * scale_)));
    const TextCache::Entry* e = texts_->get(text, pixels, wrap, align, bold);
    if (!e) return;
    const glm::vec2 size = glm::vec2(float(e->width), float(e->height)) / scale_;
    // Nothing clips to the rect: text larger than it spills over, on both sides when centred and
    // away from the anchored edge otherwise.
    float x = column == 0   ? rect.min.x
              : column == 1 ? rect.center().x - size.x / 2
                            : rect.max.x - size.x;
    float y = line == 0   ? rect.max.y - size.y
              : line == 1 ? rect.center().y - size.y / 2
                          : rect.min.y;
    // Whole output pixels keep the glyphs crisp.
    x = std::round(x * scale_) / scale_;
    // At a scale of 2, a y of 10.3 becomes 20.6 output pixels, rounds to 21 and returns as 10.5.
    y = std::round(y * scale_) / scale_;
    Quad q;
    q.rect = {{x, y}, {x + size.x, y + size.y}};
    q.uvMin = {0, 1};  // the surface's rows run top-down
    q.uvMax = {1, 0};
    q.color = color;
    q.texture = e->texture;
    drawQuad(q);
}

void GlRenderer::drawUi(eng::Runtime& runtime) {
    // The same order the UI module hit-tests in, so what is drawn on top takes the touch.
    const std::vector<eng::Canvas*> canvases = eng::canvasesInDrawOrder(runtime);
    // Without a depth test, draw order alone decides what lies on top.
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: half-transparent over opaque gives 0.5 +
    // 1 * 0.5 = 1, where the colour factors would leave 0.75 in the framebuffer.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    readyUi();
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(quadVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    for (eng::Canvas* c : canvases) drawUiObject(c->gameObject());
    // Comes after the canvases so that open lists cover them, whichever canvas they belong to.
    drawOpenDropdowns(runtime);
}

// Draws the object's image, then its text, then its children, so children lie on top. An inactive
// object cuts off its whole subtree; one without a UIRect draws nothing itself but its children
// are still visited.
void GlRenderer::drawUiObject(eng::GameObject& object) {
    if (!object.activeInHierarchy()) return;
    const eng::UIRect* rectComponent = object.getComponent<eng::UIRect>();
    const eng::Rect rect =
        rectComponent ? rectComponent->screenRect() : eng::Rect{{0, 0}, virtual_};
    // A button or drop-down tints the graphic on its own object: pressed, disabled or normal.
    eng::Color tint{1, 1, 1, 1};
    const eng::Dropdown* dropdown = nullptr;
    // The first enabled Selectable decides. If it is not a drop-down, dropdown stays null and no
    // fallback label is drawn below.
    for (const eng::Selectable* s : object.getComponents<eng::Selectable>()) {
        if (!s->enabled()) continue;
        tint = s->tint();
        dropdown = dynamic_cast<const eng::Dropdown*>(s);
        break;
    }
    if (const eng::Image* image = object.getComponent<eng::Image>();
        image && image->enabled() && rectComponent) {
        Quad q;
        q.rect = rect;
        q.color = times(image->color, tint);
        const std::shared_ptr<eng::Sprite>& sprite = image->sprite;
        if (sprite) {
            q.texture = gpuTexture(sprite);
            // Fits the sprite inside the rect, centred. A 200x100 sprite wants 2; in a 300x100
            // rect the ratio 3 is wider, so it becomes 200x100 with 50 free on either side. The
            // height checks keep both divisions off zero. Nine slices work from rect and ignore
            // this fit.
            if (image->preserveAspect && sprite->height() > 0 && rect.size().y > 0) {
                const float want = float(sprite->width()) / float(sprite->height());
                const glm::vec2 size = rect.size();
                const glm::vec2 fit = size.x / size.y > want ? glm::vec2(size.y * want, size.y)
                                                             : glm::vec2(size.x, size.x / want);
                q.rect = {rect.center() - fit / 2.0f, rect.center() + fit / 2.0f};
            }
        }
        const float fill = image->fillAmount();
        if (image->imageType == eng::Image::Type::Filled) {
            // Must be saved before the cut below, so that the shader still knows the full extent.
            q.shape = q.rect;
            const glm::vec2 size = q.rect.size();
            switch (image->fillMethod) {
                case eng::Image::FillMethod::Horizontal:
                    // Position and texture coordinate shrink together, which crops the sprite
                    // instead of squeezing it: 200 wide at fill 0.25 draws 50 pixels showing the
                    // left quarter.
                    q.rect.max.x = q.rect.min.x + size.x * fill;
                    q.uvMax.x = fill;
                    break;
                case eng::Image::FillMethod::Vertical:
                    q.rect.max.y = q.rect.min.y + size.y * fill;
                    q.uvMax.y = fill;
                    break;
                case eng::Image::FillMethod::Radial:
                    // These numbers are the ones uRadial expects in kUiFs; 0 means no radial cut.
                    q.radial = image->fillClockwise ? 1 : 2;
                    q.fill = fill;
                    break;
            }
            // An empty radial fill would still keep pixels at angle exactly zero, because the
            // shader discards just what exceeds the fill.
            if (fill > 0.0f) drawQuad(q);
        } else if (image->imageType == eng::Image::Type::Sliced && sprite &&
                   glm::length(sprite->border) > 0.0f) {
            // Nine slices: the border keeps its pixels, the middle stretches.
            const glm::vec4 b = sprite->border;
            const glm::vec2 tex(float(sprite->width()), float(sprite->height()));
            // Borders shrink when the rect cannot hold them: 30 + 30 in a width of 40 gives 0.667,
            // so both sides take 20 and the middle vanishes. They are not enlarged, and the inner
            // maximum avoids dividing by zero.
            const float sx = std::min(1.0f, rect.size().x / std::max(1.0f, b.x + b.z));
            const float sy = std::min(1.0f, rect.size().y / std::max(1.0f, b.y + b.w));
            const float xs[4] = {rect.min.x, rect.min.x + b.x * sx, rect.max.x - b.z * sx,
                                 rect.max.x};
            const float ys[4] = {rect.min.y, rect.min.y + b.y * sy, rect.max.y - b.w * sy,
                                 rect.max.y};
            // Texture cuts use the unscaled border, so a shrunken corner still shows its whole
            // artwork: a border of 16 in a 64-wide sprite cuts at 0.25.
            const float us[4] = {0, b.x / tex.x, 1 - b.z / tex.x, 1};
            const float vs[4] = {0, b.y / tex.y, 1 - b.w / tex.y, 1};
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    Quad s = q;
                    s.rect = {{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}};
                    s.uvMin = {us[i], vs[j]};
                    s.uvMax = {us[i + 1], vs[j + 1]};
                    drawQuad(s);
                }
            }
        } else {
            drawQuad(q);
        }
    }
    if (const eng::Text* text = object.getComponent<eng::Text>();
        text && text->enabled() && rectComponent) {
        const bool bold = text->font.find("Bold") != std::string::npos ||
                          text->font.find("bold") != std::string::npos;
        drawText(text->text, rect, text->fontSize, int(text->alignment), times(text->color, tint),
                 bold);
    }
    // A drop-down with no Text on a direct child gets its current option drawn here. An inactive
    // child with a Text still counts as a label.
    if (dropdown && rectComponent && !dropdown->options.empty()) {
        bool hasLabel = false;
        for (eng::Transform* child : object.transform().children()) {
            hasLabel = hasLabel || child->gameObject().getComponent<eng::Text>() != nullptr;
        }
        if (!hasLabel) {
            const int value = dropdown->value();
            // Proportions follow the height: 50 high gives a left inset of 15 and a font size of
            // 21.
            const eng::Rect inset{{rect.min.x + rect.size().y * 0.3f, rect.min.y}, rect.max};
            drawText(dropdown->options[std::size_t(value)] + "  \u25be", inset,
                     int(rect.size().y * 0.42f), int(eng::Text::Alignment::MiddleLeft),
                     {0.3f, 0.2f, 0.35f, 1.0f}, false);
        }
    }
    for (eng::Transform* child : object.transform().children()) {
        // A canvas inside another is drawn in its own turn, by its sorting order.
        if (child->gameObject().getComponent<eng::Canvas>()) continue;
        // The tint is not handed down; a child starts from white and looks for a Selectable of its
        // own.
        drawUiObject(child->gameObject());
    }
}

void GlRenderer::drawOpenDropdowns(eng::Runtime& runtime) {
    for (eng::Dropdown* d : eng::openDropdowns(runtime)) {
        for (int i = 0; i < int(d->options.size()); ++i) {
            const eng::Rect row = d->optionRect(i);
            Quad q;
            q.rect = row;
            const bool chosen = i == d->value();
            q.color =
                chosen ? eng::Color{1.0f, 0.86f, 0.93f, 1.0f} : eng::Color{1.0f, 1.0f, 1.0f, 0.97f};
            drawQuad(q);
            const eng::Rect inset{{row.min.x + row.size().y * 0.3f, row.min.y}, row.max};
            drawText(d->options[std::size_t(i)], inset, int(row.size().y * 0.42f),
                     int(eng::Text::Alignment::MiddleLeft), {0.3f, 0.2f, 0.35f, 1.0f}, chosen);
        }
    }
}

// Shapes are painted in list order, later ones on top. Blending, depth test, culling and active
// texture unit are not set here, so the caller must have them as drawUi leaves them.
void GlRenderer::drawOverlay(const std::vector<OverlayShape>& shapes) {
    if (shapes.empty()) return;
    readyUi();
    gl::BindVertexArray(quadVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    for (const OverlayShape& s : shapes) {
        if (s.kind == OverlayShape::Kind::Text) {
            drawText(s.text, s.rect, s.fontSize, int(eng::Text::Alignment::MiddleCenter), s.color,
                     s.bold);
            continue;
        }
        // A soft shadow under cards and buttons lifts them off the game.
        if (s.radius > 0.0f && s.color.a >= 0.99f) {
            // Limited to nearly opaque shapes, since a translucent one would let the shadow show
            // through. It has to be drawn before the shape itself.
            Quad shadow;
            // A card 400 high drops its shadow by 12, one 100 high by the minimum of 4.
            // Subtracting moves it down because y grows upwards.
            const float drop = std::max(4.0f, s.rect.size().y * 0.03f);
            shadow.rect = {s.rect.min - glm::vec2(0, drop), s.rect.max - glm::vec2(0, drop)};
            shadow.color = {0.2f, 0.05f, 0.2f, 0.18f};
            shadow.radius = s.radius;
            drawQuad(shadow);
        }
        Quad q;
        q.rect = s.rect;
        q.color = s.color;
        // With a visible alpha this is the bottom colour of a vertical gradient whose top is
        // color.
        q.color2 = s.color2;
        q.radius = s.radius;
        drawQuad(q);
    }
}

}  // namespace player::platform
