#pragma once
// Reading the listing feed's answers. Every key a parser reads is reached
// through TFeedItem, which renders a value as the parsers expect it: a
// string as it stands, a number as its decimal text, true and false as
// "true" and "false", null (and an absent key) as the empty text. Values
// are UTF-8 views into the parsed answer; texts are made only where a mask
// or an offer needs them.

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace simdjson::dom {
class element;
}

// The keys one vehicle class reads, each at a fixed slot.
class TFeedKeySet {
public:
    explicit TFeedKeySet(std::vector<std::string> ANames);
    int Count() const { return int(FNames.size()); }
    // The slot of a key, -1 when the class does not read it.
    int Slot(std::string_view AName) const;

private:
    std::vector<std::string> FNames;
    std::unordered_map<std::string_view, int> FSlots;
};

// One element of an answer's "items" array, with the keys of one key set
// read in a single walk over the object (the first of duplicate keys wins).
class TFeedItem {
public:
    explicit TFeedItem(const TFeedKeySet& AKeys);
    TFeedItem(const TFeedItem&) = delete;
    TFeedItem& operator=(const TFeedItem&) = delete;

    // The value's text; valid until the item is read again or the answer
    // parsed anew.
    std::string_view View(int ASlot) const { return FSlots[size_t(ASlot)].Text; }
    QString Text(int ASlot) const;
    bool Has(int ASlot) const { return FSlots[size_t(ASlot)].Present; }
    // True in the JSON reader's Boolean sense: a number other than 0, the
    // literal true or the string "true".
    bool IsTrue(int ASlot) const { return FSlots[size_t(ASlot)].True; }
    // Whether the value is a JSON number, and that number.
    bool IsNumber(int ASlot) const { return FSlots[size_t(ASlot)].IsNumber; }
    double Number(int ASlot) const { return FSlots[size_t(ASlot)].Number; }

    void Clear();

private:
    friend class TFeedAnswer;
    void Render(int ASlot, const simdjson::dom::element& AValue);

    struct TSlot {
        std::string_view Text;
        double Number = 0;
        bool Present = false;
        bool True = false;
        bool IsNumber = false;
    };
    const TFeedKeySet* FKeys;
    std::vector<TSlot> FSlots;
    // The decimal texts of numbers, one buffer per slot.
    std::vector<std::array<char, 32>> FDigits;
};

// One parsed answer. Parse may be called again for the next answer; the
// parser's buffers are reused.
class TFeedAnswer {
public:
    TFeedAnswer();
    ~TFeedAnswer();
    TFeedAnswer(const TFeedAnswer&) = delete;
    TFeedAnswer& operator=(const TFeedAnswer&) = delete;

    // False, with LastError, when the text is no JSON object or its
    // "items" is present but no array. A missing "items" is an empty one.
    bool Parse(const QByteArray& AData);
    const QString& LastError() const { return FLastError; }

    int ItemCount() const;
    // Reads element AIndex into AItem; false when it is no JSON object.
    bool ReadItem(int AIndex, TFeedItem& AItem) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    QString FLastError;
};
