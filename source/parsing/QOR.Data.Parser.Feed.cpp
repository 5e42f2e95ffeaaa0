#include "QOR.Data.Parser.Feed.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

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
    : FKeys(&AKeys), FSlots(size_t(AKeys.Count())), FDigits(size_t(AKeys.Count()))
{
}

QString TFeedItem::Text(int ASlot) const
{
    // Most feed texts are ASCII, which the Latin-1 reader widens fastest.
    const std::string_view text = View(ASlot);
    unsigned char high = 0;
    for (const char c : text)
        high |= static_cast<unsigned char>(c);
    if (high < 0x80)
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void TFeedItem::Clear()
{
    std::fill(FSlots.begin(), FSlots.end(), TSlot());
}

namespace {

// A JSON number: its decimal text, written into the slot's buffer, and its value.
template <class TSlot, class T>
void SetNumber(TSlot& ASlot, std::array<char, 32>& ABuffer, T AValue)
{
    const auto result = std::to_chars(ABuffer.data(), ABuffer.data() + ABuffer.size(), AValue);
    ASlot.Text = std::string_view(ABuffer.data(), size_t(result.ptr - ABuffer.data()));
    ASlot.Number = double(AValue);
    ASlot.IsNumber = true;
    ASlot.True = AValue != 0;
}

// The same key as the one met before at this position: compared in place,
// eight bytes at a time, since a call of memcmp for keys of a few bytes
// costs more than the comparison, fifty times an item.
inline bool SameKey(std::string_view AKnown, std::string_view AKey)
{
    const size_t size = AKnown.size();
    if (size != AKey.size())
        return false;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t known, key;
        std::memcpy(&known, AKnown.data() + i, 8);
        std::memcpy(&key, AKey.data() + i, 8);
        if (known != key)
            return false;
    }
    for (; i < size; ++i)
        if (AKnown[i] != AKey[i])
            return false;
    return true;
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

// Called for every value of every item: kept where the walk can inline it.
inline void TFeedItem::Render(int ASlot, const simdjson::dom::element& AValue)
{
    using simdjson::dom::element_type;
    TSlot& slot = FSlots[size_t(ASlot)];
    std::array<char, 32>& digits = FDigits[size_t(ASlot)];
    slot.Present = true;
    switch (AValue.type()) {
    case element_type::STRING:
        slot.Text = AValue.get_string().value_unsafe();
        slot.True = slot.Text == "true";
        break;
    case element_type::INT64:
        SetNumber(slot, digits, AValue.get_int64().value_unsafe());
        break;
    case element_type::UINT64:
        SetNumber(slot, digits, AValue.get_uint64().value_unsafe());
        break;
    case element_type::DOUBLE:
        SetNumber(slot, digits, AValue.get_double().value_unsafe());
        break;
    case element_type::BOOL:
        slot.True = AValue.get_bool().value_unsafe();
        slot.Text = slot.True ? std::string_view("true") : std::string_view("false");
        break;
    default:  // null, arrays and objects carry no text
        break;
    }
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
        if (position < known.size() && SameKey(known[position].Key, field.key)) {
            slot = known[position].Slot;
        } else {
            slot = keys.Slot(field.key);
            if (position < known.size())
                known[position] = {std::string(field.key), slot};
            else
                known.push_back({std::string(field.key), slot});
        }
        ++position;
        if (slot < 0 || AItem.FSlots[size_t(slot)].Present)
            continue;
        AItem.Render(slot, field.value);
    }
    return true;
}

