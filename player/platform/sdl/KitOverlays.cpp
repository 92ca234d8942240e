/*
 * Turns the state of the simulated ads and consent kits into buttons and drawable shapes, and
 * turns touches back into calls on those kits. The kits hold what is showing, so layout is worked
 * out afresh on each call, and this class keeps only which button is held and whether a touch was
 * taken. The button list is the link between the two sides: drawing, pressing and releasing all
 * rebuild it for the same screen size, and the held button is remembered as an index into it. A
 * press must come before its release, since the release acts only on the index the press stored.
 */
#include "player/platform/sdl/KitOverlays.h"

#include <algorithm>
#include <cmath>

#include "kits/Kits.h"

namespace player::platform {

namespace {

// Splits 0xRRGGBB into channels of 0 to 1: 0xff6fae is 255, 111, 174 and becomes 1.0, 0.435,
// 0.682.
eng::Color rgb(int hex, float alpha = 1.0f) {
    return {float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f,
            float(hex & 0xff) / 255.0f, alpha};
}

/// Sizes follow the screen's width so the cards look the same on any virtual screen.
struct Card {
    // In virtual-screen pixels with y growing upwards, so rect.min is the bottom left corner.
    eng::Rect rect;
    float unit;  ///< a hundredth of the screen's width
};

// Centres a card 84 units wide. The height is a fraction of the screen's, capped so that at least
// 4 units stay free above and below. On 1000 x 2000 with 0.42 the unit is 10 and the card 840 x
// 840; the cap of 1920 matters only on very wide screens.
Card card(glm::vec2 screen, float heightFraction) {
    const float unit = screen.x / 100.0f;
    const float w = screen.x * 0.84f;
    const float h = std::min(screen.y * heightFraction, screen.y - 8.0f * unit);
    const glm::vec2 c = screen * 0.5f;
    return {{{c.x - w / 2, c.y - h / 2}, {c.x + w / 2, c.y + h / 2}}, unit};
}

// A strip inside the card. Vertical values are units above the card's bottom edge, horizontal ones
// are fractions of its width. With a unit of 10, a row at 14 with height 11 covers 140 to 250
// pixels above the bottom.
eng::Rect row(const Card& k, float fromBottom, float height, float left, float right) {
    const eng::Rect& r = k.rect;
    const float x0 = r.min.x + (r.max.x - r.min.x) * left;
    const float x1 = r.min.x + (r.max.x - r.min.x) * right;
    return {{x0, r.min.y + fromBottom * k.unit}, {x1, r.min.y + (fromBottom + height) * k.unit}};
}

}  // namespace

// Callers test the width of the result, so a banner that is not showing needs no separate flag.
eng::Rect KitOverlays::bannerRect(glm::vec2 screen) const {
    const auto& ads = kits_.simulatedAds();
    const auto where = ads.bannerPosition();
    if (!where) return {};
    return kits::ads::bannerStrip(screen, *where);
}

// The banner does not count: it takes touches on its own strip and leaves the rest of the screen
// to the game.
bool KitOverlays::modal() const {
    const auto& ads = kits_.simulatedAds();
    return ads.interstitialShowing() || ads.rewardedShowing() ||
           kits_.simulatedConsent().formShowing();
}

// Builds the buttons of one overlay at most. The order of the list matters, because a press is
// stored as an index into it. The actions capture the kit objects themselves, not locals of this
// call, so they can run after it returns.
std::vector<KitOverlays::Choice> KitOverlays::choices(glm::vec2 screen) const {
    auto& ads = kits_.simulatedAds();
    auto& consent = kits_.simulatedConsent();
    std::vector<Choice> out;
    // The consent form comes first: a phone shows it over anything else.
    if (consent.formShowing()) {
        // The card heights here (0.42, 0.62, 0.66) have to match those in shapes(), or the buttons
        // would drift off the card drawn beneath them.
        const Card k = card(screen, 0.42f);
        out.push_back(
            {row(k, 14, 11, 0.08f, 0.92f), "Consent", true, [&consent] { consent.dismiss(); }});
        out.push_back({row(k, 3, 9, 0.08f, 0.92f), "Do not consent", false,
                       [&consent] { consent.dismiss(); }});
    } else if (ads.rewardedShowing()) {
        const Card k = card(screen, 0.62f);
        out.push_back(
            {row(k, 4, 11, 0.06f, 0.47f), "Close", false, [&ads] { ads.finishRewarded(false); }});
        out.push_back(
            {row(k, 4, 11, 0.53f, 0.94f), "Watched", true, [&ads] { ads.finishRewarded(true); }});
    } else if (ads.interstitialShowing()) {
        const Card k = card(screen, 0.66f);
        const float s = 12.0f * k.unit;
        // The centre sits 0.35 of the button's side in from the corner, so the square sticks out a
        // little. With a unit of 10 the side is 120, the centre is 42 pixels in and the edges
        // reach 18 pixels past the card.
        const glm::vec2 corner = k.rect.max - glm::vec2(s * 0.35f);
        out.push_back(
            {{corner - glm::vec2(s / 2), corner + glm::vec2(s / 2)}, "\u00d7", true, [&ads] {
                 ads.closeInterstitial();
             }});
    }
    return out;
}

// Appends in painting order: banner, dimming layer, card, card contents, buttons. A later shape
// covers an earlier one, so the order of the pushes is the layering.
std::vector<OverlayShape> KitOverlays::shapes(glm::vec2 screen, double seconds) const {
    using Kind = OverlayShape::Kind;
    auto& ads = kits_.simulatedAds();
    auto& consent = kits_.simulatedConsent();
    std::vector<OverlayShape> out;
    auto panel = [&](eng::Rect r, eng::Color c, float radius, eng::Color c2 = {0, 0, 0, 0}) {
        out.push_back({Kind::Panel, r, c, c2, radius, {}, 0, false});
    };
    auto text = [&](eng::Rect r, std::string t, int size, eng::Color c, bool bold = false) {
        out.push_back({Kind::Text, r, c, {0, 0, 0, 0}, 0, std::move(t), size, bold});
    };
    const float unit = screen.x / 100.0f;

    // The banner goes in before the dimming layer, so a full-screen overlay darkens it along with
    // the game.
    if (const eng::Rect b = bannerRect(screen); b.size().x > 0) {
        panel(b, rgb(0xfff4fb), 0, rgb(0xffd9ee));
        const float pad = b.size().y * 0.16f;
        const eng::Rect tag{{b.min.x + pad, b.min.y + pad},
                            {b.min.x + pad + b.size().y * 0.9f, b.max.y - pad}};
        panel(tag, rgb(0xff6fae), 3 * unit);
        text(tag, "AD", int(4 * unit), rgb(0xffffff), true);
        text({{tag.max.x + pad, b.min.y}, {b.max.x - pad, b.max.y}},
             "Sparkle Glue \u2014 squish more, spill less!", int(3.6f * unit), rgb(0x7a3f63));
    }

    // The same precedence as in choices(). At most one flag is true, so the card drawn and the
    // buttons laid on it belong to the same overlay.
    const bool form = consent.formShowing();
    const bool rewarded = !form && ads.rewardedShowing();
    const bool interstitial = !form && !rewarded && ads.interstitialShowing();
    if (!form && !rewarded && !interstitial) return out;

    // Covers the whole screen at 62 percent opacity, leaving the game faintly visible behind the
    // card.
    panel({{0, 0}, screen}, rgb(0x1c1030, 0.62f), 0);
    const Card k = card(screen, form ? 0.42f : rewarded ? 0.62f : 0.66f);
    panel(k.rect, rgb(0xffffff), 5 * unit, rgb(0xfde7f3));
    if (form) {
        text(row(k, 44, 12, 0.05f, 0.95f), "Your privacy", int(6 * unit), rgb(0x4a2a5c), true);
        text(row(k, 34, 8, 0.05f, 0.95f), "We and our partners use your data", int(3.6f * unit),
             rgb(0x6d5a78));
        text(row(k, 28, 8, 0.05f, 0.95f), "to show ads that fit you.", int(3.6f * unit),
             rgb(0x6d5a78));
    } else {
        const char* title = rewarded ? "Rewarded video" : "Advertisement";
        // The card's height in units, which lets rows be placed from the top although row() counts
        // from the bottom. For a rewarded card on 1000 x 2000 this is 124, so the title spans 108
        // to 118 and the art 22 to 104.
        const float top = (k.rect.size().y / unit);
        text(row(k, top - 16, 10, 0.05f, 0.85f), title, int(6 * unit), rgb(0x4a2a5c), true);
        // A stand-in for the ad's picture: a soft gradient with a big slime dot in it.
        const eng::Rect art = row(k, rewarded ? 22 : 12, top - (rewarded ? 42 : 32), 0.08f, 0.92f);
        panel(art, rgb(0x9be7ff), 4 * unit, rgb(0xc7a6ff));
        const glm::vec2 c = art.center();
        const float r = std::min(art.size().x, art.size().y) * 0.28f;
        // A square whose corner radius is half its side comes out as a circle.
        panel({c - glm::vec2(r), c + glm::vec2(r)}, rgb(0x7dffb0), r, rgb(0x2fd38a));
        text({{art.min.x, art.min.y}, {art.max.x, art.min.y + 12 * unit}},
             rewarded ? "Watch to earn a reward" : "Slime Workshop Deluxe", int(4.4f * unit),
             rgb(0xffffff), true);
        if (rewarded) {
            const eng::Rect bar = row(k, 17, 2.4f, 0.08f, 0.92f);
            panel(bar, rgb(0xe9d6ee), 1.2f * unit);
            // The bar fills every 6 seconds and starts again: at 9 seconds it is half full. It is
            // decoration only; the video ends through its buttons.
            const float f = float(std::fmod(seconds / 6.0, 1.0));
            panel({bar.min, {bar.min.x + bar.size().x * f, bar.max.y}}, rgb(0xff6fae), 1.2f * unit);
        }
    }
    const auto buttons = choices(screen);
    for (int i = 0; i < int(buttons.size()); ++i) {
        const Choice& c = buttons[std::size_t(i)];
        // The press index refers to this same list, so the button under the finger is the one
        // darkened.
        const bool down = holding_ && pressed_ == i;
        eng::Color top = c.primary ? rgb(0xff6fae) : rgb(0xffffff);
        eng::Color bottom = c.primary ? rgb(0xf0468f) : rgb(0xf3e6f0);
        if (down) {
            top = {top.r * 0.85f, top.g * 0.85f, top.b * 0.85f, 1};
            bottom = {bottom.r * 0.85f, bottom.g * 0.85f, bottom.b * 0.85f, 1};
        }
        // Half the shorter side rounds the ends fully, giving a pill, or a circle for the square
        // close button.
        const float radius = std::min(c.rect.size().x, c.rect.size().y) * 0.5f;
        panel(c.rect, top, radius, bottom);
        text(c.rect, c.label, int(c.rect.size().y * 0.42f),
             c.primary ? rgb(0xffffff) : rgb(0x7a3f63), true);
    }
    return out;
}

// Clears the last press first, then looks for a button under the point. With a full-screen overlay
// up, a touch that misses the buttons is still taken, with the index left at -1, so its release
// does nothing.
bool KitOverlays::press(glm::vec2 p, glm::vec2 screen) {
    pressed_ = -1;
    holding_ = false;
    const auto buttons = choices(screen);
    for (int i = 0; i < int(buttons.size()); ++i) {
        if (buttons[std::size_t(i)].rect.contains(p)) pressed_ = i;
    }
    const eng::Rect banner = bannerRect(screen);
    holding_ = pressed_ >= 0 || modal() || (banner.size().x > 0 && banner.contains(p));
    return holding_;
}

// Lifting away from the pressed button cancels it. The list is rebuilt here and may have shrunk
// since the press if the overlay closed meanwhile, hence the bounds check before indexing.
void KitOverlays::release(glm::vec2 p, glm::vec2 screen) {
    const auto buttons = choices(screen);
    const int i = pressed_;
    // The press is forgotten before the action runs, so no button is left looking held when the
    // action changes the overlay.
    pressed_ = -1;
    holding_ = false;
    if (i >= 0 && i < int(buttons.size()) && buttons[std::size_t(i)].rect.contains(p)) {
        buttons[std::size_t(i)].act();
    }
}

}  // namespace player::platform
