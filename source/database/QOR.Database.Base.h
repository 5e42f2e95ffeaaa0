#pragma once
// The gateway to the main database qor.pdb in the program folder. It owns
// one connection to the file and carries every operation on it, in one
// overload per vehicle class. Operations report a failed statement by their
// result; a gateway whose file could not be opened answers every operation
// as a failed statement.

#include "QOR.Database.Helper.h"
#include "QOR.Database.Masks.h"
#include "QOR.Defines.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <type_traits>

// Which masks a mask count includes.
enum TSearchCountType : std::uint8_t { scAll, scActive, scInactive };

// One listing of a feed answer in the duplicate filter (MarkSeen).
struct TSeenListing {
    QString IntID;
    bool Seen = false;  // the seen test found it, so it got no marker
    int ID = 0;         // row id of its new marker; 0 when none was stored
};

class TKFZDataEntry;
class TTumbrilDataEntry;
class TTruckSmallDataEntry;
class TTruckBigDataEntry;
class TTrailerDataEntry;
class TTractorDataEntry;
class TCamperDataEntry;
class TBikeDataEntry;

// The offer classes of the eight vehicle classes, each with a table of its own.
template <class T>
concept TStoredOffer = std::is_same_v<T, TKFZDataEntry> || std::is_same_v<T, TTumbrilDataEntry>
    || std::is_same_v<T, TTruckSmallDataEntry> || std::is_same_v<T, TTruckBigDataEntry>
    || std::is_same_v<T, TTrailerDataEntry> || std::is_same_v<T, TTractorDataEntry>
    || std::is_same_v<T, TCamperDataEntry> || std::is_same_v<T, TBikeDataEntry>;

class TDBHandling {
public:
    // Opens qor.pdb, creating a missing file. With ACheckStructure (the hub's
    // gateway) the file is also brought to the current layout: missing tables
    // are created (a new file also gets an example mask), older tables gain
    // missing columns, the offer tables their seen-test index. Without it
    // (the stock search) the file is left as it is.
    explicit TDBHandling(bool ACheckStructure);

    const QString& DBPath() const { return FDBFile; }
    // Never null; without an open file every statement on it fails.
    std::unique_ptr<TLiteDB> DB;
    // Called, with the gateway, after a mask was stored, changed or removed.
    std::function<void(TDBHandling& Sender)> OnSearchEntryStatusChanged;

    // "table.column" of every column the migration could not add.
    const QStringList& MissingColumns() const { return FMissingColumns; }

    // --- mask storage ---------------------------------------------------
    // Inserts a new mask; true when the row was stored. ResultID gets the new
    // row's id, 0 when nothing was stored. The mask itself is not changed.
    bool AddSearchEntry(const TKFZSearchEntry& Entry);
    bool AddSearchEntry(const TKFZSearchEntry& Entry, int& ResultID);
    // The other classes alike; of these only the towed trailer's insert
    // calls OnSearchEntryStatusChanged.
    bool AddSearchEntry(const TTumbrilSearchEntry& Entry);
    bool AddSearchEntry(const TTumbrilSearchEntry& Entry, int& ResultID);
    bool AddSearchEntry(const TTruckSmallSearchEntry& Entry);
    bool AddSearchEntry(const TTruckSmallSearchEntry& Entry, int& ResultID);
    bool AddSearchEntry(const TTruckBigSearchEntry& Entry);
    bool AddSearchEntry(const TTruckBigSearchEntry& Entry, int& ResultID);
    bool AddSearchEntry(const TTrailerSearchEntry& Entry);
    bool AddSearchEntry(const TTrailerSearchEntry& Entry, int& ResultID);
    bool AddSearchEntry(const TTractorSearchEntry& Entry);
    bool AddSearchEntry(const TTractorSearchEntry& Entry, int& ResultID);
    bool AddSearchEntry(const TCamperSearchEntry& Entry);
    bool AddSearchEntry(const TCamperSearchEntry& Entry, int& ResultID);
    bool AddSearchEntry(const TBikeSearchEntry& Entry);
    bool AddSearchEntry(const TBikeSearchEntry& Entry, int& ResultID);

