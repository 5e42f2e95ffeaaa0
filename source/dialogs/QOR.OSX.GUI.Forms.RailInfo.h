#pragma once
// A rail connection from the dealer's town to the offer's: the rail
// operator's booking start page, filled with both towns and sent once.

#include "QOR.OSX.GUI.Forms.WebTool.h"

class TRailInfo : public TWebToolWindow {
public:
    explicit TRailInfo(QWidget* AParent = nullptr);
    void DoInit() override;

    QString fCityFrom, fCityTo;

private:
    void FillForm();

    bool FFilled = false;
};
