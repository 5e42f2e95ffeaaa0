/*
 * Answers which brand is built in and puts its name or logo into labels and pixmaps. The answers
 * all derive from the compile-time Edition; the logo is one file, whatever the edition.
 */
#include "QOR.GUI.Utils.LaUtils.h"

#include "QOR.Utils.Misc.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

namespace {

QString LogoFile()
{
    return TMiscUtils::GetResourcesDir() + QStringLiteral("app.png");
}

}  // namespace

bool TLabeling::IsQOR()
{
    return Edition == edQOR;
}

bool TLabeling::IsWendrik()
{
    return Edition == edWendrik;
}

QString TLabeling::GetAppIdent(bool Long)
{
    switch (Edition) {
    case edQOR:
        return Long ? QStringLiteral("QOR Plus - Kelvora") : QStringLiteral("QOR Plus");
    case edWendrik:
        return Long ? QStringLiteral("Wendrik Plus - Autosuchmaschine") : QStringLiteral("Wendrik Plus");
    case edNone:
        break;
    }
    return QString();
}

void TLabeling::FormatAppIdent(QLabel* Control, bool Long)
{
    const QString ident = GetAppIdent(Long);
    if (Control != nullptr && !ident.isEmpty())
        Control->setText(ident);
}

void TLabeling::GetAppLogo(QPixmap& Image)
{
    // Loaded into a local first, so a file that exists but cannot be read leaves Image untouched.
    QPixmap logo;
    if (QFileInfo::exists(LogoFile()) && logo.load(LogoFile()))
        Image = logo;
}

void TLabeling::GetAppLogo(QLabel* Image)
{
    if (Image == nullptr)
        return;
    QPixmap logo;
    GetAppLogo(logo);
    // Fitted to the label's size at this moment: a 200 x 100 logo in a 50 x 50 label becomes 50 x
    // 25.
    if (!logo.isNull())
        Image->setPixmap(logo.scaled(Image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