    // Rewrites the row whose id is Entry.ID ("IsInit" keeps its value); true
    // when there was such a row. Calls OnSearchEntryStatusChanged.
    bool UpdateSearchEntry(const TKFZSearchEntry& Entry);
    bool UpdateSearchEntry(const TTumbrilSearchEntry& Entry);
    bool UpdateSearchEntry(const TTruckSmallSearchEntry& Entry);
    bool UpdateSearchEntry(const TTruckBigSearchEntry& Entry);
    bool UpdateSearchEntry(const TTrailerSearchEntry& Entry);
    bool UpdateSearchEntry(const TTractorSearchEntry& Entry);
    bool UpdateSearchEntry(const TCamperSearchEntry& Entry);
    bool UpdateSearchEntry(const TBikeSearchEntry& Entry);

    // Deletes the row whose id is Entry.ID; true when there was one. The
    // offers the mask found stay. Calls OnSearchEntryStatusChanged.
    bool RemoveSearchEntry(const TKFZSearchEntry& Entry);
    bool RemoveSearchEntry(const TTumbrilSearchEntry& Entry);
    bool RemoveSearchEntry(const TTruckSmallSearchEntry& Entry);
    bool RemoveSearchEntry(const TTruckBigSearchEntry& Entry);
    bool RemoveSearchEntry(const TTrailerSearchEntry& Entry);
    bool RemoveSearchEntry(const TTractorSearchEntry& Entry);
    bool RemoveSearchEntry(const TCamperSearchEntry& Entry);
    bool RemoveSearchEntry(const TBikeSearchEntry& Entry);

    // --- mask reads -----------------------------------------------------
    // Appends one new mask per stored row of the class (only those whose
    // "IsActive" is '1' when OnlyActive), ordered by label without regard to
    // ASCII case; the list is not cleared. False when the table cannot be
    // read, with the error kept by DB.
    bool GetSearchEntries(TObjectList<TKFZSearchEntry>& Entries, bool OnlyActive);
    bool GetSearchEntries(TObjectList<TTumbrilSearchEntry>& Entries, bool OnlyActive);
    bool GetSearchEntries(TObjectList<TTruckSmallSearchEntry>& Entries, bool OnlyActive);
    bool GetSearchEntries(TObjectList<TTruckBigSearchEntry>& Entries, bool OnlyActive);
    bool GetSearchEntries(TObjectList<TTrailerSearchEntry>& Entries, bool OnlyActive);
    bool GetSearchEntries(TObjectList<TTractorSearchEntry>& Entries, bool OnlyActive);
    bool GetSearchEntries(TObjectList<TCamperSearchEntry>& Entries, bool OnlyActive);
    bool GetSearchEntries(TObjectList<TBikeSearchEntry>& Entries, bool OnlyActive);
    // Fills Entry from the car mask row with that id; HasSportPackage,
    // DoAppNotify, Lat and Lon keep their values. A missing row changes
    // nothing and still answers true.
    bool GetSearchEntry(int ID, TKFZSearchEntry& Entry);

    // --- mask switches and counts ---------------------------------------
    // One switch of one stored mask; true when the row exists (setting the
    // value it holds counts). The partner sale has no masks: always false.
    // SetSearchEntryStatus calls OnSearchEntryStatusChanged in every case.
    bool SetSearchEntryStatus(TSearchEntryType SType, int ID, bool Active);
    bool SetDirectCalLStatus(TSearchEntryType SType, int ID, bool DoDirectCall);
    bool SetEMailNotifyStatus(TSearchEntryType SType, int ID, bool DoEMailNotify);
    bool SetAppNotifyStatus(TSearchEntryType SType, int ID, bool DoAppNotify);
    bool SetSearchEntryInitStatus(TSearchEntryType SType, int ID, bool Init);
    // False also for a missing row.
    bool GetSearchEntryStatus(TSearchEntryType SType, int ID);
    bool IsSearchEntryInit(TSearchEntryType SType, int ID);
    // Masks over all eight classes. A count that cannot be run answers 0;
    // DB keeps the error.
    int GetSearchEntriesCount(TSearchCountType SearchType);
    int GetSearchEntriesActiveCount();
    // 0 when no active mask wants app notifications, else the number of such
    // masks in the first class (in class order) that has one.
    int GetSearchEntriesCountWithAppNotify();

private:
    bool AddMarker(const QString& AIntID, const QString& ADate, int& AInsertID, TSearchEntryType AType);
    bool InsertSearchEntry(TSearchEntryType AType, const TMaskRow& ARow, int& AResultID);
    void NotifySearchEntryStatusChanged();
    void AddExampleSearchEntry();
    void OpenFailureAnswer(bool AYes);
    bool RecoverDamagedFile(QString& ARestoredFrom);
    bool CheckTables();
    bool MessagesTableExists();
    void CreateTables(bool AOnlyMessages);
    void MigrateColumns();
    bool ColumnExists(const QString& ATable, const QString& AColumn);
    void AddColumn(const QString& ATable, const QString& ADefinition);
    void CreateSeenIndexes();

