/*
 * Turns a sound description into a clip whose samples are computed when first read.
 * audioClipFromDescription checks the fields at load and hands synthLater a closure; samples()
 * runs it once, and synthesise fills the buffer in order with one recipe per kind, then scales it
 * to the asked volume. The sample count is set at load, so length() is right before any sample
 * exists.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>

#include "engine/data/AssetDesc.h"

namespace eng {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kRate = float(AudioClip::kSampleRate);

float wave(const std::string& shape, float phase) {  // phase in cycles
    // Keeps the part within the cycle, so callers can let phase grow without limit.
    const float f = phase - std::floor(phase);
    if (shape == "square") return f < 0.5f ? 1.0f : -1.0f;
    // Starts at 1, falls to -1 at f = 0.5 and climbs back; f = 0.25 gives 0.
    if (shape == "triangle") return 4.0f * std::abs(f - 0.5f) - 1.0f;
    if (shape == "saw") return 2.0f * f - 1.0f;
    return std::sin(kTwoPi * f);
}

/// Attack / release ramps so a sound never starts or stops with a click of its own.
float edges(float t, float seconds, float attack, float release) {
    // The lower ramp wins where the two overlap in a short sound. With 0.3 s and a release of
    // 0.05, t = 0.275 gives 0.5. A ramp of 0 is skipped, which also avoids dividing by it.
    float g = 1.0f;
    if (attack > 0 && t < attack) g = t / attack;
    if (release > 0 && seconds - t < release)
        g = std::min(g, std::max(0.0f, (seconds - t) / release));
    return g;
}

/// Chamberlin state-variable filter: low-pass and band-pass outputs from one state.
struct Svf {
    float low = 0, band = 0;
    void step(float in, float cutoff, float damping) {
        // The cutoff is held to a sixth of the rate, 7350 Hz, where f reaches 1; a larger f can
        // make this filter unstable. The update order matters: low takes the previous band, and
        // high takes the new low.
        const float f = 2.0f * std::sin(3.14159265f * std::min(cutoff, kRate / 6.0f) / kRate);
        low += f * band;
        const float high = in - low - damping * band;
        band += f * high;
    }
};

void normalise(std::vector<float>& s, float volume) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    // An all-zero buffer has no peak to divide by and stays silent.
    if (peak <= 0.0f) return;
    for (float& v : s) v *= volume / peak;
}

void synthesise(std::vector<float>& samples, const std::string& kind, float seconds, float freq,
                float volume, int seed, const std::string& shape, float to, float attack,
                float release, float wetness);

}  // namespace

Result<std::shared_ptr<AudioClip>> audioClipFromDescription(const nlohmann::json& desc,
                                                            const std::string& where) {
    data::AssetDesc d(desc, where);
    if (!d.has("kind")) return Error{where + ", field kind: a sound needs a kind"};
    const std::string kind = d.choice(
        "kind", "tone", {"tone", "sweep", "noise", "squish", "pop", "click", "chime", "whoosh"});
    struct Defaults {
        float seconds, frequency;
    };
    static const std::map<std::string, Defaults, std::less<>> defaults = {
        {"tone", {0.3f, 440.0f}},   {"sweep", {0.3f, 300.0f}},  {"noise", {0.2f, 3000.0f}},
        {"squish", {0.3f, 140.0f}}, {"pop", {0.12f, 500.0f}},   {"click", {0.03f, 2500.0f}},
        {"chime", {0.8f, 880.0f}},  {"whoosh", {0.5f, 1200.0f}}};
    // Throws for a kind the table lacks, so a new kind needs an entry here as well as in the
    // choice list, and its own branch in synthesise, where the last else takes whatever is left.
    const Defaults def = defaults.at(kind);
    const float seconds = d.number("seconds", def.seconds, 0.005f, 10.0f);
    const float freq = d.number("frequency", def.frequency, 20.0f, 20000.0f);
    const float volume = d.number("volume", 0.8f, 0.0f, 1.0f);
    const int seed = d.integer("seed", 1, 0, 1 << 30);
    std::string shape = "sine";
    float to = freq, attack = 0.005f, release = 0.02f, wetness = 0.6f;
    if (kind == "tone" || kind == "sweep") {
        shape = d.choice("wave", "sine", {"sine", "square", "triangle", "saw"});
        attack = d.number("attack", 0.01f, 0.0f, seconds);
        release = d.number("release", 0.05f, 0.0f, seconds);
    }
    if (kind == "sweep") to = d.number("to", freq * 3.0f, 20.0f, 20000.0f);
    if (kind == "squish") wetness = d.number("wetness", 0.6f, 0.0f, 1.0f);
    // Field errors are returned here, before a clip is made.
    if (auto st = d.finish(); !st) return Error{st.error()};

    auto clip = std::make_shared<AudioClip>();
    const auto n = static_cast<std::size_t>(std::lround(seconds * kRate));
    // Captures by value, because the closure runs long after these locals are gone. A 0.3 s sound
    // asks for 13230 samples.
    clip->synthLater(n, [=](std::vector<float>& samples) {
        synthesise(samples, kind, seconds, freq, volume, seed, shape, to, attack, release, wetness);
    });
    return clip;
}

namespace {

void synthesise(std::vector<float>& samples, const std::string& kind, float seconds, float freq,
                float volume, int seed, const std::string& shape, float to, float attack,
                float release, float wetness) {
    const std::size_t n = samples.size();
    // Seeded from the description, so a clip's noise is the same on each run of a build.
    std::mt19937 rng(static_cast<std::uint32_t>(seed));
    std::uniform_real_distribution<float> white(-1.0f, 1.0f);
    Svf filter;
    // Phases add up step by step, so a changing pitch bends the wave without jumps.
    float phase = 0.0f, phase2 = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate, u = t / seconds;  // u: 0..1 through the sound
        float s = 0.0f;
        if (kind == "tone") {
            phase += freq / kRate;
            s = wave(shape, phase) * edges(t, seconds, attack, release);
        } else if (kind == "sweep") {
            // Exponential glide: equal musical steps per second, as the ear hears a slide.
            phase += freq * std::pow(to / freq, u) / kRate;
            // From 300 to 900 Hz, the pitch at u = 0.5 is 300 * sqrt(3), about 520 Hz, not 600.
            s = wave(shape, phase) * edges(t, seconds, attack, release);
        } else if (kind == "noise") {
            filter.step(white(rng), freq, 1.2f);
            s = filter.low * std::exp(-4.0f * u) * edges(t, seconds, 0.002f, 0.01f);
        } else if (kind == "squish") {
            // Wet squelch: low rumbling tone bending down under filtered noise whose brightness
            // wobbles like air pushed through goo.
            const float wobble =
                0.5f + 0.5f * std::sin(kTwoPi * 3.0f * u + 1.3f * std::sin(kTwoPi * 7.0f * u));
            // Wetness sets how far the brightness swings: at 0.6 the cutoff moves between 300 and
            // 1140 Hz, at 0 it stays at 300.
            filter.step(white(rng), 300.0f + 1400.0f * wobble * wetness, 0.5f);
            // Bends from 1.3 to 0.8 times the frequency: 140 Hz starts at 182 and ends near 112.
            phase += freq * (1.3f - 0.5f * u) / kRate;
            const float body = std::sin(kTwoPi * phase) * (1.0f - wetness * 0.5f);
            // The square root puts the loudest point a quarter of the way in: a quick swell, then
            // a slow fade to zero.
            s = (filter.band * (0.4f + wetness) + body * 0.6f) *
                std::sin(3.14159265f * std::sqrt(u)) * (0.6f + 0.4f * wobble);
        } else if (kind == "pop") {
            // A bubble: a sine whose pitch rises fast as it bursts, gone in a blink.
            phase += freq * (1.0f + 2.0f * u) / kRate;
            s = std::sin(kTwoPi * phase) * std::exp(-6.0f * u) * edges(t, seconds, 0.001f, 0.005f);
            // Added after the ramps, so the first 3 ms keep a sharp edge.
            if (t < 0.003f) s += 0.5f * white(rng);
        } else if (kind == "click") {
            phase += freq / kRate;
            s = (std::sin(kTwoPi * phase) * 0.7f + white(rng) * 0.3f) * std::exp(-10.0f * u);
        } else if (kind == "chime") {
            // Bell partials (not whole multiples) that die away faster the higher they are.
            phase += freq / kRate;
            phase2 += freq * 2.76f / kRate;
            // Relies on phase not being wrapped to 0..1: times 5.4, each wrap would make this
            // partial jump.
            const float third = std::sin(kTwoPi * phase * 5.4f);
            s = (std::sin(kTwoPi * phase) * std::exp(-3.0f * u) +
                 0.5f * std::sin(kTwoPi * phase2) * std::exp(-5.0f * u) +
                 0.25f * third * std::exp(-8.0f * u)) *
                edges(t, seconds, 0.002f, 0.02f);
        } else {  // whoosh: band of noise sweeping up and back, swelling in the middle
            // The cutoff runs from 0.3 to 1.5 times the frequency and back: 360 to 1800 Hz for
            // 1200.
            filter.step(white(rng), freq * (0.3f + 1.2f * std::sin(3.14159265f * u)), 0.7f);
            s = filter.band * std::sin(3.14159265f * u);
        }
        samples[i] = s;
    }
    // Levels inside the recipes are therefore only relative; the loudest sample ends at volume.
    normalise(samples, volume);
}

}  // namespace

const std::vector<float>& AudioClip::samples() const {
    // Callers on other threads wait here until the buffer is full. The synth is dropped afterwards
    // to free what it captured.
    std::call_once(made_, [this] {
        if (!synth_) return;
        samples_.assign(count_, 0.0f);
        synth_(samples_);
        synth_ = nullptr;
    });
    return samples_;
}

// Not guarded by made_, so call it before other threads can read the clip.
void AudioClip::setSamples(std::vector<float> samples) {
    samples_ = std::move(samples);
    count_ = samples_.size();
    synth_ = nullptr;
}

// Must come before the first samples() call, since made_ lets the synth run only once.
void AudioClip::synthLater(std::size_t count, Synth synth) {
    count_ = count;
    synth_ = std::move(synth);
}

}  // namespace eng
