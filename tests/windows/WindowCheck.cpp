/*
 * Checks a window against a picture of it and gives back the first fault: cut text, a widget
 * reaching out of its parent, siblings covering each other, a frame line through a label, or text
 * too faint to read. CheckWindow sets up a TChecker and its Run walks the widget tree until a
 * check fails. A failing check goes through Report, which keeps the fault in Found unless the
 * caller's filter excuses it. Needed sizes are computed from fonts and styles, while backgrounds
 * are read from the picture. The picture therefore has to show the widgets' present state, in the
 * root's coordinates and at one pixel to the unit.
 */
#include "WindowCheck.h"

#include "QOR.GUI.Presenter.h"
#include "Screenshot.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace windowcheck {

namespace {

constexpr QChar Ellipsis(0x2026);

// "&Speichern" shows as "Speichern", "A && B" as "A & B".
QString WithoutMnemonics(QString AText)
{
    // Matches an ampersand that no second one follows.
    static const QRegularExpression single(QStringLiteral("&(?!&)"));
    // Pairs are parked as a control character first, or the removal of single ampersands would eat
    // half of each. "A && &B" becomes "A", the mark and "&B", then loses the single ampersand, and
    // ends as "A & B".
    AText.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    AText.remove(single);
    AText.replace(QChar(0x01), QLatin1Char('&'));
    return AText;
}

// Elided on purpose: the text shows "…" and the whole text is in the tool tip.
bool ElidedOnPurpose(const QString& AShown, const QString& AToolTip)
{
    return AShown.contains(Ellipsis) && !AToolTip.isEmpty();
}

// The most frequent colour behind ARect (colours gathered in steps of 8 so
// that gradients and the text's edges do not split the count).
std::optional<QColor> Background(const QImage& APicture, const QRect& ARect)
{
    // Parts outside the picture are cut off first, since pixel() may only be asked for points
    // inside.
    const QRect r = ARect & APicture.rect();
    if (r.width() < 2 || r.height() < 2)
        return std::nullopt;
    QHash<QRgb, int> counts;
    // The first real pixel of each step, so that the colour returned is one that was painted and
    // not the rounded key.
    QHash<QRgb, QRgb> sample;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb pixel = APicture.pixel(x, y);
            // Transparent pixels do not count. DominantColour relies on this to take areas out of
            // the vote.
            if (qAlpha(pixel) == 0)
                continue;
            // Clears the three low bits of each channel: 250 and 255 both become 248, while 247
            // becomes 240.
            const QRgb bucket = qRgb(qRed(pixel) & 0xF8, qGreen(pixel) & 0xF8, qBlue(pixel) & 0xF8);
            if (++counts[bucket] == 1)
                sample[bucket] = pixel;
        }
    if (counts.isEmpty())
        return std::nullopt;
    QRgb best = 0;
    int bestCount = -1;
    // On a tie the step met first wins, and the order of a QHash is not fixed; two equally large
    // areas can give either colour.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    return QColor(sample.value(best));
}

// One run over one window. It holds references only, so the widget, the picture and the filter
// have to outlive it. Found is filled at most once, because the callers stop as soon as Report
// returns true.
struct TChecker {
    QWidget& Root;
    const QImage& Picture;
    const TExcused& Excused;
    std::optional<TFault> Found;

    // True means that the fault stands and the walk has to end, false that it is excused. Most
    // checks return the negation, so an excused fault counts as passed.
    bool Report(const QWidget& AWidget, const char* ARule, const QString& ADetail)
    {
        TFault fault{WidgetPath(AWidget), QString::fromLatin1(ARule), ADetail};
        // An empty filter excuses nothing; it is tested first because calling an empty function
        // would throw.
        if (Excused && Excused(fault))
            return false;
        Found = fault;
        return true;
    }

    // Returns true for a fault, the reverse of the Fits methods. With 100 px of room a need of 101
    // passes and one of 102 is reported.
    bool TooSmall(const QWidget& AWidget, const QString& AText, int ANeed, int AHave)
    {
        // One pixel of rounding in the font metrics is no cut.
        if (ANeed <= AHave + 1)
            return false;
        return Report(AWidget, "text",
                      QStringLiteral("\"%1\" needs %2 px, has %3 px").arg(AText).arg(ANeed).arg(AHave));
    }

    // The room a label draws its text in.
    static QRect LabelRoom(const QLabel& ALabel)
    {
        QRect room = ALabel.contentsRect();
        const int margin = ALabel.margin();
        return room.adjusted(margin, margin, -margin, -margin);
    }

