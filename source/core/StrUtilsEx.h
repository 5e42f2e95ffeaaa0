#pragma once
// The program's own substring search and replace, used everywhere instead
// of ad-hoc variants. Positions are 1-based UTF-16 code-unit positions.

#include <QString>

enum TReplaceFlags : unsigned { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };

constexpr TReplaceFlags operator|(TReplaceFlags A, TReplaceFlags B)
{
    return TReplaceFlags(unsigned(A) | unsigned(B));
}

// Position of the first occurrence of SubStr in S at or after Offset; 0 when none.
int PosEx(const QString& SubStr, const QString& S, int Offset = 1);

// Replaces the first match (or every match with rfReplaceAll) of OldPattern;
// matches never overlap. rfIgnoreCase ignores letter case.
QString StringReplace(const QString& S, const QString& OldPattern, const QString& NewPattern,
                      TReplaceFlags Flags);
