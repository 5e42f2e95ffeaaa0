/*
 * Compares what a window shows with what assistive use gets from it. One walk goes down the
 * accessibility tree and gathers inputs without a name; another goes down the widget tree by
 * position on screen; a third follows the focus chain. The last two turn each tab stop into the
 * same kind of text, so their lists can be compared directly. ExpectAccessibleOnEveryPage runs
 * these checks on the window as it stands and again after each page switch, and puts each stack
 * back afterwards.
 */
#include "Accessibility.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qortest {

namespace {

// The text identifies a widget in both order lists, so it must depend on the widget alone and not
// on how it was reached. A button's caption helps to tell apart buttons that have no object name.
QString Describe(const QObject* AObject)
{
    if (AObject == nullptr)
        return QStringLiteral("<no object>");
    QString text = QString::fromLatin1(AObject->metaObject()->className()) + QLatin1Char(' ') + AObject->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(AObject); button && !button->text().isEmpty())
        text += QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    return text;
}

// Roles missing here are not reported but searched further, so a new kind of input has to be added
// or its missing name goes unnoticed.
bool IsInput(QAccessible::Role ARole)
{
    switch (ARole) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
        return true;
    default:
        return false;
    }
}

// What a screen reader reads an input by: its name, or the label it is
// labelled by. On Linux Qt gives a choice list its current choice as its
// name, and the reader takes the label from the relation; the name set on
// the list itself is what the other platforms read.
bool HasName(QAccessibleInterface* AInterface)
{
    // Trimmed, so that a name of nothing but spaces counts as missing.
    const QString name = AInterface->text(QAccessible::Name).trimmed();
    if (AInterface->role() == QAccessible::ComboBox) {
        if (const auto* widget = qobject_cast<const QWidget*>(AInterface->object());
            widget && !widget->accessibleName().trimmed().isEmpty())
            return true;
    } else if (!name.isEmpty()) {
        return true;
    }
    // A relation may lead to a label that is itself empty, so the label's own text is checked as
    // well.
    for (const auto& [label, relation] : AInterface->relations(QAccessible::Label))
        if (label != nullptr && !label->text(QAccessible::Name).trimmed().isEmpty())
            return true;
    return false;
}

void CollectUnnamed(QAccessibleInterface* AInterface, QStringList& AUnnamed)
{
    // An invisible element ends the walk for everything below it, which leaves out pages that are
    // not shown.
    if (AInterface == nullptr || !AInterface->isValid() || AInterface->state().invisible)
        return;
    if (IsInput(AInterface->role())) {
        if (!HasName(AInterface))
            AUnnamed << Describe(AInterface->object());
        return;  // a list's items and a box's parts are read with it
    }
    for (int i = 0; i < AInterface->childCount(); ++i)
        CollectUnnamed(AInterface->child(i), AUnnamed);
}

// Where Tab stops, as QWidget::focusNextPrevChild decides it.
bool IsTabStop(const QWidget* AWidget, const QWidget* AWindow)
{
    // The policy is a set of bits, hence the mask: StrongFocus contains TabFocus, ClickFocus does
    // not. A widget with a focus proxy is left out because the focus goes to the proxy, which is
    // judged on its own. Visibility is asked relative to the window.
    return AWidget != AWindow && (AWidget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
           && AWidget->focusProxy() == nullptr && AWidget->isEnabled() && AWidget->isVisibleTo(AWindow);
}

// The input a tab stop belongs to: a spin box or a choice list for its edit.
const QWidget* Owner(const QWidget* AWidget, const QWidget* AWindow)
{
    const QWidget* owner = AWidget;
    // The search goes on up to the window instead of stopping at the first hit, so the outermost
    // box wins when one is nested in another.
    for (const QWidget* w = AWidget->parentWidget(); w != nullptr && w != AWindow; w = w->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w))
            owner = w;
    return owner;
}

void Append(QStringList& AList, const QString& AEntry)
{
    // A spin box and its inner edit may both be tab stops; through Owner they give the same entry
    // twice in a row, which is kept once. Repeats further apart stay, as they show the order
    // leaving an input and coming back.
    if (AList.isEmpty() || AList.last() != AEntry)
        AList << AEntry;
}

