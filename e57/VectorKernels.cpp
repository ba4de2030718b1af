/*
 * Asks the processor once for AVX2 and for the AVX-512 features the wide kernels use, and caches
 * each answer in a function static. One atomic flag switches the AVX2 kernels off for the process,
 * and inUse combines that flag with the AVX2 answer.
 */
#include "e57/VectorKernels.hpp"

#include <atomic>

namespace e57 {
namespace {

std::atomic<bool> allowed{true};

}  // namespace

bool VectorKernels::available() {
#if defined(__x86_64__)
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
#else
    return false;
#endif
}

bool VectorKernels::wideAvailable() {
#if defined(__x86_64__)
    // available() comes first, so the wide kernels also need AVX2.
    static const bool present = available() && __builtin_cpu_supports("avx512f") &&
                                __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
                                __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    return present;
#else
    return false;
#endif
}

bool VectorKernels::inUse() { return allowed && available(); }

void VectorKernels::allow(bool allowedNow) { allowed = allowedNow; }

}  // namespace e57
