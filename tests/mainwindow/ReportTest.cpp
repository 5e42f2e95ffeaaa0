// The purchase confirmation: its record for every offer class, the page as
// a PDF read back by poppler, and the window's edit and preview round trip.

#include "Accessibility.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.GUI.Forms.Report.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.Platform.Clock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// The umlauts matter. This text goes into the record directly in some tests and through simulated
// key presses in others, and it must come back unchanged both ways.
const QString Agreements = QStringLiteral("Übergabe mit zwei Schlüsseln und neuem TÜV.");

// One template serves every offer class. The caller gets a TDataEntry pointer, so all
// instantiations share one signature and fit the function pointer in TClassCase.
template <class T>
std::unique_ptr<TDataEntry> SampleOffer()
{
    auto offer = std::make_unique<T>();
    // Tags and an ampersand stand in the label so that the tests notice if it is ever taken as
    // markup. The record and the printed page must both show the characters as they are.
    offer->CarLabel = QStringLiteral("<b>Golf</b> & Co");
    offer->Costs = 12500;
    offer->Address = QStringLiteral("Autohaus Nord\nHafenstraße 3");
    offer->Postalcode = QStringLiteral("20457");
    offer->City = QStringLiteral("Hamburg");
    // The report shows the first number only. The second stays in the entry and in the edit field,
    // and the page test checks that it is not printed.
    offer->Telephone = {QStringLiteral("040123456"), QStringLiteral("0171999")};
    offer->Fax = QStringLiteral("49301234");
    offer->Description = QStringLiteral("Scheckheftgepflegt, Nichtraucher.");
    offer->IsMwSt = true;
    offer->ConstructionYear = QStringLiteral("03/2019");
    offer->IsCrashCar = true;
    // Inside a template a false requires drops the assignment at compile time, so classes without
    // the member still compile. The same holds for Kilometer and Fuel below.
    if constexpr (requires { offer->Build; })
        offer->Build = QStringLiteral("Kombi");
    if constexpr (requires { offer->Kilometer; })
        offer->Kilometer = QStringLiteral("85.000");
    if constexpr (requires { offer->Fuel; })
        offer->Fuel = QStringLiteral("Diesel");
    return offer;
}

TProperties Buyer()
{
    TProperties p;
    p.Company = QStringLiteral("Autohandel Süd GmbH");
    // Surname holds the given name here and Name the family name. The report joins them in that
    // order to "Erika Musterfrau".
    p.Surname = QStringLiteral("Erika");
    p.Name = QStringLiteral("Musterfrau");
    p.Street = QStringLiteral("Lindenweg 7");
    p.Postalcode = QStringLiteral("80331");
    p.City = QStringLiteral("München");
    p.Telephone = QStringLiteral("089 555");
    p.Telefax = QStringLiteral("089 556");
    p.Mobile = QStringLiteral("0160 777");
    p.EMail = QStringLiteral("kauf@example.org");
    p.TaxNumber = QStringLiteral("143/555/12345");
    p.UStID = QStringLiteral("DE123456789");
    return p;
}

// The clock stands on 5 March 2026, the report's default date.
class Report : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must run before a TReport is built, since the window takes its default report date from
        // this clock. The tests expect 05.03.2026.
        qor::SetClock(std::make_shared<qor::TFixedClock>(QDateTime(QDate(2026, 3, 5), QTime(10, 0))));
    }
    // The clock lives outside the fixture, so the fixed one is taken out again before another test
    // runs.
    void TearDown() override { qor::SetClock(nullptr); }
};

// Searches all descendants by object name and type, actions included. A miss is recorded as a
// failure but does not stop the test, so callers that dereference the result depend on the name
// existing.
template <class W>
W* Find(QWidget& AWindow, const char* AName)
{
    W* widget = AWindow.findChild<W*>(QLatin1String(AName));
    EXPECT_NE(widget, nullptr) << AName;
    return widget;
}

// The action belongs to the window, while its button is created by the tool bar, hence the two
// lookups. The cast gives null if the action has no tool button there.
QToolButton* Button(QWidget& AWindow, const char* AAction)
{
    auto* bar = Find<QToolBar>(AWindow, "tbMain");
    return qobject_cast<QToolButton*>(bar->widgetForAction(Find<QAction>(AWindow, AAction)));
}

