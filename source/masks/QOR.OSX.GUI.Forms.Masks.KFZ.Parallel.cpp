/*
 * Turns the mask frame into a two-page search window and drives one search at a time. A click on
 * the search button checks the input, fills the search entry, slides to the progress page and
 * starts a handling object that works with fEntries. Its callback either offers the way back or
 * starts a timer, whose end emits the offers and closes the window. Withdraw is the common way
 * out: a new search, closing and destruction go through it.
 */
#include "QOR.OSX.GUI.Forms.Masks.KFZ.Parallel.h"

#include "QOR.GUI.Masks.Picker.h"
#include "QOR.GUI.Masks.Tables.h"
#include "uDMMasks.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used both for the new label and for each restart, because SearchFinished overwrites the label
// with the count.
const QString Searching = QStringLiteral("Suche wird durchgeführt...");

}  // namespace

// Only AContext.Mask goes to the frame; the position is kept until a search is created.
TKFZParallelSearch::TKFZParallelSearch(const TParallelSearchContext& AContext, QWidget* AParent)
    : TMaskFrame(KFZParallelMaskClass(), mmSearch, AContext.Mask, AParent), FUserLat(AContext.UserLat),
      FUserLon(AContext.UserLon)
{
    setObjectName(QStringLiteral("KFZParallelSearch"));
    setWindowTitle(QStringLiteral("QOR Plus - Suche definieren"));
    ControlAs<QPushButton>(QStringLiteral("pcmdSave"))->setText(QStringLiteral("Suchen"));
    BuildPages();
    tmrDoClose.setSingleShot(true);
    // The pause is read here, so a later change to Timing.DoCloseMs reaches only windows built
    // afterwards.
    tmrDoClose.setInterval(Timing.DoCloseMs);
    connect(&tmrDoClose, &QTimer::timeout, this, [this] { tmrDoCloseTimer(); });
}

TKFZParallelSearch::~TKFZParallelSearch()
{
    Withdraw();
}

// Relies on the frame having a QVBoxLayout, a scroll area named sbMain and pButtons. They are
// moved, not rebuilt, so controls looked up by name keep working.
void TKFZParallelSearch::BuildPages()
{
    // The frame's content and buttons become the definition page.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    auto* scroll = findChild<QScrollArea*>(QStringLiteral("sbMain"));
    // Both leave the outer layout first; adding them to the new layout then makes them children of
    // tiMask.
    outer->removeWidget(scroll);
    outer->removeWidget(pButtons);
    // The window is lower than the car mask's: tighter edges keep the
    // groups in view.
    scroll->widget()->layout()->setContentsMargins(8, 4, 4, 0);
    pButtons->layout()->setContentsMargins(10, 4, 18, 8);
    tcMain = new QStackedWidget(this);
    tcMain->setObjectName(QStringLiteral("tcMain"));
    tiMask = new QWidget(tcMain);
    tiMask->setObjectName(QStringLiteral("tiMask"));
    auto* mask = new QVBoxLayout(tiMask);
    mask->setContentsMargins(0, 0, 0, 0);
    mask->setSpacing(0);
    mask->addWidget(scroll, 1);
    mask->addWidget(pButtons);

    tiSearch = new QWidget(tcMain);
    tiSearch->setObjectName(QStringLiteral("tiSearch"));
    auto* progress = new QVBoxLayout(tiSearch);
    progress->addStretch(1);
    aniPPSearch = new QProgressBar(tiSearch);
    aniPPSearch->setObjectName(QStringLiteral("aniPPSearch"));
    // An empty range makes Qt show a busy bar, as the progress of the request is not known.
    aniPPSearch->setRange(0, 0);
    aniPPSearch->setTextVisible(false);
    aniPPSearch->setFixedSize(220, 14);
    lblPSStatus = new QLabel(Searching, tiSearch);
    lblPSStatus->setObjectName(QStringLiteral("lblPSStatus"));
    lblPSStatus->setAlignment(Qt::AlignCenter);
    QFont status = lblPSStatus->font();
    status.setPointSizeF(status.pointSizeF() * 1.3);
    lblPSStatus->setFont(status);
    cmdSearchBack = new QPushButton(QStringLiteral("Zurück"), tiSearch);
    cmdSearchBack->setObjectName(QStringLiteral("cmdSearchBack"));
    cmdSearchBack->hide();
    connect(cmdSearchBack, &QPushButton::clicked, this, [this] { cmdSearchBackClick(); });
    progress->addWidget(aniPPSearch, 0, Qt::AlignHCenter);
    progress->addSpacing(12);
    progress->addWidget(lblPSStatus);
    progress->addSpacing(12);
    progress->addWidget(cmdSearchBack, 0, Qt::AlignHCenter);
    progress->addStretch(1);

    tcMain->addWidget(tiMask);
    tcMain->addWidget(tiSearch);
    tcMain->setCurrentWidget(tiMask);
    outer->addWidget(tcMain);
    // The stacked widget was added later and would otherwise cover the loading indicator.
    aiLoading->raise();
}