    // The size of a label's text laid out in its room; nothing for a rich
    // text elided on purpose.
    static std::optional<QSize> LabelNeed(const QLabel& ALabel)
    {
        const QString text = ALabel.text();
        const QRect room = LabelRoom(ALabel);
        // Under AutoText a label decides by mightBeRichText whether it reads its text as HTML; the
        // same question is asked here so that tags are not measured as letters.
        const bool rich = ALabel.textFormat() == Qt::RichText
                          || (ALabel.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich) {
            QTextDocument doc;
            // A document brings a margin of its own by default, which would make the text look
            // larger than the label draws it.
            doc.setDocumentMargin(0);
            doc.setDefaultFont(ALabel.font());
            doc.setHtml(text);
            // Only a wrapping label gets a width to break at. Without one the document lays each
            // paragraph out on a single line, and idealWidth is then the full need.
            if (ALabel.wordWrap())
                doc.setTextWidth(room.width());
            // Searched in the plain text because the HTML may write the ellipsis as an entity.
            if (doc.toPlainText().contains(Ellipsis) && !ALabel.toolTip().isEmpty())
                return std::nullopt;
            // The layout measures in fractions; rounding down could hide a cut of part of a pixel.
            return QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
        }
        const QFontMetrics metrics(ALabel.font());
        const QString shown = WithoutMnemonics(text);
        // The height of 100000 is only there so that wrapped text is not limited: the result shows
        // how tall it gets at this width. Text that does not wrap is measured as it stands, with
        // its own line breaks.
        return ALabel.wordWrap() ? metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, shown).size()
                                 : metrics.size(0, shown);
    }

    bool LabelFits(const QLabel& ALabel)
    {
        const QString text = ALabel.text();
        if (text.isEmpty() || ElidedOnPurpose(text, ALabel.toolTip()))
            return true;
        const QRect room = LabelRoom(ALabel);
        const std::optional<QSize> need = LabelNeed(ALabel);
        if (!need)
            return true;
        // A wrapping label answers a lack of width with more lines, so its width is not tested and
        // the lack shows as height. Three lines of 16 px in a room of 40 px are reported as
        // needing 48.
        if (!ALabel.wordWrap() && TooSmall(ALabel, text, need->width(), room.width()))
            return false;
        return !TooSmall(ALabel, text + QStringLiteral(" (height)"), need->height(), room.height());
    }

    // Compares the text, plus the icon if there is one, with the room the current style leaves
    // inside the button. Which part of the style is asked depends on the kind of button.
    bool ButtonFits(const QAbstractButton& AButton)
    {
        const QString shown = WithoutMnemonics(AButton.text());
        if (shown.isEmpty() || ElidedOnPurpose(shown, AButton.toolTip()))
            return true;
        const QFontMetrics metrics(AButton.font());
        const int textWidth = metrics.horizontalAdvance(shown);
        // The style works out its rectangles from this option and not from the widget, so text and
        // icon have to be filled in after initFrom, which sets only the general state.
        QStyleOptionButton option;
        option.initFrom(&AButton);
        option.text = AButton.text();
        option.icon = AButton.icon();
        option.iconSize = AButton.iconSize();
        // The icon's width and a gap of 4 px to the text; nothing without an icon.
        const int icon = AButton.icon().isNull() ? 0 : AButton.iconSize().width() + 4;
        // For these two the contents rectangle already leaves out the box or circle, so only icon
        // and text are counted.
        if (qobject_cast<const QCheckBox*>(&AButton) || qobject_cast<const QRadioButton*>(&AButton)) {
            const QStyle::SubElement element = qobject_cast<const QCheckBox*>(&AButton) ? QStyle::SE_CheckBoxContents
                                                                                       : QStyle::SE_RadioButtonContents;
            const QRect room = AButton.style()->subElementRect(element, &option, &AButton);
            return !TooSmall(AButton, shown, textWidth + icon, room.width());
        }
        if (const auto* tool = qobject_cast<const QToolButton*>(&AButton)) {
            // No text is drawn in this style, so it cannot be cut. Without an icon the check goes
            // on.
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                return true;
            // A tool button draws its text inside its frame, beside or under
            // its icon.
            const int frame = 2 * AButton.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &AButton);
            const QSize icons = tool->icon().isNull() || tool->toolButtonStyle() == Qt::ToolButtonTextOnly
                                    ? QSize(0, 0)
                                    : tool->iconSize();
            const QSize text = metrics.size(Qt::TextShowMnemonic, tool->text());
            const bool under = tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
            // Under the icon the widths compete and the heights add up; beside it the reverse.
            // Text of 60x14 with an icon of 32x32 needs 60x46 under it and 92x32 beside it.
            const int needWidth = under ? std::max(text.width(), icons.width()) : text.width() + icons.width();
            const int needHeight = under ? text.height() + icons.height() : std::max(text.height(), icons.height());
            if (TooSmall(AButton, shown, needWidth, tool->width() - frame))
                return false;
            return !TooSmall(AButton, shown + QStringLiteral(" (height)"), needHeight, tool->height() - frame);
        }
        // A style may lay out a flat button differently, so the flag has to be set before the
        // rectangle is asked for.
        if (const auto* push = qobject_cast<const QPushButton*>(&AButton); push && push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        const QRect room = AButton.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &AButton);
        return !TooSmall(AButton, shown, textWidth + icon, room.width());
    }

    // Measures the entry chosen now, not the others in the list. An editable box is passed over
    // because its text scrolls in the edit field.
    bool ComboFits(const QComboBox& ACombo)
    {
        if (ACombo.isEditable())
            return true;
        const QString text = ACombo.currentText();
        if (text.isEmpty())
            return true;
        QStyleOptionComboBox option;
        option.initFrom(&ACombo);
        option.editable = false;
        option.frame = ACombo.hasFrame();
        option.currentText = text;
        option.currentIcon = ACombo.itemIcon(ACombo.currentIndex());
        option.iconSize = ACombo.iconSize();
        // The edit field part of the box leaves out the frame and the arrow, so the text is
        // measured against what remains for it.
        const QRect room =
            ACombo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &ACombo);
        const int icon = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
        return !TooSmall(ACombo, text, QFontMetrics(ACombo.font()).horizontalAdvance(text) + icon, room.width());
    }

    // Every header section visible shows its text whole, or elided with
    // the whole text as its tool tip.
    bool HeaderFits(const QHeaderView& AHeader)
    {
        if (AHeader.orientation() != Qt::Horizontal || !AHeader.model())
            return true;
        const QAbstractItemModel& model = *AHeader.model();
        const int margin = AHeader.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &AHeader);
        for (int section = 0; section < AHeader.count(); ++section) {
            if (AHeader.isSectionHidden(section) || AHeader.sectionSize(section) <= 0)
                continue;
            const int left = AHeader.sectionViewportPosition(section);
            if (left + AHeader.sectionSize(section) <= 0 || left >= AHeader.viewport()->width())
                continue;
            const QString text = model.headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            // The model may give a section a font of its own, for example a bold one, which needs
            // more width than the header's font.
            QFont font = AHeader.font();
            if (const QVariant f = model.headerData(section, Qt::Horizontal, Qt::FontRole); f.isValid())
                font = f.value<QFont>();
            int need = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
            // The sort arrow takes its room from the text in the sorted section only. With a text
            // of 60 px, a margin of 4 and an arrow of 16 the need rises from 68 to 88.
            if (AHeader.isSortIndicatorShown() && AHeader.sortIndicatorSection() == section)
                need += AHeader.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &AHeader) + margin;
            if (need <= AHeader.sectionSize(section) + 1)
                continue;
            const QString tip = model.headerData(section, Qt::Horizontal, Qt::ToolTipRole).toString();
            // A tool tip helps only where the header really elides. With ElideNone the text just
            // ends at the edge, and the reader gets no sign that something is missing.
            if (AHeader.textElideMode() != Qt::ElideNone && !tip.isEmpty())
                continue;
            return !Report(AHeader, "text",
                           QStringLiteral("header \"%1\" needs %2 px, has %3 px%4")
                               .arg(text)
                               .arg(need)
                               .arg(AHeader.sectionSize(section))
                               .arg(AHeader.textElideMode() == Qt::ElideNone ? QStringLiteral(", clipped without …")
                                                                             : QStringLiteral(", no tool tip")));
        }
        return true;
    }

    // A cell's text against what is painted behind it (selected rows aside).
    bool CellContrasts(const QAbstractItemView& AView, const QModelIndex& AIndex, const QRect& ACell, const QFont& AFont,
                       const QString& AText)
    {
        // A selected cell is painted in the selection's colours, so the foreground read below
        // would be the wrong one to compare.
        if (!AView.isEnabled() || (AView.selectionModel() && AView.selectionModel()->isSelected(AIndex)))
            return true;
        // The part of the cell the view shows.
        const QRect shown = ACell & AView.viewport()->rect();
        // A strip narrower than 8 px shows too little to judge the background by.
        if (shown.width() < 8)
            return true;
        // The cell is given in the viewport's coordinates and the picture in the root's. Only the
        // corner has to be mapped, since the size stays the same.
        const QRect inRoot(AView.viewport()->mapTo(&Root, shown.topLeft()), shown.size());
        const std::optional<QColor> back = Background(Picture, inRoot);
        if (!back)
            return true;
        // The model's own text colour goes before the palette's, as a cell marked in red has to be
        // judged in red.
        const QVariant foreground = AIndex.data(Qt::ForegroundRole);
        const QColor fore = foreground.isValid() ? foreground.value<QColor>() : AView.palette().color(QPalette::Text);
        return Readable(AView, QStringLiteral("cell %1,%2 \"%3\"").arg(AIndex.row()).arg(AIndex.column()).arg(AText), fore,
                        *back, AFont);
    }

    // Text of AFont in AFore on ABack reads at WCAG AA: 4.5:1, large text 3:1.
    bool Readable(const QWidget& AWidget, const QString& AWhat, const QColor& AFore, const QColor& ABack,
                  const QFont& AFont)
    {
        // A font set in pixels has no point size and gives -1 here. A pixel then counts as three
        // quarters of a point: 24 px are 18 pt.
        const double pt = AFont.pointSizeF() > 0 ? AFont.pointSizeF() : AFont.pixelSize() * 0.75;
        // A ratio of 3.2 is enough for bold text of 14 pt, but not for regular text of the same
        // size.
        const double need = pt >= 18 || (AFont.bold() && pt >= 14) ? 3.0 : 4.5;
        const double ratio = qortest::ContrastRatio(AFore, ABack);
        if (ratio >= need)
            return true;
        return !Report(AWidget, "contrast",
                       QStringLiteral("%1 %2 on %3 is %4:1, needs %5:1")
                           .arg(AWhat, AFore.name(), ABack.name())
                           .arg(ratio, 0, 'f', 2)
                           .arg(need, 0, 'f', 1));
    }

    // The size a view's item delegate draws a cell's picture at: a pixmap
    // or image at its own size, an icon at most at the view's icon size.
    static QSize DecorationSize(const QAbstractItemView& AView, const QVariant& ADecoration)
    {
        switch (ADecoration.userType()) {
        // Measured in layout units: a pixmap of 32 pixels made for a scale of 2 takes up 16.
        case QMetaType::QPixmap: return ADecoration.value<QPixmap>().deviceIndependentSize().toSize();
        case QMetaType::QImage: return ADecoration.value<QImage>().deviceIndependentSize().toSize();
        case QMetaType::QIcon: {
            QSize room = AView.iconSize();
            // A view without an icon size set gives an invalid one, and the style's small icon
            // size takes its place.
            if (!room.isValid()) {
                const int side = AView.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &AView);
                room = QSize(side, side);
            }
            // An icon may have no picture as large as the room and is then drawn smaller; the
            // bound keeps a larger one from counting beyond the room.
            return ADecoration.value<QIcon>().actualSize(room).boundedTo(room);
        }
        default: return {};
        }
    }

    // The cells in view show their text whole, or elided with a tool tip.
    bool CellsFit(const QAbstractItemView& ATable)
    {
        const QAbstractItemModel* model = ATable.model();
        if (!model)
            return true;
        // The room a delegate leaves at each side of the text and of the picture.
        const int margin = ATable.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &ATable) + 1;
        const auto* table = qobject_cast<const QTableView*>(&ATable);
        // At most 200 rows are visited, which limits the work on large models; cells outside the
        // viewport are passed over further down.
        for (int row = 0; row < model->rowCount() && row < 200; ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                if (table && (table->isColumnHidden(column) || table->isRowHidden(row)))
                    continue;
                const QModelIndex index = model->index(row, column);
                const QString text = index.data(Qt::DisplayRole).toString();
                const QRect cell = ATable.visualRect(index);
                if (!cell.intersects(ATable.viewport()->rect()))
                    continue;
                // A picture is never elided: it fits its cell whole.
                const QSize picture = DecorationSize(ATable, index.data(Qt::DecorationRole));
                // Tested before the text because neither eliding nor a tool tip helps a picture.
                // The margin counts at the sides only, not above and below.
                if (picture.isValid()
                    && (picture.width() + 2 * margin > cell.width() + 1 || picture.height() > cell.height() + 1))
                    return !Report(ATable, "text",
                                   QStringLiteral("cell %1,%2 picture %3x%4 needs %5x%6 px, has %7x%8 px")
                                       .arg(row)
                                       .arg(column)
                                       .arg(picture.width())
                                       .arg(picture.height())
                                       .arg(picture.width() + 2 * margin)
                                       .arg(picture.height())
                                       .arg(cell.width())
                                       .arg(cell.height()));
                if (text.isEmpty())
                    continue;
                QFont font = ATable.font();
                if (const QVariant f = index.data(Qt::FontRole); f.isValid())
                    font = f.value<QFont>();
                // The parts add up: text of 50 px with a margin of 3 needs 56, a picture of 16
                // with its gap makes it 76, and a check box of 13 with its margins 95.
                int need = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
                if (picture.isValid())
                    need += picture.width() + 4;
                if (index.flags().testFlag(Qt::ItemIsUserCheckable))
                    need += ATable.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &ATable) + 2 * margin;
                // Placed before the width test so that cells that fit are tested for contrast too.
                // The fault is already reported at this point, so only the result is passed on.
                if (!CellContrasts(ATable, index, cell, font, text))
                    return false;
                if (need <= cell.width() + 1)
                    continue;
                if (ATable.textElideMode() != Qt::ElideNone && !index.data(Qt::ToolTipRole).toString().isEmpty())
                    continue;
                return !Report(ATable, "text",
                               QStringLiteral("cell %1,%2 \"%3\" needs %4 px, has %5 px without tool tip")
                                   .arg(row)
                                   .arg(column)
                                   .arg(text)
                                   .arg(need)
                                   .arg(cell.width()));
            }
        return true;
    }

    // A read-only field shows the program's text: it fits beside the
    // field's buttons.
    bool LineFits(const QLineEdit& AEdit)
    {
        const QString text = AEdit.text();
        // In the other echo modes the field does not show its text as it is, so its width says
        // nothing.
        if (text.isEmpty() || AEdit.echoMode() != QLineEdit::Normal)
            return true;
        QStyleOptionFrame option;
        option.initFrom(&AEdit);
        // initFrom leaves the line width unset; the frame has to be entered here for the style to
        // take it off the room.
        option.lineWidth = AEdit.hasFrame() ? AEdit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &AEdit) : 0;
        QRect room = AEdit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &AEdit);
        const QMargins margins = AEdit.textMargins();
        room = room.marginsRemoved(margins);
        // The field's own buttons take their room from the text's.
        for (const QWidget* child : AEdit.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && child->geometry().intersects(room)) {
                // A child right of the middle cuts the room from the right, another one from the
                // left. In a room from 0 to 199 a button at 180 to 196 leaves 0 to 179. The room
                // shrinks with each child, so several buttons on one side add up.
                if (child->geometry().center().x() > room.center().x())
                    room.setRight(std::min(room.right(), child->geometry().left() - 1));
                else
                    room.setLeft(std::max(room.left(), child->geometry().right() + 1));
            }
        return !TooSmall(AEdit, text, QFontMetrics(AEdit.font()).horizontalAdvance(text) + 4, room.width());
    }

    // The labels of a tool bar's buttons stand on one line: their icons
    // take the same height.
    bool OneLine(const QToolBar& ABar)
    {
        std::optional<int> height;
        const QToolButton* first = nullptr;
        for (const QToolButton* button : ABar.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            // Buttons without an icon or text, or with the text elsewhere, have no label under an
            // icon that could be out of line.
            if (!button->isVisible() || button->toolButtonStyle() != Qt::ToolButtonTextUnderIcon
                || button->icon().isNull() || button->text().isEmpty())
                continue;
            // The height actually drawn counts, not the size asked for: an icon that has only 24
            // px where 32 are set lifts its label by 8 px against its neighbours.
            const int h = button->icon().actualSize(button->iconSize()).height();
            if (!height) {
                height = h;
                first = button;
            } else if (h != *height)
                return !Report(*button, "text",
                               QStringLiteral("label \"%1\" stands %2 px off the line of \"%3\"")
                                   .arg(WithoutMnemonics(button->text()))
                                   .arg(h - *height)
                                   .arg(WithoutMnemonics(first->text())));
        }
        return true;
    }

    // Picks the check by the widget's type; the first match decides. A type without a check of its
    // own passes.
    bool TextFits(const QWidget& AWidget)
    {
        // A label that shows a picture has no text to measure.
        if (const auto* label = qobject_cast<const QLabel*>(&AWidget))
            return !label->pixmap().isNull() || LabelFits(*label);
        if (const auto* button = qobject_cast<const QAbstractButton*>(&AWidget))
            return ButtonFits(*button);
        if (const auto* combo = qobject_cast<const QComboBox*>(&AWidget))
            return ComboFits(*combo);
        if (const auto* header = qobject_cast<const QHeaderView*>(&AWidget))
            return HeaderFits(*header);
        // Lists are recognised by their exact class name, so a class derived from them with a name
        // of its own is not checked, while tables include derived classes. The cast below holds
        // because each of these types is an item view.
        if (qobject_cast<const QTableView*>(&AWidget)
            || QByteArray(AWidget.metaObject()->className()) == QByteArrayLiteral("QListWidget")
            || QByteArray(AWidget.metaObject()->className()) == QByteArrayLiteral("QListView"))
            return CellsFit(static_cast<const QAbstractItemView&>(AWidget));
        if (const auto* edit = qobject_cast<const QLineEdit*>(&AWidget); edit && edit->isReadOnly())
            return LineFits(*edit);
        if (const auto* bar = qobject_cast<const QToolBar*>(&AWidget))
            return OneLine(*bar);
        return true;
    }

    // Scrolled content and the scroll area's own parts are the scroll
    // area's business.
    static bool Scrolled(const QWidget& AWidget)
    {
        const QWidget* parent = AWidget.parentWidget();
        if (!parent)
            return false;
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
            if (area->viewport() == parent)
                return true;
        return false;
    }

    // geometry() is given in the parent's coordinates, so it can be compared with the parent's
    // size directly.
    bool Inside(const QWidget& AWidget)
    {
        const QWidget* parent = AWidget.parentWidget();
        if (!parent || Scrolled(AWidget))
            return true;
        return Within(AWidget, AWidget.geometry(), parent->size(), "parent's");
    }

    // ARect (in the outer widget's coordinates) lies inside AOuter.
    bool Within(const QWidget& AWidget, const QRect& ARect, const QSize& AOuter, const char* AOuterName)
    {
        if (QRect(QPoint(0, 0), AOuter).contains(ARect))
            return true;
        return !Report(AWidget, "outside",
                       QStringLiteral("%1,%2 %3x%4 reaches out of its %5 %6x%7")
                           .arg(ARect.x())
                           .arg(ARect.y())
                           .arg(ARect.width())
                           .arg(ARect.height())
                           .arg(QLatin1String(AOuterName))
                           .arg(AOuter.width())
                           .arg(AOuter.height()));
    }

    // Tells whether a widget takes part in the overlap test. Windows of their own, hidden widgets
    // and those without any area cannot cover a sibling in the layout.
    static bool Counts(const QWidget& AWidget)
    {
        // The program's sheet and toast stands lie over the window on
        // purpose, and so does a dialog's size grip over its corner.
        return !AWidget.isWindow() && AWidget.isVisible() && !qobject_cast<const QScrollBar*>(&AWidget)
               && !dynamic_cast<const TFramePresenter*>(&AWidget) && !qobject_cast<const QSizeGrip*>(&AWidget)
               && AWidget.width() > 0 && AWidget.height() > 0;
    }

    // Compares the direct children of one parent pair by pair; deeper levels follow when Run comes
    // to those children themselves.
    bool NoOverlap(const QWidget& AParent)
    {
        // Viewport, scroll bars and corner parts are arranged by the area itself.
        if (qobject_cast<const QAbstractScrollArea*>(&AParent))
            return true;
        const QList<QWidget*> children = AParent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (int i = 0; i < children.size(); ++i) {
            if (!Counts(*children[i]))
                continue;
            // Starting after i visits each pair once. The later sibling is painted on top, so it
            // is the one named as covering the other.
            for (int j = i + 1; j < children.size(); ++j) {
                if (!Counts(*children[j]))
                    continue;
                const QRect both = children[i]->geometry() & children[j]->geometry();
                if (both.isEmpty())
                    continue;
                // An excused pair does not end the search; the next pairs are still compared.
                if (Report(*children[j], "overlap",
                           QStringLiteral("covers %1 by %2x%3").arg(WidgetPath(*children[i])).arg(both.width()).arg(both.height())))
                    return false;
            }
        }
        return true;
    }

    // The palette entry the text is painted with. Labels, check boxes, radio buttons and flat tool
    // buttons stand on their parent's background and use their own foreground role, other buttons
    // and combo boxes the button text.
    QPalette::ColorRole TextRole(const QWidget& AWidget) const
    {
        if (qobject_cast<const QLabel*>(&AWidget) || qobject_cast<const QCheckBox*>(&AWidget)
            || qobject_cast<const QRadioButton*>(&AWidget))
            return AWidget.foregroundRole();
        if (const auto* tool = qobject_cast<const QToolButton*>(&AWidget); tool && tool->autoRaise())
            return AWidget.foregroundRole();
        return QPalette::ButtonText;
    }

    // Text against what is painted behind it, where it can be seen.
    bool Contrasts(const QWidget& AWidget)
    {
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(&AWidget); label && label->pixmap().isNull())
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(&AWidget))
            text = button->text();
        else if (const auto* combo = qobject_cast<const QComboBox*>(&AWidget); combo && !combo->isEditable())
            text = combo->currentText();
        // Disabled text is pale on purpose and is not held to the limit.
        if (text.trimmed().isEmpty() || !AWidget.isEnabled())
            return true;
        if (const auto* tool = qobject_cast<const QToolButton*>(&AWidget);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return true;
        const QRect inWindow(AWidget.mapTo(&Root, QPoint(0, 0)), AWidget.size());
        // The region is in the widget's own coordinates and leaves out what is covered or scrolled
        // away. It is moved by the widget's place in the root below, so that the colour of
        // something lying over the widget counts as little as possible.
        const QRegion seen = AWidget.visibleRegion();
        if (seen.isEmpty())
            return true;
        const std::optional<QColor> back =
            Background(Picture, seen.boundingRect().translated(inWindow.topLeft()) & inWindow);
        if (!back)
            return true;
        // The Active group is named explicitly, so the colour does not depend on whether the
        // window has the focus during the test.
        const QColor fore = AWidget.palette().color(QPalette::Active, TextRole(AWidget));
        return Readable(AWidget, QLatin1Char('"') + text + QLatin1Char('"'), fore, *back, AWidget.font());
    }

    // Where AWidget can be seen in Root: its rectangle cut by its parents'.
    QRect SeenRect(const QWidget& AWidget) const
    {
        QRect seen(AWidget.mapTo(&Root, QPoint(0, 0)), AWidget.size());
        // The loop ends at the root, beyond which the picture shows nothing; for the root itself
        // it does not run at all. A child 300 px wide in a viewport of 200 px is cut to 200.
        for (const QWidget* parent = AWidget.parentWidget(); parent && &AWidget != &Root; parent = parent->parentWidget()) {
            seen &= QRect(parent->mapTo(&Root, QPoint(0, 0)), parent->size());
            if (parent == &Root)
                break;
        }
        return seen;
    }

    // The lines a widget's frame draws, in its own coordinates: a frame's
    // four sides or its one separator line, a group box's frame.
    static QList<QRect> FrameLines(const QWidget& AWidget)
    {
        QRect frame;
        int width = 1;
        // Where a group box draws its frame depends on the style and the title, so the style is
        // asked. Title and check box have to be named in the option, as they can push the top line
        // down.
        if (const auto* group = qobject_cast<const QGroupBox*>(&AWidget)) {
            if (group->isFlat())
                return {};
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.lineWidth = 1;
            option.textAlignment = group->alignment();
            option.subControls = QStyle::SC_GroupBoxFrame;
            if (!group->title().isEmpty())
                option.subControls |= QStyle::SC_GroupBoxLabel;
            if (group->isCheckable())
                option.subControls |= QStyle::SC_GroupBoxCheckBox;
            frame = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
        } else if (const auto* box = qobject_cast<const QFrame*>(&AWidget);
                   box && box->frameShape() != QFrame::NoFrame && box->frameWidth() > 0) {
            frame = box->frameRect();
            width = box->frameWidth();
            // A separator draws one line through its middle, not four sides. With a height of 20
            // and a width of 2 it takes rows 8 and 9.
            if (box->frameShape() == QFrame::HLine)
                return {QRect(frame.left(), frame.center().y() - width / 2, frame.width(), width)};
            if (box->frameShape() == QFrame::VLine)
                return {QRect(frame.center().x() - width / 2, frame.top(), width, frame.height())};
        }
        // Also reached with an empty rectangle when the widget is neither a group box nor a framed
        // widget.
        if (frame.width() < 2 || frame.height() < 2)
            return {};
        // bottom() and right() are the last pixel inside, hence the + 1: a frame of 50 rows and a
        // width of 2 has its lower line in rows 48 and 49.
        return {QRect(frame.left(), frame.top(), frame.width(), width),
                QRect(frame.left(), frame.bottom() - width + 1, frame.width(), width),
                QRect(frame.left(), frame.top(), width, frame.height()),
                QRect(frame.right() - width + 1, frame.top(), width, frame.height())};
    }

    // Where a label's text is drawn in Root, as far as it is seen.
    QRect TextRect(const QLabel& ALabel) const
    {
        if (ALabel.text().trimmed().isEmpty() || !ALabel.pixmap().isNull())
            return {};
        const std::optional<QSize> need = LabelNeed(ALabel);
        if (!need)
            return {};
        const QRect room = LabelRoom(ALabel);
        // Turns left and right round for a layout that runs from right to left, so that the
        // rectangle is where the text is drawn.
        const Qt::Alignment align = QStyle::visualAlignment(ALabel.layoutDirection(), ALabel.alignment());
        // Centred text of 50 px in a room of 200 px starts at 75. Text larger than the label is
        // cut to the label, as nothing is painted outside it.
        const QRect drawn = QStyle::alignedRect(ALabel.layoutDirection(), align, *need, room) & ALabel.rect();
        return drawn.translated(ALabel.mapTo(&Root, QPoint(0, 0))) & SeenRect(ALabel);
    }

    // No frame line runs through a label's text: neither the frame of a
    // widget the label lies over or under, nor that of a box around it
    // squeezed onto it. Text scrolled under a scroll area's frame is the
    // scroll area's business.
    bool NotCrossed(const QLabel& ALabel, const QList<QWidget*>& AWidgets)
    {
        const QRect text = TextRect(ALabel);
        if (text.isEmpty())
            return true;
        for (const QWidget* other : AWidgets) {
            // Left out are the label itself, widgets of other windows, hidden ones and those
            // inside the label. The boxes around the label stay in, because their frames can be
            // squeezed onto its text.
            if (other == &ALabel || other->window() != Root.window() || !other->isVisibleTo(&Root)
                || ALabel.isAncestorOf(other))
                continue;
            if (const auto* area = qobject_cast<const QAbstractScrollArea*>(other);
                area && area->viewport()->isAncestorOf(&ALabel))
                continue;
            const QPoint origin = other->mapTo(&Root, QPoint(0, 0));
            const QRect seen = SeenRect(*other);
            for (const QRect& line : FrameLines(*other)) {
                // The line is moved from the other widget's coordinates into the root's and cut to
                // what is seen of it. Only a line and a text that are both visible can cross.
                const QRect crossing = line.translated(origin) & seen & text;
                if (crossing.isEmpty())
                    continue;
                return !Report(ALabel, "crossed",
                               QStringLiteral("\"%1\" is crossed by the frame of %2 at %3,%4")
                                   .arg(ALabel.text(), WidgetPath(*other))
                                   .arg(crossing.x())
                                   .arg(crossing.y()));
            }
        }
        return true;
    }

    // A sheet stays inside the window it is shown in.
    bool RootInside()
    {
        if (Root.isWindow())
            return true;
        const QWidget* window = Root.window();
        return Within(Root, QRect(Root.mapTo(window, QPoint(0, 0)), Root.size()), window->size(), "window's");
    }

    // The order decides which fault is reported when there are several: first the sheet's place,
    // then crossed labels in the whole tree, then the remaining checks widget by widget.
    void Run()
    {
        if (!RootInside())
            return;
        QList<QWidget*> widgets = Root.findChildren<QWidget*>();
        // findChildren leaves out the root itself, which has to be checked as well.
        widgets.prepend(&Root);
        // Dialogs and popups that are children of the root are windows of their own and are not in
        // its picture. isVisibleTo asks whether a widget would show together with the root, which
        // leaves out hidden pages.
        const auto shown = [&](const QWidget* AWidget) {
            return AWidget->window() == Root.window() && (AWidget == &Root || AWidget->isVisibleTo(&Root));
        };
        // A text under a line first: it says more than the overlap that causes it.
        for (const QWidget* widget : widgets)
            if (const auto* label = qobject_cast<const QLabel*>(widget); label && shown(label) && !NotCrossed(*label, widgets))
                return;
        for (QWidget* widget : widgets) {
            if (!shown(widget))
                continue;
            // The checks stop at the first failure, so Found keeps the fault of that one. The root
            // is not held against its parent here, as RootInside has already dealt with its place.
            if (!TextFits(*widget) || (widget != &Root && !Inside(*widget)) || !NoOverlap(*widget)
                || !Contrasts(*widget))
                return;
        }
    }
};

}  // namespace