// Goes through the visible button rather than triggering the action, so a button hidden in the
// current mode fails the test. The assertions leave only this function, and the calling test
// continues.
void Click(QWidget& AWindow, const char* AAction)
{
    QToolButton* button = Button(AWindow, AAction);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << AAction;
    QTest::mouseClick(button, Qt::LeftButton);
    // The tool bar shows and hides its buttons when it lays itself out.
    QApplication::processEvents();
}

// Empties the field directly, then types the text as key events, so the widget's own input
// handling sees each character. Only line edits and plain text edits are emptied; in another kind
// of widget the old content would stay.
void Retype(QWidget* AField, const QString& AText)
{
    if (auto* edit = qobject_cast<QLineEdit*>(AField))
        edit->clear();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(AField))
        memo->clear();
    for (const QChar c : AText) {
        // The character travels in the event's text with an unknown key code, so umlauts need no
        // keyboard layout. One QChar is one UTF-16 unit, which is enough for the German texts used
        // here.
        QTest::sendKeyEvent(QTest::Press, AField, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, AField, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Runs a command line tool to its end and returns what it wrote to standard output. Tools that
// write files instead, as pdftoppm does here, are called for that effect and their result is
// ignored.
QString RunPoppler(const QString& AProgram, const QStringList& AArguments)
{
    QProcess process;
    process.start(AProgram, AArguments);
    // Also false if the program could not be started, so a missing poppler installation shows up
    // here under the program's name.
    EXPECT_TRUE(process.waitForFinished(30000)) << AProgram.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Resolved from the directory of the test program, not the working directory, so the pictures land
// in the same place wherever the tests are started from. An existing folder is no error for
// mkpath.
QString ScreenshotDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

// --- the record ------------------------------------------------------------

struct TClassCase {
    const char* Name;
    std::unique_ptr<TDataEntry> (*Make)();
    // Whether the class has each optional member. SampleOffer skips a missing member without a
    // word, so these hand-written flags are what reveals a class that gains or loses one.
    bool Build, Kilometer, Fuel;
};

const TClassCase ClassCases[] = {
    {"car", SampleOffer<TKFZDataEntry>, true, true, true},
    {"towed trailer", SampleOffer<TTumbrilDataEntry>, false, false, false},
    {"van", SampleOffer<TTruckSmallDataEntry>, true, true, true},
    {"truck", SampleOffer<TTruckBigDataEntry>, true, true, true},
    {"semi-trailer", SampleOffer<TTrailerDataEntry>, false, false, false},
    {"tractor unit", SampleOffer<TTractorDataEntry>, true, true, true},
    {"caravan", SampleOffer<TCamperDataEntry>, false, true, true},
    {"motorcycle", SampleOffer<TBikeDataEntry>, false, true, true},
};

TEST_F(Report, ValueTableOfEveryClass)
{
    for (const TClassCase& c : ClassCases) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<TDataEntry> offer = c.Make();
        TReport window(*offer, Buyer(), nullptr);
        // Asks the window anew on each call, so the same lambda reads the original values first
        // and the edited ones after the preview.
        const auto value = [&](const char* AName) { return window.GetValue(QLatin1String(AName)); };
        EXPECT_EQ(value("SellerBuild"), c.Build ? QStringLiteral("Kombi") : QString());
        EXPECT_EQ(value("SellerKM"), c.Kilometer ? QStringLiteral("85.000") : QString());
        EXPECT_EQ(value("SellerFuel"), c.Fuel ? QStringLiteral("Diesel") : QString());
        EXPECT_EQ(value("SellerConstructionYear"), QStringLiteral("03/2019"));
        EXPECT_EQ(value("SellerCarType"), QStringLiteral("Dieses Fahrzeug ist ein Unfallfahrzeug."));
        EXPECT_EQ(value("SellerIsMwSt"), QStringLiteral("MwSt. aus."));
        EXPECT_EQ(value("SellerTelephone"), QStringLiteral("040123456"));
        EXPECT_EQ(value("SellerFax"), QStringLiteral("+49 (0)301234"));
        EXPECT_EQ(value("SellerCosts"), QStringLiteral("12.500"));
        EXPECT_EQ(value("SellerCarLabel"), QStringLiteral("<b>Golf</b> & Co"));
        EXPECT_EQ(value("SellerAddress"), QStringLiteral("Autohaus Nord\nHafenstraße 3"));
        EXPECT_EQ(value("SellerPostalCodeCity"), QStringLiteral("20457 Hamburg"));
        EXPECT_EQ(value("SellerDescription"), QStringLiteral("Scheckheftgepflegt, Nichtraucher."));
        EXPECT_EQ(value("SellerElse"), QString());
        EXPECT_EQ(value("ReportDate"), QStringLiteral("05.03.2026"));

        Find<QAction>(window, "acMainEdit")->trigger();
        // The window is never shown in this test, so isVisible would be false for every field.
        // isHidden tells whether the field itself was hidden explicitly.
        EXPECT_EQ(Find<QLineEdit>(window, "pmBuild")->isHidden(), !c.Build);
        EXPECT_EQ(Find<QLineEdit>(window, "pmKM")->isHidden(), !c.Kilometer);
        EXPECT_EQ(Find<QLineEdit>(window, "pmFuel")->isHidden(), !c.Fuel);
        EXPECT_FALSE(Find<QLineEdit>(window, "pmEZ")->isHidden());
        // The window edits its own copy.
        Find<QLineEdit>(window, "pmCarlabel")->setText(QStringLiteral("Passat"));
        // Going back to the preview is what carries the field's text into the window's entry.
        // Until then the new label exists only in the edit field.
        Find<QAction>(window, "acMainPreview")->trigger();
        EXPECT_EQ(value("SellerCarLabel"), QStringLiteral("Passat"));
        EXPECT_EQ(offer->CarLabel, QStringLiteral("<b>Golf</b> & Co"));
        EXPECT_EQ(value("SellerBuild"), c.Build ? QStringLiteral("Kombi") : QString());
    }
}

// Read by a screen reader and walked with Tab as every dialog.
TEST_F(Report, EveryInputHasANameAndTabFollowsTheReadingOrder)
{
    const std::unique_ptr<TDataEntry> offer = SampleOffer<TKFZDataEntry>();
    TReport window(*offer, Buyer(), nullptr);
    window.resize(1000, 700);
    window.show();
    // Only an exposed window has its final layout and can take the focus, which the walk with Tab
    // depends on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    qortest::ExpectAccessibleOnEveryPage(&window);
}

TEST_F(Report, BuyerFromTheSettings)
{
    const std::unique_ptr<TDataEntry> offer = SampleOffer<TKFZDataEntry>();
    TProperties buyer = Buyer();
    // The date is given explicitly, so the record must show 24.12.2026 and not the date of the
    // fixed clock.
    const TReportRecord record = MakeReportRecord({buyer, *offer, qor::EncodeDateTime(2026, 12, 24), Agreements});
    const std::pair<const char*, const char*> expected[] = {
        {"BuyerCompany", "Autohandel Süd GmbH"},
        {"BuyerName", "Erika Musterfrau"},
        {"BuyerAddress", "Lindenweg 7"},
        {"BuyerPostalCodeCity", "80331 München"},
        {"BuyerTelephone", "Tel.: 089 555"},
        {"BuyerFax", "Fax: 089 556"},
        {"BuyerMobile", "Mobil: 0160 777"},
        {"BuyerEMail", "kauf@example.org"},
        {"BuyerTaxNumber", "Steuernummer: 143/555/12345"},
        {"BuyerUStID", "UStID: DE123456789"},
        {"BuyerSign", ""},
        {"BuyerLogo", ""},
        {"ReportDate", "24.12.2026"},
    };
    // Field names are plain ASCII and can be read as Latin-1, but the values contain umlauts and
    // need decoding as UTF-8.
    for (const auto& [name, value] : expected)
        EXPECT_EQ(record.value(QLatin1String(name)), QString::fromUtf8(value)) << name;
    EXPECT_EQ(record.value(QStringLiteral("SellerElse")), Agreements);
    // A lookup of an absent field also yields an empty text, so the empty BuyerSign and BuyerLogo
    // above prove nothing about presence. Comparing the sizes does.
    EXPECT_EQ(record.size(), ReportFieldNames().size());

    // A setting left empty prints no bare label.
    buyer.TaxNumber.clear();
    buyer.Telefax.clear();
    const TReportRecord bare = MakeReportRecord({buyer, *offer, 0, QString()});
    EXPECT_EQ(bare.value(QStringLiteral("BuyerTaxNumber")), QString());
    EXPECT_EQ(bare.value(QStringLiteral("BuyerFax")), QString());
}

TEST_F(Report, FieldNamesOfTheRecord)
{
    // Joining the names checks their spelling, number and order in one comparison. A field that is
    // added, renamed or moved has to be changed here too.
    EXPECT_EQ(ReportFieldNames().join(QLatin1Char(',')),
              QStringLiteral("ReportDate,BuyerSign,BuyerLogo,BuyerCompany,BuyerName,BuyerAddress,"
                             "BuyerPostalCodeCity,BuyerTelephone,BuyerFax,BuyerMobile,BuyerEMail,"
                             "BuyerTaxNumber,BuyerUStID,SellerTelephone,SellerFax,SellerAddress,"
                             "SellerPostalCodeCity,SellerCarLabel,SellerBuild,SellerConstructionYear,"
                             "SellerKM,SellerFuel,SellerCarType,SellerCosts,SellerIsMwSt,"
                             "SellerDescription,SellerElse"));
    const std::unique_ptr<TDataEntry> offer = SampleOffer<TKFZDataEntry>();
    const TProperties buyer = Buyer();
    // Field names are case-sensitive: "sellercosts" is not "SellerCosts" and gives an empty text,
    // although the offer has a price.
    EXPECT_EQ(ReportValue({buyer, *offer, 0, QString()}, QStringLiteral("sellercosts")), QString());
}

TEST_F(Report, GermanNumbersOfTheSeller)
{
    // Only a leading 49 with digits after it is rewritten: 49301234 loses its first two digits and
    // gets "+49 (0)" in front. A second line, a number starting with 0 or +, and a lone "4" stay
    // as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"49301234", "+49 (0)301234"}, {"4930111\n0171222\n", "+49 (0)30111\n0171222\n"},
        {"030111", "030111"},          {"+4930111", "+4930111"},
        {"4", "4"},                    {"", ""},
    };
    for (const auto& [number, expected] : cases)
        EXPECT_EQ(FormatGermanNumber(QString::fromUtf8(number)), QString::fromUtf8(expected)) << number;

    auto offer = SampleOffer<TTrailerDataEntry>();
    offer->Telephone = {QStringLiteral("4940111"), QStringLiteral("4917199")};
    TReport window(*offer, Buyer(), nullptr);
    EXPECT_EQ(window.GetValue(QStringLiteral("SellerTelephone")), QStringLiteral("+49 (0)40111"));
    // The rewriting does not reach the second number, which is still stored as it was entered.
    EXPECT_EQ(window.Entry().Telephone.value(1), QStringLiteral("4917199"));
}

TEST_F(Report, PriceTexts)
{
    // Dots group the digits in threes and a comma starts the decimals, so "12.500" is twelve
    // thousand five hundred. Spaces around the number are accepted.
    const std::pair<const char*, double> readable[] = {
        {"12500", 12500}, {"12.500", 12500}, {"12500,50", 12500.5}, {"1.234.567,89", 1234567.89},
        {" 9990 ", 9990}, {"0", 0},
    };
    for (const auto& [text, value] : readable) {
        // Starts at a value no case expects, so that even the "0" case proves the result was
        // written.
        double read = -1;
        EXPECT_TRUE(ReadReportPrice(QString::fromUtf8(text), read)) << text;
        EXPECT_DOUBLE_EQ(read, value) << text;
    }
    // A dot must be followed by a full group of three digits, which rules out "12.50" and
    // "1.2345". Spaces inside the number, currency names, words and infinity are refused as well.
    for (const char* text : {"", "zwölf", "12.50", "12,500.00", "12 500", "1.2345", "12500 EUR", "inf"}) {
        // A refused text must leave the caller's variable untouched, which the 7 makes visible.
        double read = 7;
        EXPECT_FALSE(ReadReportPrice(QString::fromUtf8(text), read)) << text;
        EXPECT_EQ(read, 7) << text;
    }
    // The form used in the edit field: a decimal comma, no grouping dots and no padding zero. The
    // record groups the thousands instead, as in "12.500".
    EXPECT_EQ(ReportPriceText(12500.5), QStringLiteral("12500,5"));
}

// --- the page ----------------------------------------------------------------

QImage SampleLogo()
{
    QImage image(480, 160, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be filled before painting. Transparency lets
    // the page show through around the drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 150, 152), 24, 24);
    p.setPen(QColor(0x1f, 0x5f, 0xa8));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 48, QFont::Bold));
    p.drawText(QRectF(170, 0, 310, 160), Qt::AlignVCenter, QStringLiteral("ASH"));
    return image;
}