void TKFZParallelSearch::LoadSearch(const TKFZSearchEntry& ASearch)
{
    FSearchEntry().Assign(&ASearch);
    FLoadEntry = true;
}

void TKFZParallelSearch::DoInit()
{
    // A window closed before the filling is never filled.
    QTimer::singleShot(Timing.FillDelayMs, this, [this] { TntFormShow(); });
}

// An empty result means the input may be searched. A make needs at least one model, except "Alle",
// which passes with no model; the range checks come after that.
QString TKFZParallelSearch::CheckInput() const
{
    const QString make = TDMMasks::ComboText(ControlAs<QComboBox>(QStringLiteral("pecboCarLabel")));
    const QString models = TDMMasks::MultiToQORText(ControlAs<TMaskPicker>(QStringLiteral("pcboModel"))->text());
    if ((make.isEmpty() || models.isEmpty()) && make != QLatin1String("Alle"))
        return Msg(69);
    return CheckRanges();
}

void TKFZParallelSearch::pcmdSaveClick()
{
    if (const QString failed = CheckInput(); !failed.isEmpty()) {
        Inform(failed, false);
        return;
    }
    // A further click during a running search is ignored, so fEntries is not cleared under it.
    if (fStarted)
        return;
    // Must come before Create, which is given this entry.
    FillEntry(FSearchEntry());
    cmdSearchBack->hide();
    lblPSStatus->setText(Searching);
    fEntries.clear();
    aniPPSearch->show();
    SlideTo(tiSearch, true);
    // Drops the previous handling and any pending close before the new search is created.
    Withdraw();
    const int order = ControlAs<QComboBox>(QStringLiteral("pcboSortFilter"))->currentIndex();
    // With nothing selected the index is -1 and the search goes by date (1); 0 stays price.
    FSortingOrder = order < 0 ? 1 : order;
    fParallellSearchHandling =
        TQORAssetSearchHandling::Create(fEntries, FSearchEntry(), FUserLat, FUserLon, FSortingOrder, false);
    fParallellSearchHandling->FinishCallback = [this] { SearchFinished(); };
    fParallellSearchHandling->Start();
    fStarted = true;
}

// Runs as the handling's callback. With no offers the window stays open and shows the back button;
// otherwise the timer gives the user time to read the count. Clearing fStarted permits the next
// search.
void TKFZParallelSearch::SearchFinished()
{
    aniPPSearch->hide();
    lblPSStatus->setText(QStringLiteral("Es wurden %1 Fahrzeuge gefunden.").arg(fEntries.size()));
    if (fEntries.empty())
        cmdSearchBack->show();
    else
        tmrDoClose.start();
    fStarted = false;
}

void TKFZParallelSearch::tmrDoCloseTimer()
{
    tmrDoClose.stop();
    iResult = 2;
    // Borrowed pointers: fEntries keeps the ownership, so they are valid only as long as its
    // objects are.
    std::vector<const TDataEntry*> entries;
    entries.reserve(fEntries.size());
    for (const auto& entry : fEntries)
        entries.push_back(entry.get());
    // By date the newest offer is shown first, as in every other list,
    // whatever order the service answered in.
    if (FSortingOrder == 1)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const TDataEntry* A, const TDataEntry* B) { return A->Date < B->Date; });
    // Comes before closing, while the window still holds the entries that the pointers refer to.
    Q_EMIT SearchFound(FSearchEntry(), entries);
    HideAndClose();
}

void TKFZParallelSearch::cmdSearchBackClick()
{
    SlideTo(tiMask, false);
}

// Switches the page at once and only animates its position: in a window 600 wide, a forward page
// starts at x = 600 and a backward one at -600, both ending at 0. A hidden window or a pause of 0
// skips the animation.
void TKFZParallelSearch::SlideTo(QWidget* APage, bool AForward)
{
    tcMain->setCurrentWidget(APage);
    if (Timing.SlideMs <= 0 || !isVisible())
        return;
    auto* slide = new QPropertyAnimation(APage, "pos", APage);
    slide->setDuration(Timing.SlideMs);
    slide->setStartValue(QPoint(AForward ? tcMain->width() : -tcMain->width(), 0));
    slide->setEndValue(QPoint(0, 0));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// May be called repeatedly and without a search: the timer stop does no harm, and the pointer is
// tested and then emptied. Stopping the timer also prevents a hand-over after the window was
// closed.
void TKFZParallelSearch::Withdraw()
{
    tmrDoClose.stop();
    if (fParallellSearchHandling)
        fParallellSearchHandling->Terminate();
    fParallellSearchHandling.reset();
    fStarted = false;
}

void TKFZParallelSearch::closeEvent(QCloseEvent* AEvent)
{
    // A closed window ends its transfer and gets nothing more.
    Withdraw();
    TMaskFrame::closeEvent(AEvent);
}
