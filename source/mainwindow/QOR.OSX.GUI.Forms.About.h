#pragma once
// The small modal window with the product name, the program's version,
// the maker's imprint and links to the maker's web site and mail address.

#include <QDialog>

class QLabel;

class TFormAbout : public QDialog {
public:
    explicit TFormAbout(QWidget* AParent = nullptr);

    // Makes the window, runs it modally and frees it.
    static void Show(QWidget* AParent = nullptr);

    QLabel* lblVersion = nullptr;
    QLabel* lblURL = nullptr;
    QLabel* lblMail = nullptr;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    void FormCreate();
    QString FURL, FMail;
};
