/*
 * Builds the update notice and manages the two update windows, the question and the notice,
 * without waiting in a nested event loop. The question reports back through the callback it was
 * given, while the notice only informs. Both windows delete themselves when closed, and the
 * guarded pointers to them then turn null.
 */
#include "QOR.GUI.UpdateNotice.h"

#include "QOR.GUI.Accessibility.h"
#include "QOR.Utils.Update.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QVBoxLayout>

TUpdateNotice::TUpdateNotice(const TUpdateInfo& AInfo, QWidget* AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("UpdateNotice"));
    setWindowTitle(QStringLiteral("QOR Plus – Neue Version"));
    auto* layout = new QVBoxLayout(this);
    lblVersion = new QLabel(QStringLiteral("Eine neue Version (%1) ist verfügbar.").arg(AInfo.NewVersion), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setWordWrap(true);
    QFont heading = lblVersion->font();
    heading.setBold(true);
    lblVersion->setFont(heading);
    layout->addWidget(lblVersion);
    lblInstalled = new QLabel(QStringLiteral("Installiert ist Version %1.").arg(AInfo.LocalVersion), this);
    lblInstalled->setObjectName(QStringLiteral("lblInstalled"));
    layout->addWidget(lblInstalled);

    lblChanges = new QLabel(QStringLiteral("Änderungen:"), this);
    lblChanges->setObjectName(QStringLiteral("lblChanges"));
    layout->addWidget(lblChanges);
    memChanges = new QPlainTextEdit(ChangelogText(AInfo.Changelog), this);
    memChanges->setObjectName(QStringLiteral("memChanges"));
    memChanges->setReadOnly(true);
    lblChanges->setBuddy(memChanges);
    layout->addWidget(memChanges, 1);
    // Tested on the converted text, so a change log made of markup without any text also counts as
    // none.
    const bool changes = !memChanges->toPlainText().isEmpty();
    lblChanges->setVisible(changes);
    memChanges->setVisible(changes);

    lblInstall = new QLabel(QStringLiteral("Installieren Sie sie über die Paketverwaltung Ihres Systems (z. B. apt)."), this);
    lblInstall->setObjectName(QStringLiteral("lblInstall"));
    lblInstall->setWordWrap(true);
    layout->addWidget(lblInstall);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    buttons->addWidget(cmdOk);
    layout->addLayout(buttons);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    qor::MakeAccessible(this);
    // Without a change log the notice is only as large as its texts.
    setMinimumWidth(480);
    if (changes)
        resize(480, 380);
    else
        adjustSize();
}

QString TUpdateNotice::ChangelogText(const QString& AChangelog)
{
    // Text that does not look like HTML is kept as written, line breaks included, apart from
    // blanks at its ends.
    if (!Qt::mightBeRichText(AChangelog))
        return AChangelog.trimmed();
    // Only the text of the page's blocks, list items marked; nothing it
    // refers to is loaded.
    QTextDocument page;
    page.setHtml(AChangelog);
    QStringList lines;
    // Each block becomes one line: a paragraph "Neu" and a list item "A" give "Neu" and "• A". An
    // embedded image stands in the text as the object replacement character, which is taken out.
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
        lines << (block.textList() ? QStringLiteral("• ") : QString()) + block.text().remove(QChar::ObjectReplacementCharacter);
    return lines.join(QLatin1Char('\n')).trimmed();
}

TUpdateWindows::~TUpdateWindows()
{
    // An answer after this would reach a hub that no longer asks.
    if (FQuestion)
        QObject::disconnect(FQuestion, nullptr, nullptr, nullptr);
    // Either pointer is null if its window was closed or went with its parent; deleting null does
    // nothing.
    delete FQuestion.data();
    delete FNotice.data();
}

void TUpdateWindows::AskUpdate(const QString& AText, std::function<void(bool AYes)> AAnswer)
{
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("QOR Plus"), AText,
                                QMessageBox::Yes | QMessageBox::No, FParent);
    box->setObjectName(QStringLiteral("UpdateQuestion"));
    box->setDefaultButton(QMessageBox::Yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Only a click on Yes answers true; No, Escape and closing the window all answer false. The
    // callback is moved into the handler, so it lives as long as the box does.
    QObject::connect(box, &QMessageBox::finished, box, [box, answer = std::move(AAnswer)] {
        answer(box->clickedButton() == box->button(QMessageBox::Yes));
    });
    FQuestion = box;
    // Returns at once; the box is modal to its parent window only.
    box->open();
}

void TUpdateWindows::ShowUpdateNotice(const TUpdateInfo& AInfo)
{
    // A newer version's notice takes the place of the one still open.
    delete FNotice.data();
    // The notice takes its texts from AInfo while it is built and keeps no reference to it. If the
    // parent window is gone, FParent is null and the notice stands alone.
    auto* notice = new TUpdateNotice(AInfo, FParent);
    // OK closes through accept, which also honours this attribute, so FNotice is cleared either
    // way.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    FNotice = notice;
    notice->show();
}
