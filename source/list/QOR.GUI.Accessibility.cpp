#include "QOR.GUI.Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace qor {

namespace {

bool IsInput(const QWidget* AWidget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(AWidget))
        return button->text().isEmpty();  // a button with a text is read by it
    return qobject_cast<const QLineEdit*>(AWidget) || qobject_cast<const QComboBox*>(AWidget)
           || qobject_cast<const QAbstractSpinBox*>(AWidget) || qobject_cast<const QTextEdit*>(AWidget)
           || qobject_cast<const QPlainTextEdit*>(AWidget) || qobject_cast<const QAbstractItemView*>(AWidget)
           || qobject_cast<const QAbstractSlider*>(AWidget);
}

// A caption as a name: without its shortcut mark and closing colon.
QString AsName(QString AText)
{
    AText.remove(QLatin1Char('&'));
    AText = AText.trimmed();
    if (AText.endsWith(QLatin1Char(':')))
        AText.chop(1);
    return AText.trimmed();
}

QString NameOf(const QLabel* ALabel)
{
    const QString text = ALabel->text();
    if (ALabel->textFormat() == Qt::RichText || (ALabel->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return AsName(QTextDocumentFragment::fromHtml(text).toPlainText());
    return AsName(text);
}

// Whether AWidget is read by a name already: its own, or a label's beside it.
bool IsNamed(const QWidget* AWidget)
{
    if (!AWidget->accessibleName().isEmpty())
        return true;
    const QWidget* parent = AWidget->parentWidget();
    if (parent == nullptr)
        return false;
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == AWidget)
            return true;
    return false;
}

// The one input without a name of its own in a row of controls (a widget
// that lays them out, or a layout); nullptr when there is none or more.
QWidget* SoleInput(const std::vector<QWidget*>& ARow)
{
    QWidget* sole = nullptr;
    for (QWidget* w : ARow) {
        if (w->isWindow() || !IsInput(w) || IsNamed(w))
            continue;
        if (sole != nullptr)
            return nullptr;
        sole = w;
    }
    return sole;
}

QWidget* InputOf(QLayoutItem* AItem)
{
    if (AItem == nullptr)
        return nullptr;
    std::vector<QWidget*> row;
    if (QWidget* w = AItem->widget()) {
        if (IsInput(w))
            return w;
        if (w->layout() == nullptr || qobject_cast<QLabel*>(w))
            return nullptr;
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            row.push_back(child);
    } else if (QLayout* layout = AItem->layout()) {
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* w = layout->itemAt(i)->widget())
                row.push_back(w);
    }
    return SoleInput(row);
}

void Link(QLayoutItem* ALabel, QLayoutItem* AInput)
{
    auto* label = ALabel ? qobject_cast<QLabel*>(ALabel->widget()) : nullptr;
    QWidget* input = label ? InputOf(AInput) : nullptr;
    if (label == nullptr || input == nullptr || label->buddy() != nullptr || NameOf(label).isEmpty() || IsNamed(input))
        return;
    // A buddy names only a neighbour of its label, and buttons are read by
    // their own name only.
    if (qobject_cast<QAbstractButton*>(input) || input->parentWidget() != label->parentWidget())
        input->setAccessibleName(NameOf(label));
    else
        label->setBuddy(input);
}

// A label beside its input (AAbove false: in a row, a grid or a form) or
// right above it in a column (AAbove true).
void LinkInLayout(QLayout* ALayout, bool AAbove)
{
    if (auto* box = qobject_cast<QBoxLayout*>(ALayout)) {
        if (box->direction() == (AAbove ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight))
            for (int i = 0; i + 1 < box->count(); ++i)
                Link(box->itemAt(i), box->itemAt(i + 1));
    } else if (AAbove) {
        return;
    } else if (auto* grid = qobject_cast<QGridLayout*>(ALayout)) {
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column + 1 < grid->columnCount(); ++column)
                Link(grid->itemAtPosition(row, column), grid->itemAtPosition(row, column + 1));
    } else if (auto* form = qobject_cast<QFormLayout*>(ALayout)) {
        for (int row = 0; row < form->rowCount(); ++row)
            Link(form->itemAt(row, QFormLayout::LabelRole), form->itemAt(row, QFormLayout::FieldRole));
    }
}

