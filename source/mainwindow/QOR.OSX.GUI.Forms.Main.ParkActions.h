#pragma once
// Parking and removing the offers of the result lists: the database, the
// file cache of the pictures and the lists, without the window around
// them. The window answers the few things these need through TParkView.

#include "QOR.Defines.h"

#include <QMessageBox>
#include <QString>

class QWidget;
class TDataEntry;
class TDBHandling;
class TQORDataEntry;
class TQORDataList;
class TQORFileCache;

class TParkView {
public:
    virtual ~TParkView() = default;
    // Rows of the eight parking lists together.
    virtual int ParkedCount() const = 0;
    // The wait sheet over long runs.
    virtual void ShowWait(bool AShow) = 0;
    // A failure the user must know of (nothing was parked).
    virtual void ReportFailure(const QString& AText) = 0;
};

class TParkActions {
public:
    // ADB and ACache may be nullptr (the hub is gone): then nothing is stored.
    TParkActions(TDBHandling* ADB, TQORFileCache* ACache, TParkView& AView, QWidget* ADialogParent);

    // Stores and marks AOffer (class AType) parked, caches its picture and
    // puts a parked copy on top of ATarget. The copy's row; nullptr when the
    // database refused the offer, which is then reported and not moved.
    TQORDataEntry* ParkOffer(TDataEntry& AOffer, TSearchEntryType AType, TQORDataList& ATarget);
    // The same without the report, for runs over many offers.
    TQORDataEntry* ParkCopy(TDataEntry& AOffer, TSearchEntryType AType, TQORDataList& ATarget);
    // Asks AQuestion (default no); parks every row of ASource, the first
    // ending on top of ATarget, unless the parking place would hold
    // AMaxParking or more: then ALimitText and nothing is parked. Rows the
    // database refused stay in ASource. False when nothing was parked.
    bool ParkAll(const QString& AQuestion, const QString& ALimitText, int AMaxParking, TQORDataList& ASource,
                 TQORDataList& ATarget);
    // Asks AQuestion; removes every row (the filtered ones while a search
    // text filters the list) from the list and, except for the offers list
    // of passenger cars, from the database; with ARemovePictures also their
    // cached pictures. False when the user said no.
    bool DeleteAll(const QString& AQuestion, TQORDataList& AList, bool ARemovePictures,
                   QMessageBox::StandardButton ADefault);
    // The offer's database row by its class's rule: trucks, tractor units
    // and caravans lose it, the others keep it as a seen marker.
    bool RemoveOffer(const TDataEntry& AOffer);
    // Writes the offer's comment (text, flags, reminder) to its database row.
    bool StoreComment(const TDataEntry& AOffer);
    // A parked row: its database row is unparked, its cached picture and
    // the row itself go. The row is looked up by itself, so a row that went
    // meanwhile is ignored.
    void RemoveParkedRow(TQORDataList& AList, const TQORDataEntry* ARow);

    // What the actions answer through.
    TParkView& View() const { return FView; }
    // The cache name of an offer's picture.
    static QString PictureName(const TDataEntry& AOffer);
    // Rows from which the wait sheet shows.
    static constexpr int ParkAllWaitRows = 21;
    static constexpr int DeleteAllWaitRows = 31;

private:
    bool Store(TDataEntry& AOffer, TSearchEntryType AType);
    void DeleteOne(TQORDataList& AList, int AIndex, bool AFromDatabase, bool ARemovePicture);

    TDBHandling* FDB;
    TQORFileCache* FCache;
    TParkView& FView;
    QWidget* FDialogParent;
};