QImage SampleSignature()
{
    QImage image(400, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x10, 0x20, 0x60), 5, Qt::SolidLine, Qt::RoundCap));
    QPainterPath path(QPointF(10, 90));
    path.cubicTo(60, 0, 90, 130, 150, 50);
    path.cubicTo(190, 0, 220, 110, 280, 60);
    path.cubicTo(320, 30, 360, 80, 390, 70);
    p.drawPath(path);
    return image;
}

class ReportPage : public Report {
protected:
    // Prints the sample car offer to a file in the test's own directory and returns its path. The
    // writer is destroyed on return, so the file is complete before poppler opens it.
    QString WritePdf(const QString& AName, const TReportPictures& APictures)
    {
        const QString file = Dir.filePath(AName);
        QPdfWriter writer(file);
        writer.setResolution(300);
        const std::unique_ptr<TDataEntry> offer = SampleOffer<TKFZDataEntry>();
        const TReport window(*offer, Buyer(), nullptr);
        TReportRecord record = window.Record();
        // The window's record has no agreements until someone types them, so the text is put in
        // here for the page to print.
        record.insert(QStringLiteral("SellerElse"), Agreements);
        EXPECT_TRUE(PrintReport(writer, record, APictures));
        return file;
    }

    // The pages poppler renders at ADpi.
    QList<QImage> Render(const QString& APdf, int ADpi)
    {
        // pdftoppm appends a hyphen and the page number to this prefix, so bare.pdf becomes
        // bare-1.png. The base name keeps the pages of several PDFs in one directory apart.
        const QString prefix = Dir.filePath(QFileInfo(APdf).baseName());
        RunPoppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(ADpi), QStringLiteral("-png"), APdf, prefix});
        QList<QImage> pages;
        // The pages are brought to one pixel format, so that their pixels can be compared
        // directly.
        for (const QFileInfo& f : QDir(Dir.path()).entryInfoList({QFileInfo(APdf).baseName() + QStringLiteral("-*.png")}))
            pages << QImage(f.filePath()).convertToFormat(QImage::Format_RGB32);
        return pages;
    }

    // Converts millimetres on the page to pixels, with 25.4 mm to the inch: at 60 dpi one
    // millimetre is about 2.36 pixels. The result is rounded outwards, so a pixel only partly
    // covered by the area counts as inside.
    static QRect PixelsOf(const QRectF& AMM, int ADpi)
    {
        const double f = ADpi / 25.4;
        return QRectF(AMM.x() * f, AMM.y() * f, AMM.width() * f, AMM.height() * f).toAlignedRect();
    }

    // Counts the pixels darker than near-white, so faint smoothing at edges is not taken for ink.
    // The bounds are inclusive because QRect's right and bottom are the last pixels inside, and
    // the rectangle must lie within the page.
    static int InkIn(const QImage& APage, const QRect& ARect)
    {
        int ink = 0;
        for (int y = ARect.top(); y <= ARect.bottom(); ++y)
            for (int x = ARect.left(); x <= ARect.right(); ++x)
                ink += qGray(APage.pixel(x, y)) < 235;
        return ink;
    }

    // Created anew for each test and removed with its files when the fixture is destroyed.
    QTemporaryDir Dir;
};

