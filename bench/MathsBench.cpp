// The float maths the desktop links (musl's, the web build's own) beside the system library's
// same functions, looked up in libm itself: what giving both builds the same bits costs.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <type_traits>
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

// Calls `f` through the pointer on every input (and the next one, for two arguments).
template <class F>
void run(benchmark::State& state, F f) {
    if (!f) {
        state.SkipWithError("not found in libm.so.6");
        return;
    }
    const std::vector<float>& xs = inputs();
    for (auto _ : state) {
        float sum = 0.0f;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            if constexpr (std::is_same_v<F, Unary>) {
                sum += f(xs[i]);
            } else {
                sum += f(xs[i], xs[i + 1] + 0.5f);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(xs.size() - 1));
}

void BM_Sinf(benchmark::State& s) {
    run<Unary>(s, &::sinf);
}
void BM_SystemSinf(benchmark::State& s) {
    run<Unary>(s, systemFunction<Unary>("sinf"));
}
void BM_Atan2f(benchmark::State& s) {
    run<Binary>(s, &::atan2f);
}
void BM_SystemAtan2f(benchmark::State& s) {
    run<Binary>(s, systemFunction<Binary>("atan2f"));
}
void BM_Expf(benchmark::State& s) {
    run<Unary>(s, &::expf);
}
void BM_SystemExpf(benchmark::State& s) {
    run<Unary>(s, systemFunction<Unary>("expf"));
}

BENCHMARK(BM_Sinf);
BENCHMARK(BM_SystemSinf);
BENCHMARK(BM_Atan2f);
BENCHMARK(BM_SystemAtan2f);
BENCHMARK(BM_Expf);
BENCHMARK(BM_SystemExpf);

}  // namespace
