#pragma once
// Where a stand puts its subject inside the window's base layout: a sheet
// hangs from the top edge, centred across; a pop-up sits in the middle,
// two points larger on each side than the subject.

#include <QMargins>
#include <QSize>

struct TStandLayout {
    QMargins Margins;   // of the content rectangle within the base
    int ContentHeight;  // of the content rectangle
};

TStandLayout SheetLayout(QSize ASubject, QSize ABase);
TStandLayout PopupLayout(QSize ASubject, QSize ABase);
