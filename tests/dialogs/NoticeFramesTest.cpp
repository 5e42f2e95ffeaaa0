// The notice frames: the in-window notice ends once, by its time or by
// "Ok"; the toast's skins and icons; the connection-problem panel's proxy
// switch.

#include "QOR.Data.Properties.h"
#include "QOR.GUI.Images.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.OSX.GUI.Frames.ConnectionProblem.h"
#include "QOR.OSX.GUI.Frames.InternNotification.h"
#include "QOR.OSX.GUI.Frames.LoginInfo.h"
#include "QOR.OSX.GUI.Frames.Toast.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

namespace {

using qortest::WaitFor;

// The notice ends by its own timer, with no click. The test follows one showing from start to end
// and then checks that the frame is back in its resting state.
TEST(InternNotification, ClosesItselfAfterItsTimeOnce)
{
    TInternNotificationFrame frame;
    int cancels = 0;
    frame.OnCancel = [&] { ++cancels; };
    // The time is set before SetAutoClose, which starts the timer with it. The 80 ms hold for one
    // showing only: after the close both the field and the timer stand at 30000 again.
    frame.AutoCloseTime = 80;
    frame.SetAutoClose(true);
    EXPECT_TRUE(frame.tmrAutoClose.isActive());
    EXPECT_EQ(frame.tmrAutoClose.interval(), 80);
    // The wait ends on more than zero rather than on exactly one, so a second call would not hang
    // the test but show up in the count below.
    EXPECT_TRUE(WaitFor([&] { return cancels > 0; }));
    // Nothing is left to close it again: the timer is off (below) and no call waits.
    ASSERT_TRUE(qortest::WaitForQueuedCalls());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(frame.AutoCloseTime, 30000);
    EXPECT_EQ(frame.tmrAutoClose.interval(), 30000);
    EXPECT_FALSE(frame.tmrAutoClose.isActive());
}

// The click comes well within the 100 ms, so a count of 1 right after it can only come from the
// button. A timer left running would raise it to 2 later.
TEST(InternNotification, OkStopsTheTimer)
{
    TInternNotificationFrame frame;
    int cancels = 0;
    frame.OnCancel = [&] { ++cancels; };
    frame.AutoCloseTime = 100;
    frame.SetAutoClose(true);
    QTest::mouseClick(frame.cmdClose, Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    // Nothing is left to close it again.
    EXPECT_FALSE(frame.tmrAutoClose.isActive());
    // A second OnCancel that was merely queued by the click would run in here and break the count
    // below.
    ASSERT_TRUE(qortest::WaitForQueuedCalls());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(frame.AutoCloseTime, 30000);
}

// Two edges in one frame: switching off a timer that already runs, and an Ok that has nobody to
// tell.
TEST(InternNotification, AutoCloseOffKeepsTheNoticeAndOkWithoutHandlerIsHarmless)
{
    TInternNotificationFrame frame;
    frame.AutoCloseTime = 10;
    frame.SetAutoClose(true);
    // The call before has started the timer, so this proves that false stops it and does not just
    // leave an idle timer alone.
    frame.SetAutoClose(false);
    EXPECT_FALSE(frame.tmrAutoClose.isActive());
    frame.cmdClose->click();  // no OnCancel set
    frame.SetText(QStringLiteral("Hinweis"));
    // The colour is read as alpha, red, green, blue: FF, FF, 00, 00 is opaque red. The getter must
    // give back the alpha too.
    frame.SetFontColor(0xFFFF0000);
    EXPECT_EQ(frame.Text(), QStringLiteral("Hinweis"));
    EXPECT_EQ(frame.FontColor(), 0xFFFF0000u);
}

// Click and Return both reach OnCancel. The frame does not lock itself after the first, so the two
// inputs count as 2; taking the notice away is left to the handler.
TEST(LoginInfo, OkAndReturnEndTheNotice)
{
    TLoginInfoFrame frame;
    int cancels = 0;
    frame.OnCancel = [&] { ++cancels; };
    QTest::mouseClick(frame.cmdClose, Qt::LeftButton);
    QTest::keyClick(frame.cmdClose, Qt::Key_Return);
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(frame.size(), QSize(529, 120));
}

// Builds the gradient a skin should have. Both skins share the five offsets and differ in colours
// only. The stops are compared exactly, so an offset changed in the frame must be changed here as
// well.
QGradientStops Stops(TAlphaColor A, TAlphaColor B, TAlphaColor C, TAlphaColor D, TAlphaColor E)
{
    const qreal offsets[] = {0, 0.236025, 0.245342, 0.633540, 1};
    const TAlphaColor colours[] = {A, B, C, D, E};
    QGradientStops stops;
    for (int i = 0; i < 5; ++i)
        stops << QGradientStop(offsets[i], QColor::fromRgba(colours[i]));
    return stops;
}

// Both skins go onto the same toast, dark first, so the second call must replace the stops. Added
// to the old ones they would be ten and match neither list.
TEST(Toast, SkinsSetTheGradientPoints)
{
    TToastFrame toast;
    toast.ApplySkin(true);
    EXPECT_EQ(toast.rBackground->Stops, Stops(0xFF353232, 0xFF343333, 0xFF676565, 0xFF676565, 0xFF413D3D));
    toast.ApplySkin(false);
    EXPECT_EQ(toast.rBackground->Stops, Stops(0xFF054B70, 0xFF053C73, 0xFF0F7ABB, 0xFF15A1EA, 0xFF0894D3));
}

// Turned into a QImage because images can be compared by content, which QPixmap does not offer.
QImage Shown(const TToastFrame& AToast)
{
    return AToast.imgToast->pixmap().toImage();
}

TEST(Toast, KindChoosesItsIcon)
{
    TToastFrame toast;
    toast.SetToastType(ttDeleted);
    EXPECT_EQ(toast.ToastType(), ttDeleted);
    // The expected icon is drawn at 30 by 30 with a pixel ratio of 1.0, so the comparison does not
    // depend on the screen.
    EXPECT_EQ(Shown(toast), toast.ilToastImages[4].pixmap(QSize(30, 30), 1.0).toImage());
    // Guards the check above: if entries 0 and 4 looked alike, a match would not prove that the
    // kind chose the icon.
    EXPECT_NE(Shown(toast), toast.ilToastImages[0].pixmap(QSize(30, 30), 1.0).toImage());
    EXPECT_EQ(qor::images::ToastIconSize(4), 52);
    EXPECT_EQ(qor::images::ToastIconName(4), QStringLiteral("toastDeleted"));
    EXPECT_EQ(toast.ilToastImages[4].availableSizes().size(), 2);
    // A kind outside the list is kept and changes no icon.
    toast.SetToastType(7);
    EXPECT_EQ(toast.ToastType(), 7);
    EXPECT_EQ(Shown(toast), toast.ilToastImages[4].pixmap(QSize(30, 30), 1.0).toImage());
}

TEST(Toast, Texts)
{
    TToastFrame toast;
    toast.SetCaptionText(QStringLiteral("Parkplatz Info"));
    toast.SetMessageText(QStringLiteral("3 Fahrzeuge wurden aktualisiert"));
    toast.SetMessageFontSize(16);
    EXPECT_EQ(toast.CaptionText(), QStringLiteral("Parkplatz Info"));
    EXPECT_EQ(toast.MessageText(), QStringLiteral("3 Fahrzeuge wurden aktualisiert"));
    EXPECT_EQ(toast.MessageFontSize(), 16.0f);
}

TEST(Toast, PicturesOfBothSkins)
{
    for (const bool dark : {false, true}) {
        TToastFrame toast;
        toast.ApplySkin(dark);
        toast.SetCaptionText(QStringLiteral("Parkplatz Info"));
        toast.SetMessageText(QStringLiteral("2 geparkte Fahrzeuge wurden aktualisiert."));
        toast.SetMessageFontSize(14);
        toast.SetToastType(ttUpdate);
        toast.show();
        const QImage picture =
            qortest::Screenshot(toast, dark ? QStringLiteral("toast_dark") : QStringLiteral("toast_light"));
        // Inside the rounded box, below the caption: the skin's gradient.
        const QRgb inside = picture.pixel(toast.rBackground->mapTo(&toast, QPoint(30, 60)));
        // In the dark stops red and blue differ by at most 4 (0x41 and 0x3D), hence the limit of
        // 12. In the light ones blue leads by at least 107 (0x70 over 0x05), hence 80. A mix of
        // two stops stays within the same bounds.
        if (dark)
            EXPECT_LT(std::abs(qRed(inside) - qBlue(inside)), 12);
        else
            EXPECT_GT(qBlue(inside), qRed(inside) + 80);
        // The box keeps clear of the frame's bottom, where the window shows.
        EXPECT_EQ(QColor(picture.pixel(320, 215)), toast.palette().color(QPalette::Window));
    }
}

class ConnectionProblem : public ::testing::Test {
protected:
    // Reads the settings first and changes only the three proxy values, so the rest is written
    // back as it was.
    void UseProxy(bool AOn)
    {
        TPropertiesHandling handling;
        TProperties properties;
        handling.GetProperties(properties, true);
        properties.UseProxyServer = AOn;
        properties.ProxyServer = QStringLiteral("proxy.example");
        properties.ProxyPort = 3128;
        handling.SetProperties(&properties);
    }
    // Uses its own TPropertiesHandling, so the answer comes from what was stored and not from the
    // object the panel works with.
    bool ProxyInFile()
    {
        TPropertiesHandling handling;
        TProperties properties;
        handling.GetProperties(properties, true);
        return properties.UseProxyServer;
    }

    qortest::TScopedDataHome FHome;
};

TEST_F(ConnectionProblem, ProxySwitchTurnsTheProxyOffAndHides)
{
    // Must come before Init: whether the panel offers its proxy switch depends on the stored
    // setting.
    UseProxy(true);
    QWidget host;
    host.resize(600, 600);
    TFramePresenter presenter(host, TFramePresenter::psFrameStand);
    TPropertiesHandling handling;
    TServerHandling client;
    auto* panel = new TFrameConnectionProblem;
    // The panel takes itself away through this pointer, which is why the presenter has no frame
    // left after the click.
    panel->FInfo = &presenter;
    panel->Init(handling, client, true);
    presenter.Show(panel);
    // The host is not shown yet, so isVisible would be false for every child. isVisibleTo asks
    // only whether the button would show along with the panel.
    EXPECT_TRUE(panel->cmdDisableProxy->isVisibleTo(panel));
    EXPECT_TRUE(panel->Label1->text().startsWith(QStringLiteral("Es wurde eine bestehende Internetverbindung")));

    host.show();
    qortest::Screenshot(*panel, QStringLiteral("connection_problem"));
    QTest::mouseClick(panel->cmdDisableProxy, Qt::LeftButton);
    EXPECT_FALSE(ProxyInFile());
    EXPECT_EQ(presenter.Frame(), nullptr);
}

TEST_F(ConnectionProblem, WithoutProxyTheSwitchIsHidden)
{
    UseProxy(false);
    TPropertiesHandling handling;
    TServerHandling client;
    TFrameConnectionProblem panel;
    // The last argument picks the text: true gives the one about an existing connection, false the
    // one about being offline.
    panel.Init(handling, client, false);
    EXPECT_FALSE(panel.cmdDisableProxy->isVisibleTo(&panel));
    EXPECT_TRUE(panel.Label1->text().startsWith(QStringLiteral("Sie sind nicht mit dem Internet verbunden")));
    for (QPushButton* option : {panel.Button2, panel.Button3, panel.Button4})
        EXPECT_TRUE(option->isVisibleTo(&panel));
}

}  // namespace

TEST(Lightbox, CardFollowsTheAppearanceBehindASeeThroughFrame)
{
    // The login window draws no background of its own in the dark appearance:
    // the card behind it must be dark too, or its light texts vanish.
    for (const bool dark : {false, true}) {
        QWidget host;
        QPalette palette = host.palette();
        // The colours are set on the host alone, not on the application, so the card has to take
        // them from the widget it lies over.
        palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xF0, 0xF0, 0xF0));
        palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
        host.setPalette(palette);
        host.resize(400, 300);
        TFramePresenter presenter(host, TFramePresenter::psLightbox);
        // A plain QLabel fills no background, so the card shows through it as it does behind the
        // login window.
        auto* frame = new QLabel(QStringLiteral("Benutzername:"));
        frame->resize(200, 100);
        presenter.Show(frame);
        host.show();
        const QImage shot = presenter.grab().toImage();
        // Taken 2 pixels below the label's top edge, clear of the letters, which sit at middle
        // height.
        const QColor card = shot.pixelColor(frame->geometry().center().x(), frame->geometry().top() + 2);
        const QColor text = host.palette().color(QPalette::WindowText);
        // With the card in the window colour the gaps are 255 - 32 = 223 in the dark and 240 - 0 =
        // 240 in the light. A card left light in the dark look would give 255 - 240 = 15 and fail.
        EXPECT_GT(std::abs(card.lightness() - text.lightness()), 128)
            << (dark ? "dark" : "light") << ": card " << card.name().toStdString() << ", text "
            << text.name().toStdString();
    }
}
