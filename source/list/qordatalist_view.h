#pragma once
// The custom-drawn presentation: a list view over the filtered rows whose
// delegate paints every row once into a cached picture. Row buttons and
// switches are parts of that picture, hit-tested on click.

#include "datapainter_fmx.h"
#include "qordatalist_events.h"
#include "qordatalist_model.h"

#include <QElapsedTimer>
#include <QListView>
#include <QPersistentModelIndex>
#include <QSet>
#include <QTimer>

class QToolButton;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

class TQORDataListView : public QListView {
    Q_OBJECT
public:
    TQORDataListView(QWidget* AParent, TQORDataListFilter& AModel, TQORDataListEvents& AEvents);
    ~TQORDataListView() override;

    // Settings the control hands over.
    TSearchEntryType DataType = sePKW;
    TViewMode ViewMode = vmQOR;
    TDataMode DataMode = dmCars;
    bool ShowDate = false, ShowParking = false, ShowDelete = false, ShowTelephone = false, ShowComment = false,
         ShowPrint = false, ShowCheck = false;
    bool KeepSelectedItemFixedOnTopInsert = true;
    bool EnableHotKeys = false;
    bool ScrollFixed = false;
    const TQORBitmapContainer* BitmapContainer = nullptr;

    TQORDataListTheme Theme() const { return FTheme; }
    void SetTheme(TQORDataListTheme ATheme);
    TDataPainter& Painter() { return FPainter; }
    TQORPainterView PainterView() const;
    TQORDataListFilter& Filter() const { return FModel; }

    // The row's objects, built once when it joins the list.
    void BuildRow(TQORDataEntry& ARow) { BuildRow(ARow, DataMode); }
    void BuildRow(TQORDataEntry& ARow, TDataMode ADataMode);
    // Builds the objects of every row of the list again.
    void ReAddData();

    // Selection in the order shown (the filtered rows while a filter is set).
    int Selected() const;
    void SetSelected(int AIndex);
    TQORDataEntry* SelectedItem() const;
    int SelectedItemIndex() const;  // in the list's rows, -1 for none
    int RowCountFiltered() const;
    TQORDataEntry* ItemsFiltered(int AIndex) const;
    // The position in the list's rows of a shown row index.
    int SourceRow(const QModelIndex& AIndex) const;

    void SchedulePictureRefresh(const QString& AID);
    // New picture bytes of a row: a row in view has them decoded at once and
    // is drawn again when the picture is ready, not once more with the
    // spinner in between; other rows are drawn again when next shown.
    void PictureChanged(const TQORDataEntry& ARow);
    // Drops the cached drawings of all rows, or only of those out of view.
    void ClearCache(bool AOnlyHidden);
    void IgnoreNextClick() { FIgnoreNextClick = true; }
    bool IsFastScrolling() const { return FIsFastScrolling; }
    quint32 Generation() const { return FGeneration; }
    // A row showed a stand-in picture: draw the visible rows again after scrolling.
    void NoteStandInPicture() { FNeedsPictureRefreshAfterScroll = true; }
    void BeginUpdate();
    void EndUpdate();

    // A click on a row, with the ID of the row object hit (empty for none).
    void HandleRowClick(const QModelIndex& AIndex, const QString& AHitID);
    // The rows' cached drawings are shared by every list: the number of
    // offer rows that may be kept.
    static int CacheSize();
    static void SetCacheSize(int ARows);
    // A row's drawing that goes into the cache: the size of the rows kept.
    static void NoteRowPicture(const QPixmap& APicture);

Q_SIGNALS:
    void ContextMenuRequested(const QPoint& AGlobalPos);

protected:
    void rowsInserted(const QModelIndex& AParent, int AStart, int AEnd) override;
    void verticalScrollbarValueChanged(int AValue) override;
    void dataChanged(const QModelIndex& ATopLeft, const QModelIndex& ABottomRight, const QList<int>& ARoles = {}) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    // A two-finger horizontal scroll on a touch pad swipes the row under the pointer.
    void wheelEvent(QWheelEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

public:
    // Swipe buttons of offer rows: a drag to the left shows "Öffnen" and
    // "Drucken" at the row's right edge, a drag to the right "Ort", "Route"
    // and "Bahn" at its left edge; a tap on one acts, anything else closes.
    struct TSwipeButton {
        const char* Text;
        TAlphaColor Colour, TextColour;
    };
    QList<QRect> SwipeButtonRects() const;
    const std::vector<TSwipeButton>& SwipeButtons() const;
    void ShowSwipe(const QModelIndex& AIndex, bool ALeftward);
    void CloseSwipe();

private:
    TQORRowRef RefOf(TQORDataEntry* ARow) const;
    void SelectRow(const QModelIndex& AIndex);
    void ToggleSwitch(TQORDataEntry& ARow, const QString& AID);
    void Scrolled();
    void ScrollIdle();
    void RefreshPictures();
    // The rows' pictures changed: each row is told on its own.
    void TouchPictures(const QList<int>& ASourceRows);
    QList<int> VisibleSourceRows() const;
    void UpdateTopButton();
    void PlaceTopButton();
    bool TapSwipe(const QPoint& AAt);

    TQORDataListFilter& FModel;
    TQORDataListEvents& FEvents;
    TDataPainter FPainter;
    TQORDataListTheme FTheme = pdtLight;
    quint32 FGeneration = 0;
    bool FIgnoreNextClick = false;
    // The row last clicked; it moves with the rows arriving above it.
    QPersistentModelIndex FLastClickItem;
    QString FLastClickAction;
    QElapsedTimer FClock;
    qint64 FLastAButtonClickTm = -1000000;
    bool FApplyingTopInsertScroll = false;
    QSet<QString> FPendingPictureRefreshIDs;
    QTimer FPictureRefreshTimer;
    bool FIsFastScrolling = false;
    QTimer FScrollIdleTimer;
    bool FNeedsPictureRefreshAfterScroll = false;
    int FUpdateCount = 0;
    QToolButton* FTopButton = nullptr;
    QGraphicsOpacityEffect* FTopOpacity = nullptr;
    QPropertyAnimation* FTopFade = nullptr;
    bool FTopShown = false;
    QPersistentModelIndex FSwipeRow;
    bool FSwipeLeftward = false;
    QPoint FPressAt;
    bool FSwipeDragged = false;
    // The horizontal scroll of one touch-pad gesture so far.
    QPointF FWheelSwipe;
    quint64 FWheelSwipeAt = 0;
    bool FWheelSwipeDone = false;

public:
    // Scroll (pixels, or eighths of a degree) that makes a swipe, and the
    // pause (ms) after which a scroll counts as a new gesture.
    static constexpr int WheelSwipeDistance = 60;
    static constexpr int WheelSwipePauseMs = 300;
};
