/*
 * A read-only line edit that opens a pop-up check list and shows the checked rows as its text.
 * Clicks in the list reach eventFilter, which toggles the item; the list's itemChanged signal then
 * runs ChangeCheck, which settles row 0 and rewrites the text. Hiding the pop-up calls WriteText
 * once more and gives the focus back to the field. FChanging is the shared guard: while it is set,
 * marks set by code do not start ChangeCheck. SetRows, UncheckAll and CheckStored leave the text
 * alone, so it shows their result only after WriteText.
 */
#include "QOR.GUI.Masks.Picker.h"

#include "QOR.Utils.Misc.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <utility>

TMaskPicker::TMaskPicker(const QString& AName, const QString& AListName, QSize APopupSize, QWidget* AParent)
    : QLineEdit(AParent)
{
    setObjectName(AName);
    setReadOnly(true);
    setCursor(Qt::PointingHandCursor);
    // Room for the drop-down arrow, which says the field opens a list.
    setTextMargins(0, 0, ArrowWidth, 0);
    FPopup = new QFrame(this, Qt::Popup);
    // The two-letter prefix of the list's name is dropped: lbBuild gives popBuild.
    FPopup->setObjectName(QStringLiteral("pop") + AListName.mid(2));
    FPopup->resize(APopupSize);
    FPopup->setFrameShape(QFrame::StyledPanel);
    // Watched from here on, before FList exists, which is why eventFilter tests FList for null.
    FPopup->installEventFilter(this);
    auto* layout = new QVBoxLayout(FPopup);
    layout->setContentsMargins(1, 1, 1, 1);
    FList = new QListWidget(FPopup);
    FList->setObjectName(AListName);
    FList->setAlternatingRowColors(true);
    FList->installEventFilter(this);
    // An item view gets its mouse events on the viewport but its key presses on the list itself,
    // so both are watched.
    FList->viewport()->installEventFilter(this);
    layout->addWidget(FList);
    connect(FList, &QListWidget::itemChanged, this, [this] { ChangeCheck(); });
}

void TMaskPicker::paintEvent(QPaintEvent* AEvent)
{
    QLineEdit::paintEvent(AEvent);
    QPainter painter(this);
    QStyleOption arrow;
    arrow.initFrom(this);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // The strip that the text margin keeps free: a field 200 wide with a frame of 1 gets its arrow
    // at x = 183, 16 wide.
    arrow.rect = QRect(width() - frame - ArrowWidth, 0, ArrowWidth, height());
    // Both roles get the text colour, so the arrow matches the text whichever of the two the style
    // draws with.
    arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::Text));
    arrow.palette.setColor(QPalette::WindowText, palette().color(QPalette::Text));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
}

