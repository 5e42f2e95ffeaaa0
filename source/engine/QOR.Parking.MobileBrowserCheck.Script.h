#pragma once
// The script the hidden page check runs in a listing page, and the reader
// of the report link by which it answers ("qor-mobile-parking:<status>?...").
// The script reports through the main frame with the check's nonce, so
// that a link that any frame of the page loads by itself counts for nothing.

#include <QString>

enum TQORMobileParkingBrowserCheckStatus : int { mpbcsUnknown = 0, mpbcsAvailable = 1, mpbcsDeleted = 2 };

// The script for one run; ADomain is the marketplace's domain name that an
// available listing page names.
QString GetCheckScript(const QString& ANonce, const QString& ADomain);

struct TQORParkingReport {
    TQORMobileParkingBrowserCheckStatus Status = mpbcsUnknown;
    double Price = 0;
    QString Reason, URL, Title, Diagnostic, Nonce;
};

// True for an address of the report scheme (any case).
bool IsReportLink(const QString& AURL);
// The report of such an address (also the older "status|price|reason" form).
TQORParkingReport ReadReportLink(const QString& AURL);
// The member AName of "a=1&b=2", "+" as space, percent-decoded.
QString GetReportParam(const QString& AQuery, const QString& AName);
TQORMobileParkingBrowserCheckStatus ParseCheckStatus(const QString& AText);
