/* What glibc's dbl-64 sources take from glibc's internal headers, for
   building them with mingw-w64. */
#pragma once
#include <stdint.h>
#define attribute_hidden
/* errno stays as the caller left it: the programs never read it for these. */
#define __set_errno(e) ((void) 0)
#ifndef __always_inline
#define __always_inline __inline __attribute__ ((__always_inline__))
#endif
