#include "QOR.Data.Parser.Feed.h"

#include <simdjson.h>

#include <charconv>

TFeedKeySet::TFeedKeySet(std::vector<std::string> ANames)
    : FNames(std::move(ANames))
{
    for (int i = 0; i < int(FNames.size()); ++i)
        FSlots.emplace(FNames[i], i);
}

int TFeedKeySet::Slot(std::string_view AName) const
{
    const auto it = FSlots.find(AName);
    return it == FSlots.end() ? -1 : it->second;
}

TFeedItem::TFeedItem(const TFeedKeySet& AKeys)
    : FKeys(&AKeys), FTexts(AKeys.Count()), FPresent(AKeys.Count()), FTrue(AKeys.Count())
{
}

void TFeedItem::Set(int ASlot, const QString& AText, bool AIsTrue)
{
    FTexts[ASlot] = AText;
    FPresent[ASlot] = true;
    FTrue[ASlot] = AIsTrue;
}

void TFeedItem::Clear()
{
    for (int i = 0; i < int(FTexts.size()); ++i) {
        FTexts[i].clear();
        FPresent[i] = false;
        FTrue[i] = false;
    }
}

namespace {

QString DoubleText(double AValue)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The value's text and whether it is true in the reader's Boolean sense.
void Render(const simdjson::dom::element& AValue, QString& AText, bool& AIsTrue)
{
    using simdjson::dom::element_type;
    AIsTrue = false;
    switch (AValue.type()) {
    case element_type::STRING: {
        const std::string_view s = AValue.get_string().value_unsafe();
        AText = QString::fromUtf8(s.data(), qsizetype(s.size()));
        AIsTrue = s == "true";
        break;
    }
    case element_type::INT64: {
        const int64_t v = AValue.get_int64().value_unsafe();
        AText = QString::number(v);
        AIsTrue = v != 0;
        break;
    }
    case element_type::UINT64: {
        const uint64_t v = AValue.get_uint64().value_unsafe();
        AText = QString::number(v);
        AIsTrue = v != 0;
        break;
    }
    case element_type::DOUBLE: {
        const double v = AValue.get_double().value_unsafe();
        AText = DoubleText(v);
        AIsTrue = v != 0;
        break;
    }
    case element_type::BOOL: {
        AIsTrue = AValue.get_bool().value_unsafe();
        AText = AIsTrue ? QStringLiteral("true") : QStringLiteral("false");
        break;
    }
    default:  // null, arrays and objects carry no text
        AText.clear();
        break;
    }
}

} // namespace

struct TFeedAnswer::TImpl {
    simdjson::dom::parser Parser;
    std::vector<simdjson::dom::element> Items;
};

TFeedAnswer::TFeedAnswer()
    : FImpl(std::make_unique<TImpl>())
{
}

TFeedAnswer::~TFeedAnswer() = default;

bool TFeedAnswer::Parse(const QByteArray& AData)
{
    FImpl->Items.clear();
    FLastError.clear();
    simdjson::dom::element doc;
    if (const auto error = FImpl->Parser.parse(AData.constData(), size_t(AData.size())).get(doc)) {
        FLastError = QString::fromUtf8(simdjson::error_message(error));
        return false;
    }
    simdjson::dom::object root;
    if (doc.get_object().get(root)) {
        FLastError = QStringLiteral("the answer is no JSON object");
        return false;
    }
    simdjson::dom::element items;
    if (root["items"].get(items))
        return true;  // no "items": nothing to do
    if (items.is_null())
        return true;
    simdjson::dom::array array;
    if (items.get_array().get(array)) {
        FLastError = QStringLiteral("\"items\" is no array");
        return false;
    }
    for (const simdjson::dom::element item : array)
        FImpl->Items.push_back(item);
    return true;
}

int TFeedAnswer::ItemCount() const
{
    return int(FImpl->Items.size());
}

bool TFeedAnswer::ReadItem(int AIndex, TFeedItem& AItem) const
{
    AItem.Clear();
    simdjson::dom::object object;
    if (FImpl->Items[size_t(AIndex)].get_object().get(object))
        return false;
    const TFeedKeySet& keys = *AItem.FKeys;
    for (const simdjson::dom::key_value_pair field : object) {
        const int slot = keys.Slot(field.key);
        if (slot < 0 || AItem.FPresent[slot])
            continue;
        QString text;
        bool isTrue = false;
        Render(field.value, text, isTrue);
        AItem.FTexts[slot] = std::move(text);
        AItem.FPresent[slot] = true;
        AItem.FTrue[slot] = isTrue;
    }
    return true;
}