TEST_F(ReportPage, TextOfThePageInPageOrder)
{
    const QString text = RunPoppler(QStringLiteral("pdftotext"),
                             {QStringLiteral("-enc"), QStringLiteral("UTF-8"), WritePdf(QStringLiteral("car.pdf"), {}),
                              QStringLiteral("-")});
    const char* const inOrder[] = {
        "Autohandel Süd GmbH", "Steuernummer: 143/555/12345", "Verkäufer", "Autohaus Nord", "Hafenstraße 3",
        "20457 Hamburg", "040123456", "+49 (0)301234", "Kaufbestätigung", "05.03.2026", "Fahrzeug:",
        "<b>Golf</b> & Co", "Kombi", "12.500 EURO", "03/2019", "85.000", "Diesel",
        "Dieses Fahrzeug ist ein Unfallfahrzeug.", "Scheckheftgepflegt", "Zusatzvereinbarungen",
        "Übergabe mit zwei Schlüsseln", "433", "BGB", "05.03.2026", "Unterschrift Verkäufer",
        "Unterschrift Käufer",
    };
    // Each search starts just behind the start of the previous hit, so the pieces must appear in
    // the listed order. The date is listed twice and therefore needs a second occurrence further
    // down.
    qsizetype from = 0;
    for (const char* piece : inOrder) {
        const qsizetype at = text.indexOf(QString::fromUtf8(piece), from);
        // Has to stop the test: a miss returns -1, and the next search would start again at the
        // top of the page.
        ASSERT_GE(at, 0) << "not found after the previous piece: " << piece << "\n" << text.toStdString();
        from = at + 1;
    }
    EXPECT_EQ(text.count(QStringLiteral("05.03.2026")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("MwSt. aus.")));
    EXPECT_FALSE(text.contains(QStringLiteral("0171999")));
}