// AParent's shown children in reading order: rows from the top (a child
// whose middle lies within the row's height joins it), each row from the left.
std::vector<QWidget*> ChildrenInReadingOrder(const QWidget* AParent, const QWidget* AWindow)
{
    std::vector<QWidget*> children;
    for (QWidget* child : AParent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisibleTo(AWindow))
            children.push_back(child);
    // Grouping into rows below looks only at the next child, so it relies on the children being
    // sorted by their top edge.
    std::stable_sort(children.begin(), children.end(),
                     [](const QWidget* A, const QWidget* B) { return A->geometry().top() < B->geometry().top(); });
    std::vector<QWidget*> ordered;
    for (size_t start = 0; start < children.size();) {
        int bottom = children[start]->geometry().bottom();
        size_t end = start + 1;
        while (end < children.size() && children[end]->geometry().center().y() <= bottom) {
            // The row grows with each child that joins. With a first child at y 0 to 29, one at 10
            // to 39 has its middle at 24 and joins, moving the bottom to 39; one at 20 to 59 with
            // its middle at 39 then joins too, though it would have missed the first child's
            // height.
            bottom = std::max(bottom, children[end]->geometry().bottom());
            ++end;
        }
        std::stable_sort(children.begin() + qsizetype(start), children.begin() + qsizetype(end),
                         [](const QWidget* A, const QWidget* B) {
                             return A->geometry().left() != B->geometry().left()
                                        ? A->geometry().left() < B->geometry().left()
                                        : A->geometry().top() < B->geometry().top();
                         });
        ordered.insert(ordered.end(), children.begin() + qsizetype(start), children.begin() + qsizetype(end));
        start = end;
    }
    return ordered;
}

void CollectInReadingOrder(const QWidget* AParent, const QWidget* AWindow, QStringList& AOrder)
{
    for (QWidget* child : ChildrenInReadingOrder(AParent, AWindow)) {
        // A widget is entered before its children, and the children are finished before the next
        // sibling, which keeps the inputs of one box together.
        if (IsTabStop(child, AWindow))
            Append(AOrder, Describe(Owner(child, AWindow)));
        CollectInReadingOrder(child, AWindow, AOrder);
    }
}

std::string Lines(const QStringList& AList)
{
    return ("\n    " + AList.join(QStringLiteral("\n    "))).toStdString();
}

void ExpectAccessible(QWidget* AWindow, const QString& APage)
{
    SCOPED_TRACE(APage.toStdString());
    const QStringList unnamed = UnnamedInputs(AWindow);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.size() << " without a name:" << Lines(unnamed);
    const QStringList reading = ReadingOrder(AWindow);
    const QStringList tab = TabOrder(AWindow);
    // Compared inside EXPECT_TRUE so that the message can print both orders one entry to a line.
    EXPECT_TRUE(tab == reading) << "read on screen:" << Lines(reading) << "\n  by Tab:" << Lines(tab);
}

}  // namespace

QStringList UnnamedInputs(QWidget* AWindow)
{
    QStringList unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(AWindow), unnamed);
    return unnamed;
}

QStringList ReadingOrder(QWidget* AWindow)
{
    QStringList order;
    CollectInReadingOrder(AWindow, AWindow, order);
    return order;
}

QStringList TabOrder(QWidget* AWindow)
{
    QStringList order;
    // The focus chain is a ring, so coming back to the window ends the loop. It also holds hidden
    // and disabled widgets, which IsTabStop filters out.
    for (QWidget* w = AWindow->nextInFocusChain(); w != nullptr && w != AWindow; w = w->nextInFocusChain())
        if (AWindow->isAncestorOf(w) && IsTabStop(w, AWindow))
            Append(order, Describe(Owner(w, AWindow)));
    return order;
}

void ExpectAccessibleOnEveryPage(QWidget* AWindow)
{
    ExpectAccessible(AWindow, QStringLiteral("as opened"));
    for (QStackedWidget* stack : AWindow->findChildren<QStackedWidget*>()) {
        auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
        const int shown = stack->currentIndex();
        // A tab widget must be switched through itself: changing its inner stack directly would
        // leave the tab bar on the old tab.
        const auto show = [&](int AIndex) { tabs ? tabs->setCurrentIndex(AIndex) : stack->setCurrentIndex(AIndex); };
        for (int i = 0; i < stack->count(); ++i)
            if (i != shown) {
                show(i);
                ExpectAccessible(AWindow, stack->objectName() + QLatin1Char(' ') + QString::number(i));
            }
        // Restored before the next stack is tried, so each stack is varied with the others on the
        // page they opened with.
        show(shown);
    }
}

}  // namespace qortest
