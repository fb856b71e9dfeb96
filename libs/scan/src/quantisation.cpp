#include "quantisation.hpp"

#include <cmath>
#include <cstring>
#include <limits>

namespace sornscan {

double QuantisationStep(sornbase::ComponentType component, double precision) {
    double step = component == sornbase::ComponentType::Range ? precision / 1000.0 : precision;
    // A step too small for floats would turn positive multiples into 0.
    if (!std::isfinite(step) || step < 1e-30 || step > 1e30)
        return 0;
    return step;
}

bool Quantise(const float *values, uint64_t count, double step, bool keepPositive, int32_t *out) {
    constexpr double limit = std::numeric_limits<int32_t>::max();
    for (uint64_t k = 0; k < count; ++k) {
        double scaled = static_cast<double>(values[k]) / step;
        if (!(std::fabs(scaled) <= limit)) // infinite, not a number or too large
            return false;
        // Rounded half away from zero, as llround does, without its library call: within the
        // limit the truncation and what it leaves are exact.
        auto whole = static_cast<int64_t>(scaled);
        double rest = scaled - static_cast<double>(whole);
        whole += rest >= 0.5 ? 1 : rest <= -0.5 ? -1 : 0;
        auto q = static_cast<int32_t>(whole);
        if (keepPositive && values[k] > 0 && q <= 0)
            q = 1;
        out[k] = q;
    }
    return true;
}

void Dequantise(void *buffer, uint64_t count, double step) {
    auto *bytes = static_cast<uint8_t *>(buffer);
    for (uint64_t k = 0; k < count; ++k) {
        int32_t q;
        std::memcpy(&q, bytes + 4 * k, 4);
        float v = static_cast<float>(q * step);
        std::memcpy(bytes + 4 * k, &v, 4);
    }
}

} // namespace sornscan
