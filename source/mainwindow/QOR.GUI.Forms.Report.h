#pragma once
// The purchase-confirmation window: a preview of the A4 page for one offer,
// an edit page for the offer's data and the additional agreements, and
// printing. The window owns its copy of the offer; main thread only.

#include "QOR.GUI.Forms.Report.Page.h"
#include "QOR.GUI.Translation.h"

#include <QPrinter>
#include <QWidget>

#include <memory>

class QAction;
class QDateEdit;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPrintPreviewWidget;
class QToolBar;

class TReport : public QWidget, public TTranslatedForm {
    Q_OBJECT
public:
    // ATranslation may be nullptr (texts stay as built).
    TReport(const TDataEntry& AEntry, const TProperties& AProperties,
            const TTranslationHandling* ATranslation, QWidget* AParent = nullptr);
    ~TReport() override;

    // The tool bar's colour and the tool buttons' style sheet for the light
    // or dark appearance; an empty style keeps a plain one.
    void SetDarkMode(bool ADark, const QString& AToolButtonStyle = QString());

    // The value of one field of the report's record.
    QString GetValue(const QString& VarName) const;
    TReportRecord Record() const;
    const TDataEntry& Entry() const { return *fEntry; }
    bool IsEditing() const;

    QString FormName() const override { return QStringLiteral("Report"); }
    std::vector<TTranslatedDataList*> DataLists() override { return {}; }

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void CreateToolBar();
    QWidget* CreateEditPanel();
    QWidget* CreateVehicleGroup();
    QWidget* CreateSellerGroup();
    void UM_INIT();
    void UpdatePreview();
    void ScrollPreviewToTop();
    void ShowPreviewState(bool APreview);
    void FillEditFields();
    bool WriteBackEditFields();
    TDateTime ReportDate() const;

    void acMainEditExecute();
    void acMainPreviewExecute();
    void acMainPrintExecute();
    void acMainCloseExecute();

    std::unique_ptr<TDataEntry> fEntry;
    TPropertiesValues FBuyer;
    TReportPictures FPictures;
    QString sMisc;
    bool FCentred = false;

    QPrinter FPrinter;
    QToolBar* tbMain = nullptr;
    QAction* acMainPreview = nullptr;
    QAction* acMainEdit = nullptr;
    QAction* acMainPrint = nullptr;
    QAction* acMainCreatePDF = nullptr;
    QAction* acMainClose = nullptr;
    QPrintPreviewWidget* frxPreview1 = nullptr;
    QWidget* pnlEdit = nullptr;
    QFormLayout* FVehicleForm = nullptr;
    QLineEdit* pmCarlabel = nullptr;
    QLineEdit* pmCosts = nullptr;
    QLineEdit* pmKM = nullptr;
    QLineEdit* pmBuild = nullptr;
    QLineEdit* pmEZ = nullptr;
    QLineEdit* pmFuel = nullptr;
    QPlainTextEdit* pmDesc = nullptr;
    QDateEdit* deReportDate = nullptr;
    QPlainTextEdit* pmMisc = nullptr;
    QPlainTextEdit* pmSellerAddress = nullptr;
    QPlainTextEdit* pmSellerTelephone = nullptr;
    QLineEdit* pmSellerFax = nullptr;
    QLineEdit* pmSellerPLZ = nullptr;
    QLineEdit* pmSellerCity = nullptr;
};
