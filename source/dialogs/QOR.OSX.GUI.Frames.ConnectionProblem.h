#pragma once
// The login window's panel for a failed connection: what went wrong and the
// ways out; only switching the proxy off acts here.

#include "QOR.GUI.Images.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class TFramePresenter;
class TPropertiesHandling;
class TServerHandling;

class TFrameConnectionProblem : public QWidget {
public:
    explicit TFrameConnectionProblem(QWidget* AParent = nullptr);

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QGroupBox* GroupBox2;
    QPushButton* cmdDisableProxy;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;

    // The presenter that shows the panel; the proxy switch hides it there.
    TFramePresenter* FInfo = nullptr;

    void Init(TPropertiesHandling& PH, TServerHandling& SH, bool AIsOnline);

private:
    QPushButton* AddOption(const QString& AName, qor::images::TOptionSymbol ASymbol, const QString& ATitle, const QString& AText);
    void cmdDisableProxyClick();

    TPropertiesHandling* FPropertiesHandling = nullptr;
    TServerHandling* FServerHandling = nullptr;
    bool FIsOnline = false;
};
