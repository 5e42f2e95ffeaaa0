#pragma once
// The free-text search of a mask, read once when the worker takes its copy
// of the masks: plain words that must occur in the listing's title, or the
// advanced editor's condition list, a JSON object
//   {"type": 0 all | 1 any | other: accept, "count": n,
//    "cases": [{"field": 0 title | 1 description | 2 both,
//               "type": 0 contains | 1 lacks | 2 exact word | 3 sounds like,
//               "value": "..."}]}
// A list that cannot be read rejects every listing. A condition that cannot
// be evaluated (a value that does not compile, an element that is no
// object, one beyond the end of "cases") rejects only when the evaluation
// reaches it, so an earlier condition that decides still counts.

#include "QOR.Data.Parser.Match.h"

#include <QString>

#include <memory>
#include <vector>

class TTextSearch {
public:
    explicit TTextSearch(const QString& ATextSearch);
    ~TTextSearch();
    TTextSearch(TTextSearch&&) noexcept;
    TTextSearch& operator=(TTextSearch&&) noexcept;

    // An empty text search tests nothing.
    bool IsEmpty() const { return FMode == mNone; }
    bool IsValid() const { return FMode != mBroken; }
    const QString& ErrorString() const { return FError; }
    // Why the first condition that cannot be evaluated cannot; empty when
    // every condition can (the mask windows refuse such a list).
    QString BrokenCondition() const;

    bool Accepts(const TFeedText& ATitle, const TFeedText& ADescription) const;
    bool Accepts(const QString& ATitle, const QString& ADescription) const
    {
        return Accepts(TFeedText(ATitle), TFeedText(ADescription));
    }

private:
    enum TMode { mNone, mBroken, mPlain, mAll, mAny, mAcceptAll };
    struct TCondition;

    bool Holds(const TCondition& ACondition, const TFeedText& ASubject) const;
    void ReadList(const QString& AText);

    TMode FMode = mNone;
    QString FError;
    TFeedExpression FPlain;
    std::vector<TCondition> FConditions;
};
