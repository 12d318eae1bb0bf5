/*
 * Expands to nothing, so sources using this macro declare no aliases.
 */
#pragma once
#define libm_alias_double(from, to)
