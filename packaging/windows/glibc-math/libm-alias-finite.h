/*
 * Expands to nothing, so no finite-math alias is declared through it.
 */
#pragma once
#define libm_alias_finite(from, to)
