// The advanced free-text editor and its condition set.

#include "MaskTestSupport.h"
#include "QOR.Data.Parser.TextSearch.h"
#include "Accessibility.h"
#include "QOR.OSX.GUI.Forms.AdvancedFreeText.h"
#include "Screenshot.h"
#include "uDMMasks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace masktest;

// Checks the path of a condition set from its JSON text into the editor's rows and back, then the
// editor's own behaviour. AdvancedTextSearchJSON writes the text, a form takes it through InData
// or LoadFromJSON, and BuildResultJSON has to give the same text again, which TTextSearch must
// also accept as a filter. Further tests work on the rows directly: adding and removing, typing,
// saving and the summary line. The one on TDMMasks covers the slot that holds the current editor
// and its delayed release. Dark mode and the release delay are process-wide settings, so the tests
// that change them set them back at their end.
TEST(AdvancedFreeText, WritesTheCompactFormWithItsEscapes)
{
    // Without conditions there is no JSON at all, not a set with count 0; the search type plays no
    // part then.
    EXPECT_EQ(AdvancedTextSearchJSON(0, {}), QString());
    EXPECT_EQ(AdvancedTextSearchJSON(1, {{0, 0, QStringLiteral("Käfer")}, {2, 3, QStringLiteral("a\"b\\c")}}),
              QStringLiteral("{\"count\":2,\"type\":1,\"cases\":[{\"field\":0,\"type\":0,\"value\":\"K\\u00e4fer\"},"
                             "{\"field\":2,\"type\":3,\"value\":\"a\\\"b\\\\c\"}]}"));
    // Tab and newline have short escapes; the control character 1, the DEL character and the euro
    // sign take the four-digit form.
    EXPECT_EQ(AdvancedTextSearchJSON(0, {{1, 2, QStringLiteral("\t\n\x01\x7f\u20ac")}}),
              QStringLiteral("{\"count\":1,\"type\":0,\"cases\":[{\"field\":1,\"type\":2,"
                             "\"value\":\"\\t\\n\\u0001\\u007f\\u20ac\"}]}"));
}

TEST(AdvancedFreeText, ASetReadsBackAsWrittenAndTheFeedFilterTakesIt)
{
    const QString set = AdvancedTextSearchJSON(
        1, {{0, 0, QStringLiteral("Käfer")}, {1, 2, QStringLiteral("tdi")}});
    TAdvancedFreeTextForm form;
    // InData has to be set before show(), as the rows are expected right after it.
    form.InData = set;
    form.show();
    ASSERT_EQ(form.Rows().size(), 2u);
    EXPECT_EQ(form.cboSearchType->currentText(), QStringLiteral("ODER"));
    EXPECT_EQ(form.Rows()[0]->txtValue->text(), QStringLiteral("Käfer"));
    EXPECT_EQ(form.Rows()[1]->cboProperty->currentText(), QStringLiteral("Beschreibung"));
    EXPECT_EQ(form.Rows()[1]->cboSearchValueType->currentText(), QStringLiteral("exakt"));
    EXPECT_EQ(form.BuildResultJSON(), set);
    // The listing filter reads what the editor writes.
    const TTextSearch search(set);
    EXPECT_TRUE(search.IsValid());
    // Under ODER one met condition is enough: "Käfer" is in the title, although the description is
    // empty and can't match "tdi". In the next check neither condition is met.
    EXPECT_TRUE(search.Accepts(QStringLiteral("VW Käfer 1303"), QString()));
    EXPECT_FALSE(search.Accepts(QStringLiteral("VW Golf"), QStringLiteral("Benziner")));
}

TEST(AdvancedFreeText, EveryInputHasANameAndTabFollowsTheReadingOrder)
{
    TAdvancedFreeTextForm form;
    form.InData = AdvancedTextSearchJSON(1, {{0, 0, QStringLiteral("Käfer")}, {1, 2, QStringLiteral("tdi")}});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    qortest::ExpectAccessibleOnEveryPage(&form);
}

TEST(AdvancedFreeText, TextThatIsNoSetOpensEmpty)
{
    // Plain text, broken JSON and a set that counts no cases must all end in an editor without
    // rows, not in an error.
    for (const QString& in : {QStringLiteral("golf gti"), QStringLiteral("{broken"), QStringLiteral("{\"count\":0}")}) {
        TAdvancedFreeTextForm form;
        form.InData = in;
        form.show();
        EXPECT_TRUE(form.Rows().empty()) << in.toStdString();
    }
    // Fewer cases than the count: the rows without a case stay empty.
    TAdvancedFreeTextForm form;
    // The count decides the number of rows: 2 rows for 1 case. Search type 7 and field 9 are out
    // of range and fall back to index 0, while the value "x" is still taken over.
    form.LoadFromJSON(QStringLiteral("{\"count\":2,\"type\":7,\"cases\":[{\"field\":9,\"value\":\"x\"}]}"));
    ASSERT_EQ(form.Rows().size(), 2u);
    EXPECT_EQ(form.cboSearchType->currentIndex(), 0);
    EXPECT_EQ(form.Rows()[0]->cboProperty->currentIndex(), 0);
    EXPECT_EQ(form.Rows()[0]->txtValue->text(), QStringLiteral("x"));
    EXPECT_TRUE(form.Rows()[1]->txtValue->text().isEmpty());
}

