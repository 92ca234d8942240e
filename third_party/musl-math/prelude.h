/* Lets musl's maths sources compile against glibc's headers, unchanged: included before each
 * of them (-include). */
#ifndef SLIME_MUSL_MATH_PRELUDE_H
#define SLIME_MUSL_MATH_PRELUDE_H

/* M_PI_2 and friends. */
#define _DEFAULT_SOURCE 1

/* glibc's <math.h> declares its own internal __sin, __cos and __tan (and the long double
 * forms) with other signatures than musl's kernels of those names, which libm.h declares.
 * Those kernels are not part of this copy; glibc's declarations are renamed out of the way. */
#define __sin slime_glibc_sin
#define __cos slime_glibc_cos
#define __tan slime_glibc_tan
#define __sinl slime_glibc_sinl
#define __cosl slime_glibc_cosl
#define __tanl slime_glibc_tanl
#include <math.h>
#undef __sin
#undef __cos
#undef __tan
#undef __sinl
#undef __cosl
#undef __tanl

/* musl's internal-linkage marker, from its own features.h. */
#define hidden __attribute__((__visibility__("hidden")))

#endif
