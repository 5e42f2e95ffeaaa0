// The make list of the car mask windows as the user works it: the model
// list follows the make however it was chosen.

#include "MaskTestSupport.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.New.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.Parallel.h"
#include "Screenshot.h"
#include "uDMMasks.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace masktest;

QComboBox* Make(TMaskFrame& AWindow)
{
    return AWindow.ControlAs<QComboBox>(QStringLiteral("pecboCarLabel"));
}

// The rows of the model list, joined for readable failures.
QString ModelRows(TMaskFrame& AWindow)
{
    QStringList rows;
    const QListWidget* list = AWindow.ControlAs<TMaskPicker>(QStringLiteral("pcboModel"))->List();
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows.join(QLatin1Char('|'));
}

// Opens the drop-down with a click on the box and clicks the entry.
void ClickMake(TMaskFrame& AWindow, const QString& AText)
{
    QComboBox* combo = Make(AWindow);
    const int row = combo->findText(AText, Qt::MatchExactly);
    ASSERT_GE(row, 0) << AText.toStdString();
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(qortest::WaitFor([&] { return view->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex index = view->model()->index(row, combo->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // The list takes a release only once the mouse has moved away from
    // where the box was pressed: along the entry's row first.
    const int aside = at.x() < view->viewport()->width() / 2 ? 20 : -20;
    QTest::mouseMove(view->viewport(), at + QPoint(aside, 0));
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(qortest::WaitFor([&] { return !view->isVisible(); }));
    ASSERT_EQ(combo->currentText(), AText);
}

// Where a row of a check list shows its box and its text.
QRect CheckRowPart(const QListWidget& AList, int ARow, QStyle::SubElement APart)
{
    const QListWidgetItem* item = AList.item(ARow);
    QStyleOptionViewItem option;
    option.initFrom(AList.viewport());
    option.widget = &AList;
    option.rect = AList.visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text();
    option.checkState = item->checkState();
    return AList.style()->subElementRect(APart, &option, &AList);
}

// The models the catalogue holds for a make, as the window reads them.
QStringList CatalogueModels(const QString& AMake)
{
    TDBSearchesHandling catalogue;
    QStringList rows;
    catalogue.ReadModelsFromLabel(AMake, rows, sePKW, false, false);
    return rows;
}

class MakeChoice : public ::testing::Test {
protected:
    TQuickMasks Quick;
    TMaskHome Home;

    // The edit window of a stored mask on AMake and AModel, open once the
    // stored model is checked.
    void OpenStored(TKFZEditMask& AWindow, const QString& AMake, const QString& AModel)
    {
        TKFZSearchEntry stored;
        stored.ID = 7;
        stored.CarLabel = AMake;
        stored.Model = AModel;
        AWindow.fEntry().Assign(&stored);
        ASSERT_TRUE(OpenAndFill(AWindow));
        const QString checked = QLatin1Char('[') + AModel + QLatin1Char(']');
        ASSERT_TRUE(qortest::WaitFor(
            [&] { return AWindow.ControlAs<TMaskPicker>(QStringLiteral("pcboModel"))->text() == checked; }));
    }

    // AWindow open with AMake clicked and its model list opened by a click
    // on the field; at least three rows in it.
    void OpenModels(TMaskFrame& AWindow, const QString& AMake, TMaskPicker*& AModels)
    {
        ASSERT_TRUE(OpenAndFill(AWindow));
        ClickMake(AWindow, AMake);
        AModels = AWindow.ControlAs<TMaskPicker>(QStringLiteral("pcboModel"));
        QTest::mouseClick(AModels, Qt::LeftButton, {}, AModels->rect().center());
        ASSERT_TRUE(qortest::WaitFor([&] { return AModels->IsPopupOpen(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(AModels->Popup()));
        ASSERT_GE(AModels->List()->count(), 3);
    }

    // Audi, then BMW, each by a click on its entry: each time the models are the make's own.
    void ExpectModelsFollowClicks(TMaskFrame& AWindow)
    {
        for (const QString& make : {QStringLiteral("Audi"), QStringLiteral("BMW")}) {
            ClickMake(AWindow, make);
            const QStringList expected = CatalogueModels(make);
            ASSERT_FALSE(expected.isEmpty()) << make.toStdString();
            EXPECT_EQ(ModelRows(AWindow), expected.join(QLatin1Char('|'))) << make.toStdString();
            EXPECT_EQ(AWindow.ControlAs<TMaskPicker>(QStringLiteral("pcboModel"))->text(),
                      QLatin1Char('[') + expected.first() + QLatin1Char(']'));
        }
    }
};

TEST_F(MakeChoice, AClickedMakeBringsItsModelsInTheNewWindow)
{
    TKFZNewMask window(Home.Context());
    ASSERT_TRUE(OpenAndFill(window));
    ExpectModelsFollowClicks(window);
}

TEST_F(MakeChoice, AClickedMakeBringsItsModelsInTheEditWindow)
{
    TKFZEditMask window(Home.Context());
    OpenStored(window, QStringLiteral("VW"), QStringLiteral("Golf"));
    EXPECT_EQ(ModelRows(window), CatalogueModels(QStringLiteral("VW")).join(QLatin1Char('|')));
    ExpectModelsFollowClicks(window);
}

TEST_F(MakeChoice, AClickedMakeBringsItsModelsInTheStockSearch)
{
    TKFZParallelSearch window({Home.Context(), 0, 0});
    ASSERT_TRUE(OpenAndFill(window));
    ExpectModelsFollowClicks(window);
}

// Opening the make list and clicking the make already chosen, or hiding the
// window, keeps the checked models; the stored ones hold too.
TEST_F(MakeChoice, TheSameMakeAgainKeepsTheCheckedModels)
{
    TKFZEditMask window(Home.Context());
    OpenStored(window, QStringLiteral("VW"), QStringLiteral("Golf"));
    const auto models = [&window] {
        return window.ControlAs<TMaskPicker>(QStringLiteral("pcboModel"))->text().toStdString();
    };
    ClickMake(window, QStringLiteral("VW"));
    EXPECT_EQ(models(), "[Golf]");
    window.hide();
    window.show();
    EXPECT_EQ(models(), "[Golf]");
    ClickMake(window, QStringLiteral("BMW"));
    EXPECT_NE(models(), "[Golf]");
}

// A make the catalogue writes two ways is one entry of the list, with the
// models of both; a mask stored under the other spelling opens on it.
TEST_F(MakeChoice, AMakeWrittenTwoWaysIsOneEntry)
{
    TKFZNewMask fresh(Home.Context());
    ASSERT_TRUE(OpenAndFill(fresh));
    EXPECT_EQ(Make(fresh)->findText(QStringLiteral("Citroën")), -1);
    ClickMake(fresh, QStringLiteral("Citroen"));
    EXPECT_TRUE(ModelRows(fresh).split(QLatin1Char('|')).contains(QStringLiteral("C5 X")));

    TKFZEditMask window(Home.Context());
    OpenStored(window, QStringLiteral("Citroën"), QStringLiteral("C5 X"));
    EXPECT_EQ(Make(window)->currentText(), QStringLiteral("Citroen"));
}

// A click on a model's name ticks it as one on its box does, and the field
// shows the choice while the list is still open.
TEST_F(MakeChoice, AClickAnywhereOnAModelTicksItAndTheFieldFollows)
{
    TKFZNewMask window(Home.Context());
    TMaskPicker* models = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenModels(window, QStringLiteral("BMW"), models));
    QListWidget* list = models->List();
    const auto shown = [&](std::initializer_list<int> ARows) {
        QStringList texts;
        for (const int row : ARows)
            texts << list->item(row)->text();
        return QLatin1Char('[') + texts.join(QLatin1String(", ")) + QLatin1Char(']');
    };
    const struct {
        const char* Where;
        int Row;
        QStyle::SubElement Part;
        QString Field;
    } clicks[] = {
        {"name of the first model", 1, QStyle::SE_ItemViewItemText, shown({1})},
        {"box of the second model", 2, QStyle::SE_ItemViewItemCheckIndicator, shown({1, 2})},
        {"name of the first model again", 1, QStyle::SE_ItemViewItemText, shown({2})},
        {"box of the second model again", 2, QStyle::SE_ItemViewItemCheckIndicator, shown({0})},
    };
    for (const auto& click : clicks) {
        const QRect part = CheckRowPart(*list, click.Row, click.Part);
        ASSERT_FALSE(part.isEmpty()) << click.Where;
        if (click.Part == QStyle::SE_ItemViewItemText) {
            ASSERT_FALSE(CheckRowPart(*list, click.Row, QStyle::SE_ItemViewItemCheckIndicator).contains(part.center()));
        }
        const bool was = models->IsChecked(click.Row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, part.center());
        EXPECT_NE(models->IsChecked(click.Row), was) << click.Where;
        EXPECT_TRUE(models->IsPopupOpen()) << click.Where;
        EXPECT_EQ(models->text().toStdString(), click.Field.toStdString()) << click.Where;
    }
    // The open list with a model ticked, light and dark.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CheckRowPart(*list, 1, QStyle::SE_ItemViewItemText).center());
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        const QImage picture = qortest::Screenshot(*models->Popup(), dark ? QStringLiteral("models_ticked_dark")
                                                                         : QStringLiteral("models_ticked_light"));
        EXPECT_EQ(qortest::BackgroundLightness(picture) < 128, dark);
    }
    qortest::SetDark(false);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CheckRowPart(*list, 1, QStyle::SE_ItemViewItemText).center());
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(models->text(), shown({0}));
}

// An unticked model's box can be seen in either look: some part of it
// stands out from its row at 3:1, as a control's outline must.
TEST_F(MakeChoice, TheModelsBoxesCanBeSeenInBothLooks)
{
    TKFZNewMask window(Home.Context());
    TMaskPicker* models = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenModels(window, QStringLiteral("BMW"), models));
    QListWidget* list = models->List();
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        const QImage picture = qortest::Screenshot(*list->viewport(), dark ? QStringLiteral("models_boxes_dark")
                                                                          : QStringLiteral("models_boxes_light"));
        for (const int row : {1, 2}) {
            ASSERT_FALSE(models->IsChecked(row));
            const QRect box = CheckRowPart(*list, row, QStyle::SE_ItemViewItemCheckIndicator);
            const QRect line = list->visualItemRect(list->item(row));
            const QColor ground = picture.pixelColor(line.right() - 2, line.center().y());
            double best = 1;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    best = std::max(best, qortest::ContrastRatio(picture.pixelColor(x, y), ground));
            EXPECT_GE(best, 3.0) << (dark ? "dark" : "light") << " row " << row << " on " << ground.name().toStdString();
        }
    }
    qortest::SetDark(false);
}

TEST_F(MakeChoice, KeysAndTypingOnTheClosedListBringTheModels)
{
    TKFZNewMask window(Home.Context());
    ASSERT_TRUE(OpenAndFill(window));
    QComboBox* combo = Make(window);
    combo->setFocus();
    QTest::keyClicks(combo, QStringLiteral("BMW"));
    ASSERT_EQ(combo->currentText(), QStringLiteral("BMW"));
    EXPECT_EQ(ModelRows(window), CatalogueModels(QStringLiteral("BMW")).join(QLatin1Char('|')));
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_NE(combo->currentText(), QStringLiteral("BMW"));
    EXPECT_EQ(ModelRows(window), CatalogueModels(combo->currentText()).join(QLatin1Char('|')));
}

}  // namespace
