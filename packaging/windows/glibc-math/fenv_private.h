#pragma once
/* The programs never leave round-to-nearest: nothing to set or restore. */
#define SET_RESTORE_ROUND(mode) ((void) 0)
#define SET_RESTORE_ROUND_53BIT(mode) ((void) 0)