// The most frequent colour of a whole window, found by the same count as the backgrounds of single
// widgets.
QColor DominantColour(const QWidget& ARoot, const QImage& APicture)
{
    // Web pages and printed pages bring their own colours.
    QImage own = APicture.convertToFormat(QImage::Format_ARGB32);
    // The classes are recognised by name, so this code needs no headers of the web or print
    // modules. Their pixels are made transparent, which Background does not count; the copy has an
    // alpha channel for this.
    for (const QWidget* child : ARoot.findChildren<QWidget*>())
        if ((child->inherits("QWebEngineView") || child->inherits("QPrintPreviewWidget")) && child->isVisible())
            for (int y = 0; y < child->height(); ++y)
                for (int x = 0; x < child->width(); ++x) {
                    const QPoint at = child->mapTo(&ARoot, QPoint(x, y));
                    // A child may reach beyond the picture, and setPixel may only be called for
                    // points inside.
                    if (own.rect().contains(at))
                        own.setPixel(at, qRgba(0, 0, 0, 0));
                }
    // An invalid colour comes back when nothing is left to count, for example when a web page
    // fills the window.
    return Background(own, own.rect()).value_or(QColor());
}

// Names a widget so that it can be found again in a report or a filter. An unnamed label in a box
// called "filters" in an unnamed dialog gives "QDialog/filters/QLabel".
QString WidgetPath(const QWidget& AWidget)
{
    QStringList parts;
    // The walk includes the window and ends there, so a dialog's path does not go on into the
    // window that owns it.
    for (const QWidget* w = &AWidget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QString name = w->objectName();
        // Names that Qt gives to its own inner widgets begin with "qt_" and count as unnamed.
        // Unnamed widgets in between are left out, while the widget itself and its window appear
        // with their class names.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            parts.prepend(name);
        else if (w == &AWidget || w->isWindow())
            parts.prepend(QString::fromLatin1(w->metaObject()->className()));
    }
    return parts.join(QLatin1Char('/'));
}

// An empty result means that no fault was found apart from those the filter excuses. Only the
// first one comes back, so after a correction the check has to be run again to see the next.
std::optional<TFault> CheckWindow(QWidget& ARoot, const QImage& APicture, const TExcused& AExcused)
{
    TChecker checker{ARoot, APicture, AExcused, std::nullopt};
    checker.Run();
    return checker.Found;
}

}  // namespace windowcheck
