#pragma once
// The address search: the user types an address, the geocoding service
// resolves it, and the address picked hands its coordinates back.

#include "QOR.API.Net.Geolocation.h"
#include "QOR.GUI.Translation.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;

struct TLocationResult {
    bool Ok = false;
    double Lat = 0, Lon = 0;
};

class TfrGetLocation : public QDialog, public TTranslatedForm {
public:
    // AGeocoding empty: the client of the service configuration in force.
    TfrGetLocation(const TTranslationHandling* ATranslationHandling, bool AIsFromStart,
                   std::shared_ptr<const TQORGoogleMapsGeolocation> AGeocoding = {}, QWidget* AParent = nullptr);

    // Runs the window modally; Ok false with 0 coordinates unless an
    // address was taken.
    static TLocationResult ShowNormal(const TTranslationHandling* ATranslationHandling, bool AIsFromStart,
                                      std::shared_ptr<const TQORGoogleMapsGeolocation> AGeocoding = {},
                                      QWidget* AParent = nullptr);
    // The same in the form the other windows take it: true with the position.
    static bool Search(const TTranslationHandling* ATranslationHandling, bool AIsFromStart,
                       std::shared_ptr<const TQORGoogleMapsGeolocation> AGeocoding, QWidget* AParent, double& ALat,
                       double& ALon);

    const TLocationResult& Result() const { return FDataResult; }
    // The wait after the service's answer; the wizard's search has none.
    int AnswerDelayMs = 1000;

    void Search();
    void pcmdOkClick();

    QString FormName() const override { return QStringLiteral("frGetLocation"); }
    std::vector<TTranslatedDataList*> DataLists() override { return {}; }

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void Answered(bool ASuccess, const QString& AData);
    void ShowBusy(bool ABusy);

    bool FIsFromStart = false;
    const TTranslationHandling* FTranslationHandling = nullptr;
    std::shared_ptr<const TQORGoogleMapsGeolocation> FGeocoding;
    TLocationResult FDataResult;
    int FSearch = 0;  // number of the search whose answer counts
    QLineEdit* txtLocation = nullptr;
    QToolButton* EditButton1 = nullptr;
    QTreeWidget* lvLocationResult = nullptr;
    QProgressBar* aniMain = nullptr;
    QPushButton *pcmdOk = nullptr, *pcmdAbort = nullptr;
};
