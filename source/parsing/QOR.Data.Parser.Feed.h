#pragma once
// Reading the listing feed's answers. Every key a parser reads is reached
// through TFeedItem, which renders a value as the parsers expect it: a
// string as it stands, a number as its decimal text, true and false as
// "true" and "false", null (and an absent key) as the empty text.

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

    const QString& Text(int ASlot) const { return FTexts[ASlot]; }
    bool Has(int ASlot) const { return FPresent[ASlot]; }
    // True in the JSON reader's Boolean sense: a number other than 0, the
    // literal true or the string "true".
    bool IsTrue(int ASlot) const { return FTrue[ASlot]; }

    void Clear();

private:
    friend class TFeedAnswer;
    const TFeedKeySet* FKeys;
    std::vector<QString> FTexts;
    std::vector<bool> FPresent;
    std::vector<bool> FTrue;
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
