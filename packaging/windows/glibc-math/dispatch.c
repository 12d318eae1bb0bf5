/* sin, cos, atan and acos as the Linux build computes them: glibc's own
   code, in the variant that glibc's x86-64 libm picks for the processor
   (FMA with AVX2, else FMA4, else plain SSE2; the AVX variant computes as
   SSE2 does), so that the Windows programs write the same numbers. */
#define VARIANTS(name)                                                 \
    double plenvix_glibc_##name##_sse2(double);                        \
    double plenvix_glibc_##name##_fma(double);                         \
    double plenvix_glibc_##name##_fma4(double);                        \
    double plenvix_glibc_##name(double x) {                            \
        switch (variant()) {                                           \
        case FMA: return plenvix_glibc_##name##_fma(x);                \
        case FMA4: return plenvix_glibc_##name##_fma4(x);              \
        default: return plenvix_glibc_##name##_sse2(x);                \
        }                                                              \
    }

enum { UNKNOWN, SSE2, FMA, FMA4 };

static int variant(void) {
    static int v = UNKNOWN;
    if (v == UNKNOWN) {
        __builtin_cpu_init();
        /* GCC counts FMA and AVX2 only when the system saves AVX state, as
           glibc's "usable" does. */
        if (__builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2")) v = FMA;
        else if (__builtin_cpu_supports("fma4")) v = FMA4;
        else v = SSE2;
    }
    return v;
}

VARIANTS(sin)
VARIANTS(cos)
VARIANTS(atan)
VARIANTS(acos)
