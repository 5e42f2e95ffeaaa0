#include "QOR.Data.Parser.Feed.h"

#include <simdjson.h>

#include <algorithm>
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

void TFeedItem::Clear()
{
    // Buffers keep their capacity for the next item.
    for (QString& text : FTexts)
        text.resize(0);
    std::fill(FPresent.begin(), FPresent.end(), false);
    std::fill(FTrue.begin(), FTrue.end(), false);
}

namespace {

QString DoubleText(double AValue)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Most feed texts are plain ASCII: they are widened into the buffer the
// slot already has.
void SetUtf8(QString& AText, std::string_view AValue)
{
    for (const char c : AValue) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            AText = QString::fromUtf8(AValue.data(), qsizetype(AValue.size()));
            return;
        }
    }
    AText.resize(qsizetype(AValue.size()));
    QChar* out = AText.data();
    for (const char c : AValue)
        *out++ = QLatin1Char(c);
}

// The value's text and whether it is true in the reader's Boolean sense.
void Render(const simdjson::dom::element& AValue, QString& AText, bool& AIsTrue)
{
    using simdjson::dom::element_type;
    AIsTrue = false;
    switch (AValue.type()) {
    case element_type::STRING: {
        const std::string_view s = AValue.get_string().value_unsafe();
        SetUtf8(AText, s);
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
        AText.resize(0);
        break;
    }
}

} // namespace

struct TFeedAnswer::TImpl {
    simdjson::dom::parser Parser;
    std::vector<simdjson::dom::element> Items;
    // The items of one answer list their keys in the same order: the key
    // met last time at each position, with its slot.
    struct TKnownKey {
        std::string Key;
        int Slot;
    };
    std::vector<TKnownKey> KnownKeys;
    const TFeedKeySet* KnownFor = nullptr;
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
    auto& known = FImpl->KnownKeys;
    if (FImpl->KnownFor != &keys) {
        known.clear();
        FImpl->KnownFor = &keys;
    }
    size_t position = 0;
    for (const simdjson::dom::key_value_pair field : object) {
        int slot;
        if (position < known.size() && known[position].Key == field.key) {
            slot = known[position].Slot;
        } else {
            slot = keys.Slot(field.key);
            if (position < known.size())
                known[position] = {std::string(field.key), slot};
            else
                known.push_back({std::string(field.key), slot});
        }
        ++position;
        if (slot < 0 || AItem.FPresent[slot])
            continue;
        bool isTrue = false;
        Render(field.value, AItem.FTexts[slot], isTrue);
        AItem.FPresent[slot] = true;
        AItem.FTrue[slot] = isTrue;
    }
    return true;
}