TEST(AdvancedFreeText, RowsAreNamedByARisingCounterAndTheLastOneStays)
{
    TAdvancedFreeTextForm form;
    form.AddCondition();
    form.AddCondition();
    // Two removals after two additions still leave one row, since the second removal finds only
    // the last row and keeps it. The next row is Item_3: the counter doesn't go back, so the name
    // Item_2 isn't used again.
    form.RemoveLastCondition();
    form.RemoveLastCondition();
    ASSERT_EQ(form.Rows().size(), 1u);
    EXPECT_EQ(form.AddCondition()->objectName(), QStringLiteral("Item_3"));
}

TEST(AdvancedFreeText, ValueFieldDropsStructureCharacters)
{
    TAdvancedFreeTextForm form;
    QLineEdit* value = form.AddCondition()->txtValue;
    // The characters go in one at a time as key events, so this covers typing; only the letters a
    // to h may remain.
    QTest::keyClicks(value, QStringLiteral("{a,b}(c).d:e[f]\"g'h"));
    EXPECT_EQ(value->text(), QStringLiteral("abcdefgh"));
}

TEST(AdvancedFreeText, SaveAsksForAConditionAndForEveryValue)
{
    TRecordedMessages messages;
    TAdvancedFreeTextForm form;
    form.show();
    // The first click finds no row and the second finds one filled and one empty, which gives the
    // two messages in this order. Neither may close the form.
    form.cmdSave->click();
    form.AddCondition()->txtValue->setText(QStringLiteral("ab"));
    form.AddCondition();
    form.cmdSave->click();
    EXPECT_EQ(messages.Texts, QStringList({QStringLiteral("Bitte legen Sie mindestens ein Filterkriterium fest."),
                                           QStringLiteral("Bitte füllen Sie alle Felder aus.")}));
    EXPECT_TRUE(form.isVisible());
    form.Rows()[1]->txtValue->setText(QStringLiteral("x"));
    form.cmdSave->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.ResultData, form.BuildResultJSON());
}

TEST(AdvancedFreeText, SummaryFollowsTheRows)
{
    TAdvancedFreeTextForm form;
    form.lblSearchInfo->setText(QStringLiteral("unchanged"));
    // Without rows the update leaves the label as it is rather than clearing it.
    form.UpdateInfoText();
    EXPECT_EQ(form.lblSearchInfo->text(), QStringLiteral("unchanged"));
    form.AddCondition()->txtValue->setText(QStringLiteral("golf"));
    auto* second = form.AddCondition();
    second->cboProperty->setCurrentIndex(1);
    second->cboSearchValueType->setCurrentIndex(2);
    second->txtValue->setText(QStringLiteral("tdi"));
    form.UpdateInfoText();
    // The first row was left at its defaults, so it reads "Bezeichnung enthält"; the second has
    // property index 1 and comparison index 2. The untouched search type joins them with UND.
    EXPECT_EQ(form.lblSearchInfo->text(), QStringLiteral("Bezeichnung enthält golf UND Beschreibung exakt tdi"));
    EXPECT_EQ(form.tmrUpdateInfo.interval(), 2000);
    EXPECT_TRUE(form.tmrUpdateInfo.isActive());
}

