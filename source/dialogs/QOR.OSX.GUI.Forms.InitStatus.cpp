/*
 * Builds a small panel with caption, status text and bar, and moves it forward while the start-up
 * runs. The last two start hidden: ShowCtrls reveals them, and UpdateProgress then sets them and
 * handles events, so other event handlers can run during the call.
 */
#include "QOR.OSX.GUI.Forms.InitStatus.h"

#include "QOR.GUI.Utils.LaUtils.h"
#include "QOR.Utils.Misc.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

QString Caption()
{
    return (TLabeling::IsWendrik() ? QStringLiteral("Wendrik") : QStringLiteral("QOR"))
           + QStringLiteral(" - Initialisiere...");
}

}  // namespace

TInitStatus::TInitStatus(QWidget* AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("InitStatus"));
    setWindowTitle(Caption());
    // Without a parent it is a window of its own and is kept above the others.
    if (AParent == nullptr)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(420, 101);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pMain = new QFrame(this);
    pMain->setObjectName(QStringLiteral("pMain"));
    outer->addWidget(pMain);

    auto* column = new QVBoxLayout(pMain);
    column->setContentsMargins(16, 10, 16, 12);
    column->setSpacing(6);
    // A sheet has no title bar, so the caption stands in the sheet itself.
    lblCaption = new QLabel(Caption(), pMain);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = lblCaption->font();
    bold.setBold(true);
    lblCaption->setFont(bold);
    column->addWidget(lblCaption);
    lblStatus = new QLabel(QStringLiteral("LADE"), pMain);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setVisible(false);
    column->addWidget(lblStatus);
    ProgressBar = new QProgressBar(pMain);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setOrientation(Qt::Horizontal);
    // Qt ignores values outside the range, so a Current of 0 or 101 changes the text but not the
    // bar.
    ProgressBar->setRange(1, 100);
    ProgressBar->setValue(1);
    ProgressBar->setTextVisible(false);
    ProgressBar->setVisible(false);
    column->addWidget(ProgressBar);
    column->addStretch(1);
}

void TInitStatus::ShowCtrls()
{
    lblStatus->setVisible(true);
    ProgressBar->setVisible(true);
    // Lets the newly visible controls paint before the caller goes on with its work.
    ProcessMessages();
}

void TInitStatus::UpdateProgress(int Current, const QString& Text)
{
    ProgressBar->setValue(Current);
    lblStatus->setText(Text);
    // A negative pause counts as 0; cast straight to unsigned, -1 would become a wait of
    // 4294967295 ms.
    Delay(quint32(qMax(UpdatePauseMs, 0)), true);
    ProcessMessages();
}
