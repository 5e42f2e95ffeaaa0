#pragma once
// The passenger-car model codes: key = make "_" model as displayed, value =
// the model code (empty, plain text, "$" text, REGEXP(...) or PREGEXP(...)).

#include <array>

struct TModelCodeEntry {
    const char* Key;   // UTF-8
    const char* Value; // UTF-8
};

constexpr int ModelCodeCount = 2539;

extern const std::array<TModelCodeEntry, ModelCodeCount> ModelCodesPKW;