// Typed key by key and chosen with the keyboard, as the user does: the
// summary shows each change at once, without waiting for the timer.
TEST(AdvancedFreeText, TheSummaryFollowsEachKeyAtOnce)
{
    TAdvancedFreeTextForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.tbbAddCondition, Qt::LeftButton);
    ASSERT_EQ(form.Rows().size(), 1u);
    TAdvancedTextSearchItem* row = form.Rows()[0];
    QTest::mouseClick(row->txtValue, Qt::LeftButton);
    QString typed;
    for (const QChar key : QStringLiteral("golf")) {
        QTest::keyClick(row->txtValue, key.toLatin1());
        typed += key;
        // Checked straight after each key with no wait between, so the two-second timer can't be
        // what brought the text up to date.
        EXPECT_EQ(form.lblSearchInfo->text(), QStringLiteral("Bezeichnung enthält ") + typed);
    }
    QTest::keyClick(row->txtValue, Qt::Key_Backspace);
    EXPECT_EQ(form.lblSearchInfo->text(), QStringLiteral("Bezeichnung enthält gol"));
    row->cboSearchValueType->setFocus();
    QTest::keyClick(row->cboSearchValueType, Qt::Key_Down);
    EXPECT_EQ(form.lblSearchInfo->text(), QStringLiteral("Bezeichnung enthält nicht gol"));
    // A second row and the other combination show at once too.
    QTest::mouseClick(form.tbbAddCondition, Qt::LeftButton);
    ASSERT_EQ(form.Rows().size(), 2u);
    QTest::mouseClick(form.Rows()[1]->txtValue, Qt::LeftButton);
    QTest::keyClicks(form.Rows()[1]->txtValue, QStringLiteral("tdi"));
    form.cboSearchType->setFocus();
    QTest::keyClick(form.cboSearchType, Qt::Key_Down);
    EXPECT_EQ(form.lblSearchInfo->text(), QStringLiteral("Bezeichnung enthält nicht gol ODER Bezeichnung enthält tdi"));
    // Removing the last row has to take the joining ODER with it, even though that search type
    // stays selected.
    QTest::mouseClick(form.tbbRemoveCondition, Qt::LeftButton);
    EXPECT_EQ(form.lblSearchInfo->text(), QStringLiteral("Bezeichnung enthält nicht gol"));
}

TEST(AdvancedFreeText, EditorReportsItsResultAndIsReleasedLater)
{
    // Shortened so that the waits for the release below are brief.
    TDMMasks::ReleaseDelayMs = 20;
    int calls = 0;
    bool ok = false;
    QString result;
    ASSERT_TRUE(TDMMasks::EditAdvancedFreeText(QString(), [&](bool AOk, const QString& AResult) {
        ++calls;
        ok = AOk;
        result = AResult;
    }));
    QPointer<TAdvancedFreeTextForm> first = TDMMasks::AdvancedFreeTextForm();
    ASSERT_TRUE(first);
    first->AddCondition()->txtValue->setText(QStringLiteral("golf"));
    first->cmdSave->click();
    // The callback has already run when click() returns; nothing is waited for here.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(result.contains(QStringLiteral("\"value\":\"golf\"")));
    // A second editor opened before the first is released keeps the slot.
    TDMMasks::EditAdvancedFreeText(result, nullptr);
    QPointer<TAdvancedFreeTextForm> second = TDMMasks::AdvancedFreeTextForm();
    ASSERT_NE(second, first);
    // The late release of the first editor must not empty the slot, which by now belongs to the
    // second.
    EXPECT_TRUE(qortest::WaitFor([&] { return first.isNull(); }));
    EXPECT_EQ(TDMMasks::AdvancedFreeTextForm(), second.data());
    ASSERT_EQ(second->Rows().size(), 1u);
    second->cmdAbort->click();
    EXPECT_TRUE(qortest::WaitFor([&] { return second.isNull(); }));
    EXPECT_EQ(TDMMasks::AdvancedFreeTextForm(), nullptr);
    EXPECT_EQ(calls, 1);
    TDMMasks::ReleaseDelayMs = 200;
}

TEST(AdvancedFreeText, Screenshots)
{
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        TAdvancedFreeTextForm form;
        form.InData = AdvancedTextSearchJSON(0, {{0, 0, QStringLiteral("Golf")}, {1, 1, QStringLiteral("Unfall")},
                                                 {2, 3, QStringLiteral("Käfer")}});
        form.show();
        // Called directly so that the picture shows the current summary without waiting for the
        // timer.
        form.UpdateInfoText();
        const QImage picture =
            qortest::Screenshot(form, dark ? QStringLiteral("AdvancedFreeText_dark") : QStringLiteral("AdvancedFreeText"));
        // One comparison serves both passes: the background must be below 128 in dark mode and at
        // 128 or above in light mode.
        EXPECT_EQ(qortest::BackgroundLightness(picture) < 128, dark);
        // Each condition is a row of its own, and the summary names all three.
        ASSERT_EQ(form.Rows().size(), 3u);
        for (const auto* row : form.Rows()) {
            EXPECT_TRUE(row->isVisible());
            EXPECT_GT(qortest::ColourCount(picture, qortest::AreaIn(form, *row->txtValue)), 2);
        }
        for (const char* value : {"Golf", "Unfall", "Käfer"})
            EXPECT_TRUE(form.lblSearchInfo->text().contains(QString::fromUtf8(value))) << value;
    }
    qortest::SetDark(false);
}

}  // namespace
