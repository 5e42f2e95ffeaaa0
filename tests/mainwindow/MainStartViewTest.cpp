// The damaged-database question before the window shows: only "Ignorieren"
// lets the program go on.

#include "MainWindowFixture.h"

#include "QOR.GUI.MessageDialog.h"
#include "QOR.Platform.Process.h"

#include <QStringList>

using namespace mainwindowtest;

namespace {

// Puts the question about a damaged database once for each of its three answers, on a newly built
// main window every time, and checks its text, its buttons, whether the end is requested and what
// goes to the desktop. Scripted dialog answers stand for the user, and a replaced program starter
// records its arguments instead of launching anything.
class MainStartView : public TMainWindowTest {
protected:
    void TearDown() override
    {
        // The last round's starter still refers to a list that is gone by now, so it is taken out
        // before the base class tears down the rest.
        qor::SetProgramStarter({});
        TMainWindowTest::TearDown();
    }
};

TEST_F(MainStartView, DamagedDatabaseEndsTheProgramUnlessIgnored)
{
    struct TCase {
        QMessageBox::StandardButton Answer;
        bool Ends;
        const char* Opened;  // the end of the address handed to the desktop; none: nothing
    };
    const TCase cases[] = {
        {QMessageBox::Ignore, false, nullptr},
        {QMessageBox::Abort, true, nullptr},
        {QMessageBox::Help, true, "/hilfe/"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Answer));
        Main = std::make_unique<TMain>(*Hub);
        QStringList opened;
        // Each round installs its own starter, because the list it fills lives only for that
        // round.
        qor::SetProgramStarter([&opened](const QString&, const QStringList& AArguments) {
            opened << AArguments;
            return true;
        });
        QStringList asked;
        TDialogService::TScopedAnswers answers([&](TMsgDlgType, const QString& AText, auto AButtons) {
            asked << AText;
            EXPECT_EQ(AButtons, QMessageBox::Abort | QMessageBox::Ignore | QMessageBox::Help);
            return c.Answer;
        });
        Main->StartView().AnswerDamagedDatabase();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.front().startsWith(QStringLiteral("Ihre Datenbank ist beschädigt.")));
        EXPECT_EQ(Main->StartView().EndRequested(), c.Ends);
        if (c.Opened) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_TRUE(opened.front().endsWith(QLatin1String(c.Opened))) << opened.front().toStdString();
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}

}  // namespace
