/*
 * Carries a window's position, size and maximised state from one run to the next through an ini
 * file with one section per window name. SaveFormStates does the restoring: it reads the stored
 * frame, fits it to the screens now connected, applies it and then attaches a TFrameKeeper. That
 * event filter writes the frame back when the window closes or is hidden, so the next call under
 * the same name finds it. The name is the only key, and two windows sharing one would overwrite
 * each other's frame.
 */
#include "QOR.OSX.GUI.Forms.Main.FormStates.h"

#include "QOR.Platform.IniFile.h"
#include "QOR.Utils.Misc.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The strip under the frame's top edge that must lie on a screen so that
// the user can still take the window by its title.
constexpr int TitleStrip = 30;
// The width in pixels of the title strip that must lie on one screen; a window narrower than this
// must have its whole width there.
constexpr int GripWidth = 100;

QString FramesFile()
{
    return TMiscUtils::GetQORDir() + QStringLiteral("formstates.ini");
}

qint64 Area(const QRect& ARect)
{
    // One side is widened to 64 bits before the multiplication: ReadFormFrame lets sides up to
    // 100000 through, and 100000 x 100000 is more than an int holds.
    return ARect.isEmpty() ? 0 : qint64(ARect.width()) * ARect.height();
}

// The strip's top edge has to be on the screen as well. On a screen from 0,0 with 1920 pixels
// across, a frame 800 wide at left 1900 shares only 20 pixels and fails; one at top -10 fails
// because the shared part begins at 0.
bool TitleOnScreen(const QRect& AFrame, const QRect& AScreen)
{
    const QRect title(AFrame.left(), AFrame.top(), AFrame.width(), std::min(TitleStrip, AFrame.height()));
    const QRect shared = title.intersected(AScreen);
    return !shared.isEmpty() && shared.width() >= std::min(GripWidth, AFrame.width())
           && shared.top() == title.top();
}

// Stores the frame of the window it watches when the window closes or hides.
class TFrameKeeper : public QObject {
public:
    TFrameKeeper(QWidget* AForm, const QString& AName) : QObject(AForm), FForm(AForm), FName(AName)
    {
        AForm->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        if (AObject != FForm)
            return false;
        if (AEvent->type() == QEvent::Show)
            FShown = true;
        // A minimised window hides spontaneously; its frame is not the one to keep.
        const bool closing = AEvent->type() == QEvent::Close
                             || (AEvent->type() == QEvent::Hide && !AEvent->spontaneous());
        // Hide events can reach a window that was never on screen; without FShown its untouched
        // default frame would replace the stored one.
        if (closing && FShown && !FForm->isMinimized()) {
            // A maximised or full-screen window fills the screen, so its normal geometry is stored
            // instead, and restoring the window later gives back its former size.
            const bool whole = FForm->isMaximized() || FForm->isFullScreen();
            WriteFormFrame(FName, {whole ? FForm->normalGeometry() : QRect(FForm->pos(), FForm->size()),
                                   FForm->isMaximized()});
        }
        // False passes the event on, so the window still handles its own closing and hiding.
        return false;
    }

private:
    QWidget* FForm;
    QString FName;
    bool FShown = false;
};

}  // namespace

QRect FitFrameOnScreens(const QRect& AFrame, const QList<QRect>& AScreens)
{
    // With no screen to fit to, or an empty frame, there is nothing to work out and the frame goes
    // back unchanged.
    if (AScreens.isEmpty() || AFrame.isEmpty())
        return AFrame;
    for (const QRect& screen : AScreens)
        if (TitleOnScreen(AFrame, screen))
            return AFrame;
    // The screen it overlaps most; where it overlaps none, the nearest.
    auto distance = [&AFrame](const QRect& AScreen) {
        const QPoint apart = AScreen.center() - AFrame.center();
        // The squared distance between the centres is enough for comparing and needs no root; 64
        // bits keep the squares from overflowing.
        return qint64(apart.x()) * apart.x() + qint64(apart.y()) * apart.y();
    };
    const QRect* target = &AScreens.first();
    for (const QRect& screen : AScreens) {
        const qint64 overlap = Area(AFrame.intersected(screen)), best = Area(AFrame.intersected(*target));
        // Distance counts only while neither screen overlaps the frame; once one does, only a
        // larger overlap replaces it. On a tie the earlier screen stays.
        if (overlap > best || (overlap == 0 && best == 0 && distance(screen) < distance(*target)))
            target = &screen;
    }
    // Inside where it fits; a frame larger than the screen keeps its size
    // and shows its top left corner.
    QRect moved = AFrame;
    // QRect::right() is left + width - 1, hence the + 1. On a screen from 0 to 1919, a frame 800
    // wide may start at 1120 at most, so left 1900 becomes 1120. For a frame 2500 wide the sum is
    // -580; max raises it to 0, because clamp needs its upper bound not below its lower one.
    const int right = std::max(target->left(), target->right() + 1 - AFrame.width());
    const int bottom = std::max(target->top(), target->bottom() + 1 - AFrame.height());
    moved.moveLeft(std::clamp(AFrame.left(), target->left(), right));
    moved.moveTop(std::clamp(AFrame.top(), target->top(), bottom));
    return moved;
}

bool ReadFormFrame(const QString& AName, TFormFrame& AFrame)
{
    const qor::TMemIniFile ini(FramesFile());
    if (!ini.SectionExists(AName))
        return false;
    auto value = [&ini, &AName](const char* AKey) { return ini.ReadInteger(AName, QString::fromLatin1(AKey), 0); };
    // A missing key reads as 0, so an entry without width or height fails the range check that
    // follows.
    const QRect geometry(value("left"), value("top"), value("width"), value("height"));
    // A damaged or hand-edited entry is ignored rather than shown.
    if (geometry.width() < 100 || geometry.height() < 100 || geometry.width() > 100000 || geometry.height() > 100000)
        return false;
    // AFrame is touched only from here on; after a false result it still holds what the caller put
    // in.
    AFrame.Geometry = geometry;
    AFrame.Maximized = ini.ReadBool(AName, QStringLiteral("maximized"), false);
    return true;
}

bool WriteFormFrame(const QString& AName, const TFormFrame& AFrame)
{
    qor::TMemIniFile ini(FramesFile());
    ini.WriteInteger(AName, QStringLiteral("left"), AFrame.Geometry.left());
    ini.WriteInteger(AName, QStringLiteral("top"), AFrame.Geometry.top());
    ini.WriteInteger(AName, QStringLiteral("width"), AFrame.Geometry.width());
    ini.WriteInteger(AName, QStringLiteral("height"), AFrame.Geometry.height());
    ini.WriteBool(AName, QStringLiteral("maximized"), AFrame.Maximized);
    if (!ini.UpdateFile())
        return false;
    // Done after the update, when the file is there to take the permissions: the owner may read
    // and write, nobody else.
    QFile::setPermissions(ini.FileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void SaveFormStates(QWidget* AForm, const QString& AName)
{
    if (!AForm)
        return;
    TFormFrame frame;
    if (ReadFormFrame(AName, frame)) {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        const QRect fitted = FitFrameOnScreens(frame.Geometry, screens);
        AForm->resize(fitted.size().expandedTo(AForm->minimumSize()));
        AForm->move(fitted.topLeft());
        // Set after size and position, so that leaving the maximised state leads back to the
        // stored normal frame.
        if (frame.Maximized)
            AForm->setWindowState(AForm->windowState() | Qt::WindowMaximized);
    }
    // Attached even when nothing was stored, so the first run writes a frame too. The form is its
    // parent and deletes it.
    new TFrameKeeper(AForm, AName);
}