void TMaskPicker::SetRows(const QStringList& ARows)
{
    // The items are already in the list when their flags and state are set, so itemChanged fires;
    // without the guard ChangeCheck would tick row 0 of a half-filled list.
    FChanging = true;
    FList->clear();
    for (const QString& row : ARows) {
        auto* item = new QListWidgetItem(row, FList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    FChanging = false;
}

QStringList TMaskPicker::Rows() const
{
    QStringList rows;
    for (int i = 0; i < FList->count(); ++i)
        rows << FList->item(i)->text();
    return rows;
}

bool TMaskPicker::IsChecked(int ARow) const
{
    return ARow >= 0 && ARow < FList->count() && FList->item(ARow)->checkState() == Qt::Checked;
}

// A row outside the list is ignored. A real change emits itemChanged, so without the guard
// ChangeCheck follows at once.
void TMaskPicker::SetChecked(int ARow, bool AChecked)
{
    if (ARow >= 0 && ARow < FList->count())
        FList->item(ARow)->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
}

void TMaskPicker::UncheckAll()
{
    // The earlier value is put back, not false: WriteText also calls this from inside ChangeCheck,
    // where the guard has to stay up.
    const bool changing = std::exchange(FChanging, true);
    for (int i = 0; i < FList->count(); ++i)
        FList->item(i)->setCheckState(Qt::Unchecked);
    FChanging = changing;
}

// Adds to the marks already there; for the stored choice alone, UncheckAll has to come first. The
// guard also holds back the row 0 rule until the next change.
void TMaskPicker::CheckStored(const QString& AStored, bool AAllEqual)
{
    const bool changing = std::exchange(FChanging, true);
    for (const QString& piece : TMiscUtils::Explode(QStringLiteral(";"), AStored))
        for (int i = 0; i < FList->count(); ++i)
            if (FList->item(i)->text() == piece) {
                FList->item(i)->setCheckState(Qt::Checked);
                if (!AAllEqual)
                    break;
            }
    FChanging = changing;
}

// Derives row 0 from the other rows: with rows 1 and 3 checked it is cleared, with none it is
// checked. Unticking row 0 on its own therefore brings its mark straight back.
void TMaskPicker::ChangeCheck()
{
    if (FChanging || FList->count() == 0)
        return;
    bool other = false;
    for (int i = 1; i < FList->count(); ++i)
        other |= IsChecked(i);
    // Set before the marks change, as SetChecked emits itemChanged and would enter this method
    // again.
    FChanging = true;
    if (!other)
        SetChecked(0, true);
    else if (IsChecked(0))
        SetChecked(0, false);
    // The field shows the choice while the list is still open.
    WriteText();
    FChanging = false;
}

// A press notes the row and a release on the same row toggles it; a release on another row changes
// nothing. A double click counts as the second press, so two quick clicks toggle twice.
bool TMaskPicker::ToggleOnClick(QEvent* AEvent)
{
    const QEvent::Type type = AEvent->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(AEvent);
    if (mouse->button() != Qt::LeftButton)
        return false;
    QListWidgetItem* item = FList->itemAt(mouse->position().toPoint());
    if (!item)
        return false;
    const int row = FList->row(item);
    if (type != QEvent::MouseButtonRelease) {
        FPressedRow = row;
        // The view does not get the press, so the current row is moved here.
        FList->setCurrentItem(item);
    } else if (row == FPressedRow) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    // Eaten, so that a click on the box does not tick it a second time.
    return true;
}

void TMaskPicker::WriteText()
{
    QStringList checked;
    for (int i = 0; i < FList->count(); ++i)
        if (IsChecked(i))
            checked << FList->item(i)->text();
    // Row 0 wins over the rest: with rows 0 and 2 checked, only row 0 stays and is shown.
    if (CloseRules && IsChecked(0)) {
        UncheckAll();
        SetChecked(0, true);
        checked = QStringList{FList->item(0)->text()};
    }
    if (CloseRules && checked.isEmpty() && FallbackRow >= 0 && FallbackRow < FList->count()) {
        // Without the guard this mark would run ChangeCheck, and through it WriteText a second
        // time.
        const bool changing = std::exchange(FChanging, true);
        SetChecked(FallbackRow, true);
        FChanging = changing;
        checked = QStringList{FList->item(FallbackRow)->text()};
    }
    setText(QLatin1Char('[') + checked.join(QLatin1String(", ")) + QLatin1Char(']'));
    setCursorPosition(0);  // a long choice shows its beginning
}

void TMaskPicker::OpenPopup()
{
    FPopup->move(mapToGlobal(QPoint(0, height())));
    FPopup->show();
    FList->setFocus();
}

void TMaskPicker::ClosePopup()
{
    FPopup->hide();
}

bool TMaskPicker::IsPopupOpen() const
{
    return FPopup->isVisible();
}

void TMaskPicker::mousePressEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() == Qt::LeftButton) {
        IsPopupOpen() ? ClosePopup() : OpenPopup();
        AEvent->accept();
        return;
    }
    QLineEdit::mousePressEvent(AEvent);
}

void TMaskPicker::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
        OpenPopup();
        // Accepted, so that the key does not travel on to the dialog and its default button.
        AEvent->accept();
        return;
    }
    QLineEdit::keyPressEvent(AEvent);
}

bool TMaskPicker::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Not while the window itself goes (its children are hidden then).
    if (AEvent->type() == QEvent::Hide && AWatched == FPopup && window()->isVisible()) {
        // ClosePopup and a click outside both end in this Hide event, so the text is settled here
        // and not in ClosePopup.
        WriteText();
        setFocus();
    } else if (FList && AWatched == FList->viewport()) {
        if (ToggleOnClick(AEvent))
            return true;
    } else if (AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        // Escape closes like Return and takes nothing back, as the marks already count when they
        // are set.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            ClosePopup();
            return true;
        }
    }
    return QLineEdit::eventFilter(AWatched, AEvent);
}
