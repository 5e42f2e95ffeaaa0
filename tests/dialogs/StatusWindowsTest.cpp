// The start-up progress sheet, the shut-down wait sheet, the picture
// preview and the brand's name and logo.

#include "QOR.GUI.Utils.LaUtils.h"
#include "QOR.OSX.GUI.Forms.InitStatus.h"
#include "QOR.OSX.GUI.Forms.WaitStatus.h"
#include "QOR.OSX.GUI.Frames.PicturePreview.h"
#include "QOR.Utils.Misc.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Each test builds its widget or label directly, without a fixture, and reads the public child
// controls after a call. Copies and failed loads are checked by the colour of single pixels,
// pauses and animation by letting real time pass. Some tests also take a screenshot, and the
// progress sheet's is searched for the filled bar.
TEST(Labeling, ThisBuildIsTheProductBrand)
{
    EXPECT_TRUE(TLabeling::IsQOR());
    EXPECT_FALSE(TLabeling::IsWendrik());
    EXPECT_EQ(TLabeling::GetAppIdent(false), QStringLiteral("QOR Plus"));
    EXPECT_EQ(TLabeling::GetAppIdent(true), QStringLiteral("QOR Plus - Kelvora"));
    QLabel label(QStringLiteral("alt"));
    TLabeling::FormatAppIdent(&label, true);
    EXPECT_EQ(label.text(), QStringLiteral("QOR Plus - Kelvora"));
    TLabeling::FormatAppIdent(nullptr, false);  // harmless
}

TEST(Labeling, LogoComesFromTheResourcesAndAMissingFileChangesNothing)
{
    QPixmap shipped;
    TLabeling::GetAppLogo(shipped);
    EXPECT_FALSE(shipped.isNull()) << "app.png of the resources folder";

    QTemporaryDir empty;
    // Points the resources to an empty folder until the test ends, so it has to come after the
    // shipped logo was loaded.
    qortest::TScopedEnv resources("QOR_RESOURCES", empty.path());
    QPixmap kept(8, 8);
    kept.fill(Qt::red);
    TLabeling::GetAppLogo(kept);
    // A failed load must leave the caller's picture as it was; clearing it would lose the red
    // pixel.
    EXPECT_EQ(kept.toImage().pixelColor(4, 4), QColor(Qt::red));
    QLabel image;
    image.resize(64, 64);
    TLabeling::GetAppLogo(&image);
    EXPECT_TRUE(image.pixmap().isNull());
}

TEST(InitStatus, StartsWithHiddenControlsAndTheBrandCaption)
{
    TInitStatus status;
    EXPECT_EQ(status.size(), QSize(420, 101));
    EXPECT_EQ(status.windowTitle(), QStringLiteral("QOR - Initialisiere..."));
    EXPECT_EQ(status.lblStatus->text(), QStringLiteral("LADE"));
    // isHidden asks for the control's own state. isVisible would be false for every child as long
    // as the window itself is not shown.
    EXPECT_TRUE(status.lblStatus->isHidden());
    EXPECT_TRUE(status.ProgressBar->isHidden());
    EXPECT_EQ(status.ProgressBar->minimum(), 1);
    EXPECT_EQ(status.ProgressBar->maximum(), 100);
    EXPECT_EQ(status.ProgressBar->value(), 1);
    status.show();
    status.ShowCtrls();
    EXPECT_TRUE(status.lblStatus->isVisible());
    EXPECT_TRUE(status.ProgressBar->isVisible());
}

TEST(InitStatus, EachUpdatePausesWithTheEventLoopRunning)
{
    TInitStatus status;
    status.show();
    status.ShowCtrls();
    bool timerRan = false;
    // Due after 10 ms, well within the pause of at least 100 ms, so it fires during UpdateProgress
    // only if events are handled there.
    QTimer::singleShot(10, &status, [&] { timerRan = true; });
    QElapsedTimer clock;
    clock.start();
    status.UpdateProgress(45, QStringLiteral("Parkplatz wird vorbereitet ..."));
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_TRUE(timerRan) << "events are handled during the pause";
    EXPECT_EQ(status.ProgressBar->value(), 45);
    EXPECT_EQ(status.lblStatus->text(), QStringLiteral("Parkplatz wird vorbereitet ..."));

    const QImage shot = qortest::Screenshot(status, QStringLiteral("InitStatus"));
    // The bar is filled to almost half its width.
    const QRect bar = status.ProgressBar->geometry().translated(status.pMain->pos());
    // In a range from 1 to 100 the value 45 fills 44/99, about 44 percent, so the left third lies
    // wholly inside the filled part.
    EXPECT_GT(qortest::ColourCount(shot, QRect(bar.left(), bar.top(), bar.width() / 3, bar.height())), 1);
}

TEST(WaitStatus, UpdateChangesOnlyTheText)
{
    TWaitStatus wait;
    EXPECT_EQ(wait.size(), QSize(400, 90));
    EXPECT_EQ(wait.windowTitle(), QStringLiteral("Bitte warten..."));
    EXPECT_EQ(wait.nslWait->text(), QStringLiteral("Bitte warten..."));
    EXPECT_EQ(wait.nspiAni->size(), QSize(32, 32));
    EXPECT_TRUE(wait.pMain->isHidden());
    wait.show();
    // The number has no effect on this sheet: zero, a normal value and a negative one all give the
    // same text.
    for (int current : {0, 57, -3}) {
        wait.UpdateProgress(current, QStringLiteral("QOR Plus wird beendet ..."));
        EXPECT_EQ(wait.nslWait->text(), QStringLiteral("QOR Plus wird beendet ..."));
    }
    // The step is read first and then watched, as the spinner moves on by itself while WaitFor
    // waits.
    const int step = wait.nspiAni->Step();
    EXPECT_TRUE(qortest::WaitFor([&] { return wait.nspiAni->Step() != step; })) << "the spinner turns";
    qortest::Screenshot(wait, QStringLiteral("WaitStatus"));
}

TEST(PicturePreview, ShowsACopyAndClickOrReturnCancels)
{
    TPicturePreviewFrame frame;
    EXPECT_EQ(frame.size(), QSize(620, 330));
    QPixmap picture(200, 100);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.fillRect(20, 20, 160, 60, QColor(0x15, 0xA1, 0xEA));
    }
    frame.SetBitmap(picture);
    picture.fill(Qt::black);  // the frame keeps its own copy
    // The point 100, 50 lies inside the blue rectangle, so black here would mean that the frame
    // shares the caller's picture.
    EXPECT_EQ(frame.Bitmap().toImage().pixelColor(100, 50), QColor(0x15, 0xA1, 0xEA));

    int cancels = 0;
    frame.show();
    QTest::keyClick(&frame, Qt::Key_A);
    QTest::keyClick(&frame, Qt::Key_Escape);
    EXPECT_EQ(cancels, 0);
    QTest::keyClick(&frame, Qt::Key_Return);  // no handler yet: harmless
    frame.OnCancel = [&] { ++cancels; };
    QTest::keyClick(&frame, Qt::Key_Return);
    EXPECT_EQ(cancels, 1);
    // The picture lies inside the frame, so the count of 2 also shows that one click is not
    // handled by both.
    QTest::mouseClick(frame.PictureImage, Qt::LeftButton);
    EXPECT_EQ(cancels, 2) << "a click on the picture";
    QTest::mouseClick(&frame, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(cancels, 3) << "a click on the frame";
    qortest::Screenshot(frame, QStringLiteral("PicturePreview"));
}

}  // namespace
