// Every numbered text the program asks for stands in the language file it
// ships: a missing one shows as an empty dialog.

#include "QOR.Utils.Misc.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace {

// The ways the sources name a message number: each pattern captures the
// numbers of one way of asking. A way that no longer occurs fails the test,
// so that a renamed helper is noticed instead of skipped.
const struct {
    const char* Way;
    const char* Pattern;
} Ways[] = {
    {"direct", R"(\bGetMSG\(\s*(\d+)\s*\))"},
    {"named constant", R"(\bconstexpr\s+int\s+(?:Msg|DBText)\w*\s*=\s*(\d+)\s*;)"},
    {"mask windows", R"(\b(?:Msg|RangeMsg)\(\s*(\d+)\s*\))"},
    {"mask ranges", R"(\{\s*QStringLiteral\("\w+"\)\s*,\s*QStringLiteral\("\w+"\)\s*,\s*(\d+)\s*\})"},
    {"main window commands", R"(\bText\(\s*(\d+)\s*,)"},
    {"login outcome", R"(\bShowOutcome\(\s*(\d+)\s*,\s*(\d+)\s*,)"},
    {"start-up progress", R"(\{\s*\d+\s*,\s*(\d+)\s*,\s*(?:"[^"]*"|nullptr)\s*,)"},
};

// The keys of the language file's [msg] section.
QSet<int> FileNumbers(const QString& APath)
{
    QFile file(APath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << APath.toStdString();
    QSet<int> numbers;
    bool inMsg = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMsg = line.compare(QLatin1String("[msg]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        bool number = false;
        const int key = line.left(eq).trimmed().toInt(&number);
        if (inMsg && eq > 0 && number && !line.mid(eq + 1).trimmed().isEmpty())
            numbers.insert(key);
    }
    return numbers;
}

TEST(MessageNumbers, EveryNumberTheSourcesAskForIsInTheLanguageFile)
{
    const QString language = TMiscUtils::GetResourcesDir() + QStringLiteral("lang/Deutsch.lng");
    const QSet<int> known = FileNumbers(language);
    ASSERT_FALSE(known.isEmpty()) << language.toStdString();

    std::map<std::string, int> found;
    std::map<int, QString> asked;  // number -> first file that asks for it
    QDirIterator files(QStringLiteral(QOR_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto& way : Ways) {
            QRegularExpressionMatchIterator it = QRegularExpression(QString::fromUtf8(way.Pattern)).globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                for (int group = 1; group <= m.lastCapturedIndex(); ++group) {
                    ++found[way.Way];
                    asked.emplace(m.captured(group).toInt(), QDir(QStringLiteral(QOR_SOURCE_DIR)).relativeFilePath(path));
                }
            }
        }
    }
    for (const auto& way : Ways)
        EXPECT_GT(found[way.Way], 0) << "no source asks for a text this way any more: " << way.Way;
    for (const auto& [number, where] : asked)
        EXPECT_TRUE(known.contains(number)) << "text " << number << " (asked for in " << where.toStdString()
                                            << ") is missing from " << language.toStdString();
}

}  // namespace
