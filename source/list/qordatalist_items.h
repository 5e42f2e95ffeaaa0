#pragma once
// The rows of a result list and the row store both presentations share:
// newest first for offers, masks in the order they were added. The store
// tells its models about every change in one notice per batch.

#include "QOR.Defines.Data.Base.h"
#include "QOR.Defines.Searches.Base.h"
#include "QOR.GUI.Translation.h"
#include "defines_qorcheck_fmx.h"
#include "qordatalist_rowitem.h"

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPixmapCache>

#include <functional>

#include <memory>
#include <vector>

class TQORDataEntry;
class TQORDataListItems;

// What a row needs of the list that shows it; the list control implements it.
class TQORRowHost {
public:
    virtual ~TQORRowHost() = default;
    virtual TViewMode ViewMode() const = 0;
    // Whether the custom-drawn presentation exists.
    virtual bool HasCustomView() const = 0;
    virtual TQORDataListItems& Items() = 0;
    // The row's drawing is out of date: draw it anew when it is next shown.
    virtual void RowChanged(TQORDataEntry& ARow) = 0;
    // The same for changes that come in runs (one per ranking step): the
    // views hear of them together, once a frame at most.
    virtual void RowChangedSoon(TQORDataEntry& ARow) { RowChanged(ARow); }
    // The row's offer picture arrived or changed.
    virtual void RowPictureChanged(TQORDataEntry& ARow) = 0;
    // A resource picture through the painter's loader (null when missing).
    virtual QPixmap ResourceImage(const QString& AFile) = 0;
};

// One row: the offer or the mask it shows (owned), its check entries and
// its drawn item.
class TQORDataEntry {
public:
    TQORDataEntry();
    ~TQORDataEntry();
    TQORDataEntry(const TQORDataEntry&) = delete;
    TQORDataEntry& operator=(const TQORDataEntry&) = delete;

    std::unique_ptr<TDataEntry> fCarsData;
    std::unique_ptr<TSearchEntry> fSearchesData;
    std::vector<TCheckEntry> CheckEntries;
    const TQORDataListLanguage* Translation = nullptr;  // the list's texts, not owned
    bool CostsChanged = false;
    bool EntryDeleted = false;
    TSearchEntryType DataType = sePKW;
    bool bAfterInit = false;
    double AddTime = 0;  // tick count in ms at creation
    TQORRowHost* DataList = nullptr;
    int Tag = 0;
    QString fCheckData, fMainData;

    // The drawn item; nullptr until a custom-drawn presentation built it.
    TQORDataListViewItem* Drawn() const { return FDrawn.get(); }
    TQORDataListViewItem& MakeDrawn();
    void DropDrawn() { FDrawn.reset(); }
    // Grows whenever the drawing of the row is out of date.
    quint32 Revision() const { return FRevision; }
    void Touch() { ++FRevision; }
    // Grows when only the vehicle picture of the row changed: its drawing is
    // mended in the picture's box, the rest of it holds.
    quint32 PictureRevision() const { return FPictureRevision; }
    void TouchPicture() { ++FPictureRevision; }
    // The row's drawing kept between paints, and what it was drawn for.
    QPixmapCache::Key PixmapKey;
    struct TPictureKey {
        quint32 Revision = 0;
        quint32 Generation = 0;
        int Width = -1;  // no picture drawn yet
        int Height = -1;
        int Ratio = 0;   // the screen's ratio in quarters
        int Theme = 0;
        bool Selected = false;
        quint32 Picture = 0;
        bool operator==(const TPictureKey&) const = default;
        // Drawn for the same state but another picture.
        bool OnlyPictureDiffers(const TPictureKey& AOther) const
        {
            TPictureKey same = AOther;
            same.Picture = Picture;
            return same == *this && AOther.Picture != Picture;
        }
    };
    TPictureKey PixmapSignature;

    // The offer's IntID, or the mask's ID as decimal text.
    QString RowID() const;

    void InitCheckEntries(TDataMode ADataMode);
    void UpdatePicture();
    void UpdateEntry();
    void UpdatePhone(const QString& APhone);
    void UpdatePriceRanking(const QString& APrice);
    void UpdateSearchStatus();

private:
    std::unique_ptr<TQORDataListViewItem> FDrawn;
    quint32 FRevision = 0;
    quint32 FPictureRevision = 0;
};

// "Tel.: " and the number, "49..." shown as "+49 (0)...".
QString PhoneText(const QString& ANumber);

class TQORDataListItem {
public:
    explicit TQORDataListItem(std::unique_ptr<TQORDataEntry> AObject) : FTagObject(std::move(AObject)) {}
    TQORDataEntry* TagObject() const { return FTagObject.get(); }

private:
    std::unique_ptr<TQORDataEntry> FTagObject;
};

class TQORDataListItems : public QObject {
    Q_OBJECT
public:
    using TDeleteRequest = std::function<void(int AIndex)>;
    TQORDataListItems() = default;
    ~TQORDataListItems() override;

    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    TQORDataListItem* At(int AIndex) const;
    TQORDataEntry* Row(int AIndex) const;
    // Position of ARow, -1 when it is not here.
    int IndexOf(const TQORDataEntry* ARow) const;

    // Puts the rows at the top, each above the one before it (the last of
    // ARows topmost, as the newest), in one notice.
    void InsertAtTop(std::vector<std::unique_ptr<TQORDataEntry>> ARows);
    void Append(std::unique_ptr<TQORDataEntry> ARow);
    // Puts the row at AIndex (clamped to 0 .. Count) in one notice.
    void Insert(int AIndex, std::unique_ptr<TQORDataEntry> ARow);
    // Frees the rows AFirst .. ALast in one notice; indexes are clamped.
    void Remove(int AFirst, int ALast);
    void Clear();
    // Offer rows by the offers' ID, highest first; mask rows keep their order.
    void SortByID();
    // The store's order changes in one notice (for the table's sorting).
    void Reorder(const std::function<bool(const TQORDataEntry&, const TQORDataEntry&)>& ALess);
    // Tells the models that the drawing of rows AFirst .. ALast is out of date.
    void NotifyChanged(int AFirst, int ALast);

    // Asks the owner to delete the row, as the row buttons do.
    void DoDelete(int AIndex);
    void SetDeleteRequest(TDeleteRequest ARequest) { FDeleteRequest = std::move(ARequest); }

    // The item whose offer has this IntID (exact case), the oldest when
    // several have; nullptr when none.
    TQORDataListItem* ItemByID(const QString& AID) const;
    // Position of that item, -1 when none.
    int IndexOfID(const QString& AID) const;
    bool HasID(const QString& AID) const { return FByIntID.contains(AID); }
    // Every row whose offer has this IntID (a listing seen again has a row of its own).
    const std::vector<TQORDataEntry*>& RowsOfID(const QString& AID) const;
    // The item whose mask has this ID, the oldest when several have.
    TQORDataListItem* ItemBySearchID(int AID) const;

Q_SIGNALS:
    void AboutToInsert(int AFirst, int ALast);
    void Inserted();
    void AboutToRemove(int AFirst, int ALast);
    void Removed();
    void AboutToReset();
    void WasReset();
    void Changed(int AFirst, int ALast);

private:
    void IndexRow(TQORDataEntry* ARow);
    void UnindexRow(TQORDataEntry* ARow);

    std::vector<std::unique_ptr<TQORDataListItem>> FItems;
    QHash<QString, std::vector<TQORDataEntry*>> FByIntID;  // the rows of each id
    TDeleteRequest FDeleteRequest;
};