// The items of ALayout in the order they are shown.
std::vector<QLayoutItem*> ShownOrder(QLayout* ALayout)
{
    std::vector<QLayoutItem*> items;
    if (auto* grid = qobject_cast<QGridLayout*>(ALayout)) {
        std::vector<std::pair<std::pair<int, int>, QLayoutItem*>> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            cells.push_back({{row, column}, grid->itemAt(i)});
        }
        std::stable_sort(cells.begin(), cells.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
        for (const auto& cell : cells)
            items.push_back(cell.second);
    } else if (auto* form = qobject_cast<QFormLayout*>(ALayout)) {
        for (int row = 0; row < form->rowCount(); ++row)
            for (QFormLayout::ItemRole role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                if (QLayoutItem* item = form->itemAt(row, role))
                    items.push_back(item);
    } else {
        for (int i = 0; i < ALayout->count(); ++i)
            items.push_back(ALayout->itemAt(i));
        auto* box = qobject_cast<QBoxLayout*>(ALayout);
        if (box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
            std::reverse(items.begin(), items.end());
    }
    return items;
}

void CollectWidget(QWidget* AWidget, std::vector<QWidget*>& AStops);

void CollectLayout(QLayout* ALayout, std::vector<QWidget*>& AStops)
{
    for (QLayoutItem* item : ShownOrder(ALayout)) {
        if (item->widget())
            CollectWidget(item->widget(), AStops);
        else if (item->layout())
            CollectLayout(item->layout(), AStops);
    }
}

// AWidget's children in the order they stand, for a widget that places
// them itself: rows from the top, each from the left.
void CollectPlaced(QWidget* AWidget, std::vector<QWidget*>& AStops)
{
    std::vector<QWidget*> children;
    for (QWidget* child : AWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            children.push_back(child);
    std::stable_sort(children.begin(), children.end(), [](const QWidget* A, const QWidget* B) {
        const QRect a = A->geometry(), b = B->geometry();
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    for (QWidget* child : children)
        CollectWidget(child, AStops);
}

void CollectWidget(QWidget* AWidget, std::vector<QWidget*>& AStops)
{
    if (AWidget->isWindow())
        return;
    if ((AWidget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
        AStops.push_back(AWidget);
    // Their parts keep the order Qt gives them.
    if (qobject_cast<QAbstractSpinBox*>(AWidget) || qobject_cast<QComboBox*>(AWidget)
        || qobject_cast<QAbstractItemView*>(AWidget) || qobject_cast<QTextEdit*>(AWidget)
        || qobject_cast<QPlainTextEdit*>(AWidget))
        return;
    if (auto* tabs = qobject_cast<QTabWidget*>(AWidget)) {
        CollectWidget(tabs->tabBar(), AStops);
        for (int i = 0; i < tabs->count(); ++i)
            CollectWidget(tabs->widget(i), AStops);
    } else if (auto* stack = qobject_cast<QStackedWidget*>(AWidget)) {
        for (int i = 0; i < stack->count(); ++i)
            CollectWidget(stack->widget(i), AStops);
    } else if (auto* scroll = qobject_cast<QScrollArea*>(AWidget)) {
        if (scroll->widget())
            CollectWidget(scroll->widget(), AStops);
    } else if (AWidget->layout()) {
        CollectLayout(AWidget->layout(), AStops);
    } else {
        CollectPlaced(AWidget, AStops);
    }
}

}  // namespace

void NameInputs(QWidget* ARoot)
{
    for (QAbstractButton* button : ARoot->findChildren<QAbstractButton*>())
        if (button->text().isEmpty() && button->accessibleName().isEmpty() && !button->toolTip().isEmpty())
            button->setAccessibleName(button->toolTip());
    // A list is read by the title of the box it stands in (shorter than the
    // sentence above it that tells what to do with it).
    for (QAbstractItemView* view : ARoot->findChildren<QAbstractItemView*>()) {
        auto* box = qobject_cast<QGroupBox*>(view->parentWidget());
        if (box && view->accessibleName().isEmpty())
            view->setAccessibleName(AsName(box->title()));
    }
    std::vector<QLayout*> layouts;
    if (ARoot->layout())
        layouts.push_back(ARoot->layout());
    for (QLayout* layout : ARoot->findChildren<QLayout*>())
        if (layout != ARoot->layout())
            layouts.push_back(layout);
    // A label beside an input names it before one above it can.
    for (bool above : {false, true})
        for (QLayout* layout : layouts)
            LinkInLayout(layout, above);
    // A label whose buddy is a group of inputs names each of them.
    for (QLabel* label : ARoot->findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        if (buddy == nullptr || IsInput(buddy))
            continue;
        for (QWidget* part : buddy->findChildren<QWidget*>())
            if (IsInput(part) && !IsNamed(part))
                part->setAccessibleName(NameOf(label));
    }
}

void ApplyLayoutTabOrder(QWidget* ARoot)
{
    std::vector<QWidget*> stops;
    if (ARoot->layout())
        CollectLayout(ARoot->layout(), stops);
    else
        CollectPlaced(ARoot, stops);
    for (size_t i = 0; i + 1 < stops.size(); ++i)
        QWidget::setTabOrder(stops[i], stops[i + 1]);
}

void MakeAccessible(QWidget* ARoot)
{
    NameInputs(ARoot);
    ApplyLayoutTabOrder(ARoot);
}

}  // namespace qor