TEST_F(ReportPage, PicturesOnlyWhereTheirFilesAre)
{
    constexpr int dpi = 60;
    const QList<QImage> bare = Render(WritePdf(QStringLiteral("bare.pdf"), {}), dpi);
    ASSERT_EQ(bare.size(), 1);
    // A4 is 210 by 297 mm, which at 60 dpi gives about 496.1 by 701.6 pixels. The tolerance covers
    // the renderer's rounding to whole pixels.
    EXPECT_NEAR(bare[0].width(), 210 * dpi / 25.4, 1.5);
    EXPECT_NEAR(bare[0].height(), 297 * dpi / 25.4, 1.5);

    const QString logoFile = Dir.filePath(QStringLiteral("logo.png"));
    const QString signFile = Dir.filePath(QStringLiteral("sign.png"));
    ASSERT_TRUE(SampleLogo().save(logoFile));
    ASSERT_TRUE(SampleSignature().save(signFile));
    const QList<QImage> drawn = Render(WritePdf(QStringLiteral("drawn.pdf"), LoadReportPictures(logoFile, signFile)), dpi);
    ASSERT_EQ(drawn.size(), 1);
    drawn[0].save(ScreenshotDir() + QStringLiteral("/report_page.png"));

    const QRect logo = PixelsOf(ReportLogoArea(), dpi);
    const QRect sign = PixelsOf(ReportSignArea(), dpi);
    EXPECT_EQ(InkIn(bare[0], logo), 0);
    EXPECT_EQ(InkIn(bare[0], sign), 0);
    // The logo must cover more than a twentieth of its area. The signature is a thin stroke, so a
    // fiftieth is enough for it.
    EXPECT_GT(InkIn(drawn[0], logo), logo.width() * logo.height() / 20);
    EXPECT_GT(InkIn(drawn[0], sign), sign.width() * sign.height() / 50);
    // The pictures change nothing outside their areas.
    int changed = 0;
    for (int y = 0; y < bare[0].height(); ++y)
        for (int x = 0; x < bare[0].width(); ++x)
            if (!logo.contains(x, y) && !sign.contains(x, y))
                changed += bare[0].pixel(x, y) != drawn[0].pixel(x, y);
    EXPECT_EQ(changed, 0);

    // Files that are not there leave the page as it is without them.
    const TReportPictures missing = LoadReportPictures(Dir.filePath(QStringLiteral("none.png")), logoFile + QStringLiteral(".x"));
    EXPECT_TRUE(missing.Logo.isNull());
    EXPECT_TRUE(missing.Sign.isNull());
}

