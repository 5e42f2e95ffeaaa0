/*
 * Defines an inline function that takes nothing and returns 0.
 */
#pragma once
inline int Orphan() { return 0; }
