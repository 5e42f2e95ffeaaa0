#pragma once
// Reading the JSON answers of the maker's services. The answers come from
// the network, so their size and nesting are bounded before anything walks
// them: nlohmann's parser has no depth limit, and every reader that recurses
// (dump(), comparisons, copies) would run the thread's stack out on an
// answer nested deeply enough.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <string_view>

class TQORHTTPSecureBridge;

// Deeper than any answer the services send, far below what runs a stack out.
constexpr int ServiceAnswerMaxDepth = 256;
// The largest answer body a service client takes.
constexpr qint64 ServiceAnswerMaxBytes = 32LL * 1024 * 1024;

// True when no array or object of AText lies more than AMaxDepth levels deep
// (strings are skipped; the text need not be valid JSON).
bool JsonDepthWithin(std::string_view AText, int AMaxDepth = ServiceAnswerMaxDepth);

// The answer parsed, or a discarded value when it is no JSON, too large or
// nested too deeply. Never throws.
template <class TJson>
TJson ParseServiceAnswer(std::string_view AText)
{
    if (qint64(AText.size()) > ServiceAnswerMaxBytes || !JsonDepthWithin(AText))
        return TJson(TJson::value_t::discarded);
    return TJson::parse(AText.begin(), AText.end(), nullptr, false);
}

template <class TJson>
TJson ParseServiceAnswer(const QByteArray& AText)
{
    return ParseServiceAnswer<TJson>(std::string_view(AText.constData(), size_t(AText.size())));
}

template <class TJson>
TJson ParseServiceAnswer(const QString& AText)
{
    return ParseServiceAnswer<TJson>(AText.toUtf8());
}

// A scalar as text: a string as it stands, a number in decimal, true and
// false as words. Null, arrays and objects give the empty text: no reader
// writes an unbounded value back out.
template <class TJson>
QString JsonScalarText(const TJson& AValue)
{
    if (AValue.is_string())
        return QString::fromStdString(AValue.template get_ref<const typename TJson::string_t&>());
    if (AValue.is_number() || AValue.is_boolean())
        return QString::fromStdString(AValue.dump());
    return QString();
}

// Puts the answer size limit on a service client.
void LimitServiceAnswer(TQORHTTPSecureBridge& AHTTP);
