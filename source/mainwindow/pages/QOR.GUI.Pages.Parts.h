#pragma once
// Small builders the main window and its pages share: named actions and
// widgets, command buttons, the pages' rows and columns.

#include "QOR.GUI.Translation.h"

#include <QAction>
#include <QMenu>
#include <QBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace mainwindow {

inline QAction* NewAction(QObject* AOwner, const char* AName, const QString& ACaption)
{
    auto* action = new QAction(ACaption, AOwner);
    action->setObjectName(QString::fromLatin1(AName));
    return action;
}

// The desktop's own keys for a command; AFallback where it names none.
// AEntries at the end of AMenu; nullptr entries are separators.
inline void AddEntries(QMenu* AMenu, std::initializer_list<QAction*> AEntries)
{
    for (QAction* entry : AEntries) {
        if (entry)
            AMenu->addAction(entry);
        else
            AMenu->addSeparator();
    }
}

inline QMenu* Menu(QWidget* AOwner, const char* AName, std::initializer_list<QAction*> AEntries)
{
    auto* menu = new QMenu(AOwner);
    menu->setObjectName(QString::fromLatin1(AName));
    AddEntries(menu, AEntries);
    return menu;
}

// The translation's message ACode, AFallback without one.
inline QString MessageText(const TTranslationHandling* ATranslation, int ACode, const QString& AFallback)
{
    const QString text = ATranslation ? ATranslation->GetMSG(ACode) : QString();
    return text.isEmpty() ? AFallback : text;
}

inline void SetStandardKeys(QAction* AAction, QKeySequence::StandardKey AKey, const QKeySequence& AFallback)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(AKey);
    if (keys.isEmpty())
        keys = {AFallback};
    AAction->setShortcuts(keys);
}

// A page's command button: "tb" and the action's name without "ac".
inline QToolButton* ActionButton(QWidget* AParent, QAction* AAction)
{
    auto* button = new QToolButton(AParent);
    button->setDefaultAction(AAction);
    button->setObjectName(QStringLiteral("tb") + AAction->objectName().mid(2));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(false);
    return button;
}

inline QHBoxLayout* Row(QBoxLayout* AInto)
{
    auto* row = new QHBoxLayout();
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    AInto->addLayout(row);
    return row;
}

inline QVBoxLayout* Column(QWidget* AWidget, int AMargin = 0)
{
    auto* layout = new QVBoxLayout(AWidget);
    layout->setContentsMargins(AMargin, AMargin, AMargin, AMargin);
    layout->setSpacing(0);
    return layout;
}

template <class TWidget>
TWidget* Named(TWidget* AWidget, const char* AName)
{
    AWidget->setObjectName(QString::fromLatin1(AName));
    return AWidget;
}

// Puts the keys into a page's search field where it is shown.
inline bool FocusSearchField(QLineEdit* AField)
{
    if (!AField->isVisible() || !AField->isEnabled())
        return false;
    AField->setFocus(Qt::ShortcutFocusReason);
    AField->selectAll();
    return true;
}

// The right-hand browser panel of a list page; hidden until the hub's
// layout shows the own browser.
inline QWidget* BrowserPanel(QWidget* AParent, const char* AName)
{
    auto* panel = Named(new QWidget(AParent), AName);
    Column(panel);
    panel->setFixedWidth(12);
    panel->hide();
    return panel;
}

}  // namespace mainwindow