TEST_F(ReportPage, UnwritableFileIsAFailure)
{
    // The folder does not exist, and the constructor has no way to report that. The failure has to
    // come back as the result of PrintReport.
    QPdfWriter writer(Dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    EXPECT_FALSE(PrintReport(writer, {}, {}));
}

// --- the window -------------------------------------------------------------

QPalette DarkPalette()
{
    // Roles not set below keep the colours of the default palette.
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    p.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x89, 0xcd));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Mid, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    return p;
}

class ReportWindow : public Report {
protected:
    void SetUp() override
    {
        // The base class sets the clock, which must happen before the window is built.
        Report::SetUp();
        Offer = SampleOffer<TKFZDataEntry>();
        // Held by a QPointer rather than an owning pointer because the close action frees the
        // window itself. The pointer then turns null.
        Window = new TReport(*Offer, Buyer(), nullptr);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
        // The preview emits paintRequested when it needs its pages drawn. Tests compare the count
        // before and after a step to see whether the report was rendered again.
        Spy = std::make_unique<QSignalSpy>(Find<QPrintPreviewWidget>(*Window, "frxPreview1"),
                                           &QPrintPreviewWidget::paintRequested);
    }
    void TearDown() override
    {
        Spy.reset();
        // Does nothing if the test has already closed the window, since the QPointer is null by
        // then.
        delete Window.data();
        Report::TearDown();
    }

