// The float maths the desktop links (musl's, the web build's own) beside the system library's
// same functions, looked up in libm itself: what giving both builds the same bits costs.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <vector>

namespace {

using Unary = float (*)(float);
using Binary = float (*)(float, float);

const std::vector<float>& inputs() {
    static const std::vector<float> xs = [] {
        std::vector<float> v(4096);
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = -12.0f + 24.0f * float(i) / 4096.0f;
        return v;
    }();
    return xs;
}

template <class F>
F systemFunction(const char* name) {
    void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    return libm ? reinterpret_cast<F>(dlsym(libm, name)) : nullptr;
}

void runUnary(benchmark::State& state, Unary f) {
    if (!f) {
        state.SkipWithError("not found in libm.so.6");
        return;
    }
    const std::vector<float>& xs = inputs();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float x : xs) sum += f(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(xs.size()));
}

void runBinary(benchmark::State& state, Binary f) {
    if (!f) {
        state.SkipWithError("not found in libm.so.6");
        return;
    }
    const std::vector<float>& xs = inputs();
    for (auto _ : state) {
        float sum = 0.0f;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) sum += f(xs[i], xs[i + 1] + 0.5f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(xs.size() - 1));
}

void BM_Sinf(benchmark::State& s) {
    runUnary(s, &::sinf);
}
void BM_SystemSinf(benchmark::State& s) {
    runUnary(s, systemFunction<Unary>("sinf"));
}
void BM_Atan2f(benchmark::State& s) {
    runBinary(s, &::atan2f);
}
void BM_SystemAtan2f(benchmark::State& s) {
    runBinary(s, systemFunction<Binary>("atan2f"));
}
void BM_Expf(benchmark::State& s) {
    runUnary(s, &::expf);
}
void BM_SystemExpf(benchmark::State& s) {
    runUnary(s, systemFunction<Unary>("expf"));
}

BENCHMARK(BM_Sinf);
BENCHMARK(BM_SystemSinf);
BENCHMARK(BM_Atan2f);
BENCHMARK(BM_SystemAtan2f);
BENCHMARK(BM_Expf);
BENCHMARK(BM_SystemExpf);

}  // namespace
