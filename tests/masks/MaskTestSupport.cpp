/*
 * Drives a mask window the way a user would and checks what it paints. A test opens the window
 * with OpenAndFill, fills controls by name, and may then picture it. The step functions wrap the
 * same actions as values, so that tables of cases can hold them and run them later on a window of
 * their own.
 */
#include "MaskTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include "Screenshot.h"

namespace masktest {

// Home is declared before DB, so the data home is in place when the database is opened in it, and
// it is still there when the database closes.
TMaskHome::TMaskHome()
    : DB(std::make_unique<TDBHandling>(true)),
      Translation(TTranslationHandling::LanguageFile(QStringLiteral("Deutsch")))
{
}

// FAnswers is declared after the two lists its callback fills, so they exist before the first
// message and outlive the last.
TRecordedMessages::TRecordedMessages()
    : FAnswers([this](TMsgDlgType AType, const QString& AText, QMessageBox::StandardButtons) {
          Types << AType;
          Texts << AText;
          return QMessageBox::Ok;
      })
{
}

TQuickMasks::TQuickMasks() : FSaved(TMaskFrame::Timing)
{
    // FSaved has taken the old timing already. The timing is static and shared by the frames, so
    // nested scopes must end in reverse order.
    TMaskFrame::Timing = {0, 0, 0, 0};
}

TQuickMasks::~TQuickMasks()
{
    TMaskFrame::Timing = FSaved;
}

bool OpenAndFill(TMaskFrame& AWindow)
{
    AWindow.show();
    // Focus moves only in the active window.
    AWindow.activateWindow();
    QApplication::setActiveWindow(&AWindow);
    AWindow.DoInit();
    return qortest::WaitFor([&] { return AWindow.lMain->isVisible() && AWindow.aiLoading->isHidden(); });
}

QImage PictureChecked(TMaskFrame& AWindow, const QString& AName, bool ADark, const QStringList& AShown)
{
    // This function returns a value, so it cannot use the ASSERT macros, which return nothing. It
    // records failures and carries on, and the picture comes back even then.
    EXPECT_TRUE(qortest::WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    const QImage picture = qortest::Screenshot(AWindow, AName);
    EXPECT_EQ(picture.size(), AWindow.size()) << AName.toStdString();
    EXPECT_EQ(qortest::BackgroundLightness(picture) < 128, ADark) << AName.toStdString();
    for (const QString& name : AShown) {
        // Names that Control does not give are looked up as object names among the window's
        // children.
        QWidget* control = AWindow.Control(name);
        if (!control)
            control = AWindow.findChild<QWidget*>(name);
        if (!control) {
            ADD_FAILURE() << AName.toStdString() << ": no control " << name.toStdString();
            continue;
        }
        EXPECT_TRUE(control->isVisible()) << AName.toStdString() << ": " << name.toStdString();
        // A flat area has one or two colours; a text or picture with smoothed edges brings more.
        EXPECT_GT(qortest::ColourCount(picture, qortest::AreaIn(AWindow, *control)), 2)
            << AName.toStdString() << ": " << name.toStdString() << " shows nothing";
    }
    return picture;
}

// A failed ASSERT leaves this helper, not the calling test. The same holds for the helpers below.
void SelectText(TMaskFrame& AWindow, const QString& AName, const QString& AText)
{
    auto* combo = AWindow.ControlAs<QComboBox>(AName);
    ASSERT_TRUE(combo) << AName.toStdString();
    const int row = combo->findText(AText, Qt::MatchExactly);
    ASSERT_GE(row, 0) << AText.toStdString();
    combo->setCurrentIndex(row);
    // The make list reloads its models when its drop-down closes.
    combo->showPopup();
    combo->hidePopup();
}

void TypeInto(TMaskFrame& AWindow, const QString& AName, const QString& AText)
{
    QWidget* control = AWindow.Control(AName);
    ASSERT_TRUE(control) << AName.toStdString();
    // A combo box without an editable line has no line edit, and the assertion below stops there.
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        edit = combo->lineEdit();
    ASSERT_TRUE(edit);
    edit->setFocus();
    // Selecting and deleting first means that an empty AText clears the field.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, AText);
    // Leaving the field (power fields rewrite themselves then).
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &leave);
    QApplication::processEvents();
}

void PickRows(TMaskFrame& AWindow, const QString& AName, const QStringList& ARows)
{
    auto* picker = AWindow.ControlAs<TMaskPicker>(AName);
    ASSERT_TRUE(picker) << AName.toStdString();
    picker->OpenPopup();
    QListWidget* list = picker->List();
    // Rows are checked before others are unchecked, so with a non-empty ARows the list is at no
    // moment without a checked row.
    for (const QString& text : ARows) {
        const auto items = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        items.first()->setCheckState(Qt::Checked);
    }
    for (int i = 0; i < list->count(); ++i)
        if (!ARows.contains(list->item(i)->text()))
            list->item(i)->setCheckState(Qt::Unchecked);
    picker->ClosePopup();
}

void SetChecked(TMaskFrame& AWindow, const QString& AName, bool AChecked)
{
    auto* box = AWindow.ControlAs<QCheckBox>(AName);
    ASSERT_TRUE(box) << AName.toStdString();
    box->setChecked(AChecked);
}

void SetDate(TMaskFrame& AWindow, const QString& AName, const QDate& ADate)
{
    auto* date = AWindow.ControlAs<TMaskDateEdit>(AName);
    ASSERT_TRUE(date) << AName.toStdString();
    date->SetChecked(true);
    date->SetDate(ADate);
}

TMaskStep AllSteps(std::vector<TMaskStep> ASteps)
{
    // The steps are copied into the closure, which may outlive the argument.
    return [ASteps](TMaskFrame& w) {
        for (const TMaskStep& step : ASteps)
            step(w);
    };
}

TMaskStep TypeStep(const char* AName, const char* AText)
{
    // The closure keeps the two pointers, not the characters, so pass literals or texts that live
    // as long as the step.
    return [=](TMaskFrame& w) { TypeInto(w, QString::fromUtf8(AName), QString::fromUtf8(AText)); };
}

TMaskStep SelectStep(const char* AName, const char* AText)
{
    return [=](TMaskFrame& w) { SelectText(w, QString::fromUtf8(AName), QString::fromUtf8(AText)); };
}

TMaskStep TickStep(const char* AName)
{
    return [=](TMaskFrame& w) { SetChecked(w, QString::fromUtf8(AName), true); };
}

TMaskStep DatesStep(QDate AFrom, QDate ATo)
{
    return [=](TMaskFrame& w) {
        SetDate(w, QStringLiteral("pecboConstructionYearFrom"), AFrom);
        SetDate(w, QStringLiteral("pecboConstructionYearTo"), ATo);
    };
}

QString RangeMessage(const TTranslationHandling& ATranslation, int AField)
{
    // With a field message "X", each %s of message 72 becomes 'X' with its quotes.
    return QString(ATranslation.GetMSG(72))
        .replace(QStringLiteral("%s"), QLatin1Char('\'') + ATranslation.GetMSG(AField) + QLatin1Char('\''));
}

}  // namespace masktest