    QString FDBFile;
    QStringList FMissingColumns;

public:
    // --- offers ---------------------------------------------------------
    // A row of an offer table is a seen marker (IntID and time of recording
    // only, its id becoming the offer's ID) until parking fills it. Writers
    // answer true when a row was written; ids are 0 when nothing was stored.
    // The partner sale (seFennimo) has no table: its writes answer false.

    // Records a seen marker under the id as the seen test reads it (blanks
    // and control characters around it removed); every call adds a row.
    bool AddIntID(const QString& IntID, int& InsertID, TSearchEntryType AType);
    // The duplicate filter of one feed answer of class AType: for each
    // listing in order the seen test (only with AFilter) and, for one not
    // seen, its seen marker, all in one transaction. A listing seen earlier
    // in the same answer counts as seen. AGoOn, when set, is called after
    // each listing and only decides: false leaves the listings after it
    // untouched (no test, no marker). The IDs are final when the call
    // returns: when the commit failed they are all 0. False when a marker
    // could not be stored.
    bool MarkSeen(QList<TSeenListing>& AListings, TSearchEntryType AType, bool AFilter,
                  const std::function<bool(const TSeenListing&)>& AGoOn = {});
    // Inserts a full row; the offer is not changed.
    template <TStoredOffer T>
    bool AddDataEntry(const T& Entry, int& InsertID);
    // Rewrites the offer's row when the row with its ID still holds its
    // IntID, else inserts a new row. InsertID is the row written.
    template <TStoredOffer T>
    bool AddOrUpdateEntry(const T& Entry, int& InsertID);
    // Rewrites the row with Entry.ID; false when no row has it. Comments,
    // flags, reminder and picture are left as they are.
    template <TStoredOffer T>
    bool UpdateDataEntry(const T& Entry, bool UpdatePicture);
    // The update of the offer's class; false for the partner sale.
    bool UpdateDataEntry(const TDataEntry& Entry, bool UpdatePicture);
    // Writes comments, comment flags and reminder of the row with Entry.ID.
    template <TStoredOffer T>
    bool UpdateDataEntryComment(const T& Entry);
    // Trucks, tractor units and caravans delete the row, so the offer counts
    // as unseen again; the other classes keep it as a marker: unparked,
    // marked removed, without picture.
    template <TStoredOffer T>
    bool RemoveDataEntry(const T& Entry);
    // Always keeps the row as a marker.
    bool RemoveDataEntry(int ID, TSearchEntryType DataType);

    // The seen test: a row with this IntID (blanks and control characters
    // around it ignored) exists, parked or not. The partner sale asks the
    // car table.
    bool EntryAlreadyExists(const QString& IntID, TSearchEntryType DataType);
    bool SetParkingStatus(int ID, bool IsParked, TSearchEntryType DataType);
    // Parked rows with a make; the partner sale counts the car table.
    int GetParkingEntriesCount(TSearchEntryType DataType);
    // Parked rows with a make of all eight classes.
    int GetParkingEntriesCount();
    // Deletes unparked rows dated more than 48 hours (cars) or 336 hours
    // (the other classes) before now.
    void DeleteOldData();
    // Clears the removal mark of every car row.
    void ResetParking();

    // Appends the parked rows with a make, newest first: all, those of mask
    // FromSEID (-1: every mask), or with EFrom set the ETo rows after the
    // first EFrom. False when the rows could not be read.
    template <TStoredOffer T>
    bool GetParkingEntries(TObjectList<T>& Entries, int FromSEID, const QString& EFrom,
                           const QString& ETo);
    // Fills Entry from the row with ID; true and Entry unchanged when there
    // is none, false when the rows could not be read.
    template <TStoredOffer T>
    bool GetDataEntry(int ID, T& Entry);
    // Cars only: the unparked rows, with ShowDeleted also those marked removed.
    bool GetDataEntries(TObjectList<TKFZDataEntry>& Entries, bool ShowDeleted);
    // Cars only: fills Entry from the parked row with ID.
    bool GetParkingEntry(int ID, TKFZDataEntry& Entry);
};
