#include "VectorState.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace qvt::data {

namespace {

__attribute__((target("avx"))) void zeroUpper() { _mm256_zeroupper(); }

// Worked out while the program's statics are made: the processor's features are read first
// (the compiler's own reading may not have run yet then).
const bool kHasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

} // namespace

void clearWideVectorState()
{
    if (kHasAvx)
        zeroUpper();
}

} // namespace qvt::data

#else

namespace qvt::data {

void clearWideVectorState() {}

} // namespace qvt::data

#endif