    QWidget* Field(const char* AName) { return Find<QWidget>(*Window, AName); }

    // Saves a picture of the window and keeps it in Shot. ToolBarColour reads from there, so it
    // must be called after this and reports the state of the latest picture.
    void Shoot(const QString& AName)
    {
        QApplication::processEvents();
        const QImage shot = Window->grab().toImage();
        EXPECT_EQ(shot.size(), QSize(750, 650));
        EXPECT_TRUE(shot.save(ScreenshotDir() + QStringLiteral("/report_") + AName + QStringLiteral(".png")));
        Shot = shot;
    }

    QColor ToolBarColour()
    {
        auto* bar = Find<QToolBar>(*Window, "tbMain");
        // Samples two pixels inside the right end at mid-height, clear of the buttons on the left.
        // The bar's geometry is relative to its parent, so this fits the picture only while that
        // parent starts at the window's corner.
        return Shot.pixelColor(bar->geometry().right() - 2, bar->geometry().center().y());
    }

    std::unique_ptr<TDataEntry> Offer;
    QPointer<TReport> Window;
    std::unique_ptr<QSignalSpy> Spy;
    QImage Shot;
};

TEST_F(ReportWindow, EditThenPreviewShowsTheNewValues)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("QOR Plus - Kaufbestätigung"));
    EXPECT_TRUE(Field("frxPreview1")->isVisible());
    EXPECT_FALSE(Button(*Window, "acMainPreview")->isVisible());
    EXPECT_FALSE(Button(*Window, "acMainCreatePDF")->isVisible());
    EXPECT_DOUBLE_EQ(Find<QPrintPreviewWidget>(*Window, "frxPreview1")->zoomFactor(), 0.73);

    Click(*Window, "acMainEdit");
    EXPECT_TRUE(Window->IsEditing());
    EXPECT_FALSE(Field("frxPreview1")->isVisible());
    EXPECT_FALSE(Button(*Window, "acMainEdit")->isVisible());
    EXPECT_FALSE(Find<QAction>(*Window, "acMainPrint")->isEnabled());
    // The edit field shows the price without grouping, while the preview's record has "12.500".
    EXPECT_EQ(Find<QLineEdit>(*Window, "pmCosts")->text(), QStringLiteral("12500"));
    EXPECT_EQ(Find<QPlainTextEdit>(*Window, "pmSellerAddress")->toPlainText(), Offer->Address);
    // The field holds all numbers, one to a line, though the report prints only the first.
    EXPECT_EQ(Find<QPlainTextEdit>(*Window, "pmSellerTelephone")->toPlainText(),
              QStringLiteral("040123456\n0171999"));
    EXPECT_EQ(Find<QLineEdit>(*Window, "pmSellerFax")->text(), QStringLiteral("+49 (0)301234"));

    Retype(Field("pmCosts"), QStringLiteral("9.990,50"));
    Retype(Field("pmMisc"), Agreements);
    Retype(Field("pmKM"), QStringLiteral("91.000"));
    Find<QDateEdit>(*Window, "deReportDate")->setDate(QDate(2026, 3, 9));
    // Taken just before the switch, so only renderings caused by the return to the preview count.
    const qsizetype renders = Spy->count();
    Click(*Window, "acMainPreview");

    EXPECT_FALSE(Window->IsEditing());
    EXPECT_TRUE(Field("frxPreview1")->isVisible());
    EXPECT_TRUE(Find<QAction>(*Window, "acMainPrint")->isEnabled());
    EXPECT_GT(Spy->count(), renders);
    // "9.990,50" is read as 9990.5 and written back with grouping but without the trailing zero.
    EXPECT_EQ(Window->GetValue(QStringLiteral("SellerCosts")), QStringLiteral("9.990,5"));
    EXPECT_EQ(Window->GetValue(QStringLiteral("SellerElse")), Agreements);
    EXPECT_EQ(Window->GetValue(QStringLiteral("SellerKM")), QStringLiteral("91.000"));
    EXPECT_EQ(Window->GetValue(QStringLiteral("ReportDate")), QStringLiteral("09.03.2026"));
    EXPECT_EQ(Window->GetValue(QStringLiteral("SellerAddress")), Offer->Address);
    EXPECT_EQ(Window->GetValue(QStringLiteral("SellerTelephone")), QStringLiteral("040123456"));
    EXPECT_DOUBLE_EQ(Window->Entry().Costs, 9990.5);

    // Editing again starts from what the preview shows.
    Click(*Window, "acMainEdit");
    EXPECT_EQ(Find<QLineEdit>(*Window, "pmCosts")->text(), QStringLiteral("9990,5"));
    EXPECT_EQ(Find<QPlainTextEdit>(*Window, "pmMisc")->toPlainText(), Agreements);
}

