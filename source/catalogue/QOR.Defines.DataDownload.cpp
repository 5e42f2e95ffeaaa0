/*
 * Inserts each model list item at its binary-search position; when texts differ only in case, the
 * spelling added first stays.
 */
#include "QOR.Defines.DataDownload.h"

#include <algorithm>

void TDataDownload::AddAutoText(const QString& AItem)
{
    const auto less = [](const QString& A, const QString& B) {
        return QString::compare(A, B, Qt::CaseInsensitive) < 0;
    };
    const auto at = std::lower_bound(FAutoText.begin(), FAutoText.end(), AItem, less);
    if (at != FAutoText.end() && QString::compare(*at, AItem, Qt::CaseInsensitive) == 0)
        return;
    FAutoText.insert(at, AItem);
}
