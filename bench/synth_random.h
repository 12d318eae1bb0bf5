#pragma once
// A seeded random source whose numbers are the same on every platform: the
// standard distributions may differ between libraries, the engine doesn't.
#include <cmath>
#include <cstdint>
#include <random>

namespace plenvix::synth {

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // In [0, 1).
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }
    // Box-Muller; one of the pair is thrown away to keep the state simple.
    double normal(double sigma) {
        double u = 1.0 - unit();  // (0, 1]: log stays finite
        double v = unit();
        return sigma * std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace plenvix::synth
