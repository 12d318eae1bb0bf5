#pragma once
/* Only raises the underflow flag, which nobody reads here. */
#define math_check_force_underflow(x) ((void) 0)
#define math_check_force_underflow_nonneg(x) ((void) 0)
