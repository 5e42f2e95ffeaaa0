// The window benchmark's limit programs choose how their web views draw
// through the program's own choice: for the same environment, the minimal
// program and the program draw alike, so that their figures compare.

#include "ChildCase.h"
#include "QOR.GUI.WebCompositing.h"
#include "TestSupport.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr char ChildVariable[] = "QOR_COMPOSITING_CASE";

// The "software=" figure of a program's output; -1 when it has none.
int SoftwareOf(const QString& AOutput)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("software=([01])\\b")).match(AOutput);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// An X server of the test's own without direct rendering, as Xvfb, VNC and
// most remote desktops are; ended with the object.
class TBareXServer {
public:
    TBareXServer()
    {
        FServer.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("640x480x24"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // It names its display once it takes clients.
        FServer.waitForStarted(30000);
        qortest::WaitFor([this] { return FServer.state() != QProcess::Running || FServer.canReadLine(); }, 60000);
        if (FServer.canReadLine())
            FDisplay = QStringLiteral(":") + QString::fromLatin1(FServer.readLine().trimmed());
    }
    ~TBareXServer()
    {
        FServer.terminate();
        if (!FServer.waitForFinished(30000))
            FServer.kill();
        FServer.waitForFinished();
    }
    const QString& Display() const { return FDisplay; }

private:
    QProcess FServer;
    QString FDisplay;
};

}  // namespace

// In the child: the program's choice, made as the program makes it once its
// application object stands (the test program's stands here).
TEST(WebCompositingChild, ReportsTheChoice)
{
    if (!qortest::InChildCase(ChildVariable))
        GTEST_SKIP() << "runs in a child process";
    ChooseWebCompositing();
    std::printf("software=%d\n", WebPagesDrawInSoftware() ? 1 : 0);
    std::fflush(stdout);
}

TEST(WebCompositing, MinimalProgramDrawsAsTheProgram)
{
    if (qortest::InChildCase(ChildVariable))
        GTEST_SKIP();
    const TBareXServer bareX;
    ASSERT_FALSE(bareX.Display().isEmpty()) << "Xvfb did not start";
    struct TCase {
        const char* Name;
        const char* Platform;
        bool OnBareX;
        const char* QuickBackend;  // empty: none chosen
        int Software;
    };
    const TCase cases[] = {
        {"X without direct rendering", "xcb", true, "", 1},
        {"X without direct rendering, the back end the user named", "xcb", true, "rhi", 0},
        {"no display", "offscreen", false, "", 0},
        {"no display, software chosen by the user", "offscreen", false, "software", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const qortest::TScopedEnv platform("QT_QPA_PLATFORM", QString::fromLatin1(c.Platform));
        const qortest::TScopedEnv display("DISPLAY", c.OnBareX ? bareX.Display() : QString());
        const qortest::TScopedEnv backend("QT_QUICK_BACKEND", QString::fromLatin1(c.QuickBackend));
        const QString program =
            qortest::RunChildCase(ChildVariable, QStringLiteral("WebCompositingChild.ReportsTheChoice"));
        // The minimal program quits at its first feed tick.
        const QString minimal =
            qortest::RunProgram(QStringLiteral(QOR_MINIMAL_LIST), {QStringLiteral("--rows"), QStringLiteral("0")});
        EXPECT_EQ(SoftwareOf(program), c.Software) << program.toStdString();
        EXPECT_EQ(SoftwareOf(minimal), SoftwareOf(program)) << minimal.toStdString();
    }
}
