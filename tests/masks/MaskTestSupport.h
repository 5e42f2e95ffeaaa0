#pragma once
// Shared by the mask window tests: a data home with its database and the
// language file, windows opened with short waits, the answers to their
// messages, and the user's ways of filling the controls.

#include "QOR.Database.Base.h"
#include "QOR.GUI.Masks.Frame.h"
#include "QOR.GUI.Masks.Picker.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Translation.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace masktest {

class TMaskHome {
public:
    TMaskHome();
    qortest::TScopedDataHome Home;
    std::unique_ptr<TDBHandling> DB;
    TTranslationHandling Translation;
    TMaskContext Context() { return {DB.get(), &Translation, false}; }
};

// Records every message and answers OK.
class TRecordedMessages {
public:
    TRecordedMessages();
    QStringList Texts;
    QList<TMsgDlgType> Types;

private:
    TDialogService::TScopedAnswers FAnswers;
};

// Makes the frame's waits short for the scope.
class TQuickMasks {
public:
    TQuickMasks();
    ~TQuickMasks();

private:
    TMaskTiming FSaved;
};

// Shows AWindow, runs DoInit and waits until its lists are filled.
bool OpenAndFill(TMaskFrame& AWindow);

void SelectText(TMaskFrame& AWindow, const QString& AName, const QString& AText);
// Types into an editable combo box or a line edit and leaves it.
void TypeInto(TMaskFrame& AWindow, const QString& AName, const QString& AText);
// Checks exactly ARows of a picker as the user does, then closes its pop-up.
void PickRows(TMaskFrame& AWindow, const QString& AName, const QStringList& ARows);
void SetChecked(TMaskFrame& AWindow, const QString& AName, bool AChecked);

// Pictures the window once no pop-up of it is open any more, and expects
// the picture to show the mode's background (dark or light) and a text or
// picture in each of AShown. Returns the picture.
QImage PictureChecked(TMaskFrame& AWindow, const QString& AName, bool ADark, const QStringList& AShown);
// Ticks a first-registration field and sets its month.
void SetDate(TMaskFrame& AWindow, const QString& AName, const QDate& ADate);

// Steps of the check tables, each what a user does in the window.
using TMaskStep = std::function<void(TMaskFrame&)>;
TMaskStep AllSteps(std::vector<TMaskStep> ASteps);
TMaskStep TypeStep(const char* AName, const char* AText);
TMaskStep SelectStep(const char* AName, const char* AText);
TMaskStep TickStep(const char* AName);
// Both first-registration fields ticked with these months.
TMaskStep DatesStep(QDate AFrom, QDate ATo);

// Message 72 naming the field of message AField, as a reversed range shows it.
QString RangeMessage(const TTranslationHandling& ATranslation, int AField);

}  // namespace masktest