TEST_F(ReportWindow, UnreadablePriceIsRefused)
{
    QStringList messages;
    // Answers the window's message boxes while this object lives, so no modal dialog waits for a
    // user. The texts are collected to check what was said and how often.
    TDialogService::TScopedAnswers answer([&](TMsgDlgType, const QString& AText, QMessageBox::StandardButtons) {
        messages << AText;
        return QMessageBox::Ok;
    });
    Click(*Window, "acMainEdit");
    Retype(Field("pmCosts"), QStringLiteral("zwölftausend"));
    // A second, valid change shows that a refusal takes over nothing at all: the entry's label
    // must stay the old one too.
    Retype(Field("pmCarlabel"), QStringLiteral("Passat"));
    const qsizetype renders = Spy->count();
    Click(*Window, "acMainPreview");

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\"Preis:\""))) << messages[0].toStdString();
    EXPECT_TRUE(Window->IsEditing());
    EXPECT_EQ(Spy->count(), renders);
    EXPECT_DOUBLE_EQ(Window->Entry().Costs, 12500);
    EXPECT_EQ(Window->Entry().CarLabel, Offer->CarLabel);

    // Only the price is retyped. The label typed earlier is still in its field, so this preview
    // takes over both.
    Retype(Field("pmCosts"), QStringLiteral("11.000"));
    Click(*Window, "acMainPreview");
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(Window->IsEditing());
    EXPECT_EQ(Window->GetValue(QStringLiteral("SellerCosts")), QStringLiteral("11.000"));
    EXPECT_EQ(Window->Entry().CarLabel, QStringLiteral("Passat"));
}

TEST_F(ReportWindow, CloseFreesTheWindow)
{
    Click(*Window, "acMainClose");
    // The window may be freed only after the click has been handled, so the test waits for the
    // pointer to turn null instead of checking at once.
    EXPECT_TRUE(qortest::WaitFor([this] { return Window.isNull(); }));
}

TEST_F(ReportWindow, Screenshots)
{
    Shoot(QStringLiteral("preview_light"));
    EXPECT_EQ(ToolBarColour(), QColor(0xc4, 0xc2, 0xc2));
    Click(*Window, "acMainEdit");
    Retype(Field("pmMisc"), Agreements);
    Shoot(QStringLiteral("edit_light"));

    // The palette and the dark mode flag are set separately, and both are in place before the next
    // picture is taken.
    Window->setPalette(DarkPalette());
    Window->SetDarkMode(true);
    Shoot(QStringLiteral("edit_dark"));
    // Reads the picture just taken in edit mode. The dark preview that follows is only saved and
    // checked for its size.
    EXPECT_EQ(ToolBarColour(), QColor(0x49, 0x47, 0x47));
    Click(*Window, "acMainPreview");
    Shoot(QStringLiteral("preview_dark"));
}

}  // namespace
