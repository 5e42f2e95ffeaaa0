/*
 * Checks how language files become texts for messages, hints and data list labels. Lang() writes a
 * .lng file into the fixture's folder, and TTranslationHandling reads it and takes the language
 * name from the file name. FakeList and FakeForm take the place of the windows and record what the
 * translation does to them. The last test reads the German file that LanguageFile() finds instead
 * of a written one.
 */
#include "QOR.GUI.Translation.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qortest::WriteFile;

class Translation : public ::testing::Test {
protected:
    QString Lang(const char* AName, const QByteArray& AText)
    {
        const QString path = FDir.path() + QLatin1Char('/') + QString::fromLatin1(AName);
        WriteFile(path, AText);
        return path;
    }
    QTemporaryDir FDir;
};

TEST_F(Translation, NumberedTextsAndHints)
{
    // The doubled backslash puts a backslash and an n into the file. Messages and hints turn that
    // pair into CR LF, data list labels keep it as it is.
    TTranslationHandling t(Lang("Deutsch.lng", "[MSG]\n1=Zeile1\\nZeile2\n2=QOR Plus\n190=Eigener Text\n"
                                               "[hints]\nhLogin=Bitte\\nanmelden\n[datalist]\n1=EZ\\nx\n"));
    EXPECT_EQ(t.CurrentLang(), QStringLiteral("Deutsch"));
    EXPECT_EQ(t.GetMSG(1), QStringLiteral("Zeile1\r\nZeile2"));
    EXPECT_EQ(t.GetMSG(2), QStringLiteral("QOR Plus"));
    EXPECT_EQ(t.GetMSG(3), QString());
    EXPECT_EQ(t.GetMSG(190), QStringLiteral("Eigener Text"));
    // Message 190 takes its text from the file, 191 is absent there and falls back to the built-in
    // one. Message 3 has neither and stays empty.
    EXPECT_EQ(t.GetMSG(191), TTranslationHandling::BuiltInMSG(191));
    EXPECT_EQ(t.GetHint(QStringLiteral("HLOGIN")), QStringLiteral("Bitte\r\nanmelden"));
    EXPECT_EQ(t.GetHint(QString()), QString());
    TQORDataListLanguage labels;
    t.TranslateDataList(labels);
    EXPECT_EQ(labels.EZ, QStringLiteral("EZ\\nx"));
    EXPECT_EQ(labels.KM, QString());
    EXPECT_EQ(labels.Lang, QStringLiteral("Deutsch"));
}

TEST_F(Translation, MissingAndUnreadableFiles)
{
    // A file that does not exist is no error: the built-in messages remain. A folder under that
    // name exists but cannot be read, and that throws.
    TTranslationHandling t(FDir.path() + QStringLiteral("/Fehlt.lng"));
    EXPECT_EQ(t.GetMSG(1), QString());
    EXPECT_FALSE(TTranslationHandling::BuiltInMSG(190).isEmpty());
    EXPECT_EQ(t.GetMSG(190), TTranslationHandling::BuiltInMSG(190));

    const QString folder = FDir.path() + QStringLiteral("/Kaputt.lng");
    QDir().mkpath(folder);
    // The braces are needed: with round brackets this statement would declare a variable named
    // folder.
    EXPECT_THROW(TTranslationHandling{folder}, std::runtime_error);

    t.ReloadTranslation(Lang("English.lng", "[msg]\n1=One\n"));
    EXPECT_EQ(t.GetMSG(1), QStringLiteral("One"));
    EXPECT_EQ(t.CurrentLang(), QStringLiteral("English"));
    TQORDataListLanguage labels;
    t.TranslateDataList(labels);
    EXPECT_EQ(labels.Lang, QStringLiteral("English"));
    EXPECT_THROW(t.ReloadTranslation(folder), std::runtime_error);
    // A failed reload has already dropped the old texts, so "One" is gone.
    EXPECT_EQ(t.GetMSG(1), QString());
}

TEST_F(Translation, BrandingLibraryRemovesTheProductName)
{
    TTranslationHandling t(Lang("Deutsch.lng", "[msg]\n1=Willkommen bei QOR Plus - Kelvora\n"));
    TBrandingUtils::SetLibraryFolder(FDir.path());
    // The presence of the file is what counts, not its content. GetMSG() looks for it at each
    // call, so removing it brings the names back.
    WriteFile(FDir.path() + QStringLiteral("/branding.dll"), "not a library");
    EXPECT_EQ(t.GetMSG(1), QStringLiteral("Willkommen bei  Plus - "));
    QFile::remove(FDir.path() + QStringLiteral("/branding.dll"));
    EXPECT_EQ(t.GetMSG(1), QStringLiteral("Willkommen bei QOR Plus - Kelvora"));
    // The folder is static and would otherwise outlive this test.
    TBrandingUtils::SetLibraryFolder(QString());
}

class FakeList : public TTranslatedDataList {
public:
    // Hands out a reference, so the translation writes straight into FTexts.
    TQORDataListLanguage& Translation() override { return FTexts; }
    void UpdateTranslation() override { ++Updates; }
    TQORDataListLanguage FTexts;
    int Updates = 0;
};

class FakeForm : public TTranslatedForm {
public:
    explicit FakeForm(QString AName) : FName(std::move(AName)) {}
    QString FormName() const override { return FName; }
    // The pointers lead into Lists and stay valid as long as the form itself is neither moved nor
    // destroyed.
    std::vector<TTranslatedDataList*> DataLists() override
    {
        std::vector<TTranslatedDataList*> lists;
        for (FakeList& l : Lists)
            lists.push_back(&l);
        return lists;
    }
    QString FName;
    std::array<FakeList, 28> Lists;
};

TEST_F(Translation, OnlyTheMainWindowIsTranslatedAndMaskListsAreNotRedrawn)
{
    TTranslationHandling t(Lang("Deutsch.lng", "[datalist]\n32=Preis\ns16=Letzter\n"));
    FakeForm other(QStringLiteral("Settings"));
    t.TranslateForm(other);
    EXPECT_EQ(other.Lists[0].FTexts.Price, QString());

    FakeForm main(QStringLiteral("Main"));
    t.TranslateForm(main);
    for (size_t i = 0; i < main.Lists.size(); ++i) {
        EXPECT_EQ(main.Lists[i].FTexts.Price, QStringLiteral("Preis")) << i;
        EXPECT_EQ(main.Lists[i].FTexts.s16, QStringLiteral("Letzter")) << i;
        // Lists 16 to 23 receive their texts without an update; the other 20 are updated once.
        EXPECT_EQ(main.Lists[i].Updates, i >= 16 && i < 24 ? 0 : 1) << i;
    }
}

TEST(LanguageFile, TheGermanFileHasEveryLabelAndTheTextsInUse)
{
    const QString file = TTranslationHandling::LanguageFile(QStringLiteral("Deutsch"));
    TTranslationHandling t(file);
    for (int code : {120, 190, 191})
        EXPECT_FALSE(t.GetMSG(code).isEmpty()) << code;
    const qor::TMemIniFile ini(file);
    // Reads the file directly, so that a failure names the key that is missing.
    for (int key = 1; key <= 61; ++key)
        EXPECT_FALSE(ini.ReadString(QStringLiteral("datalist"), QString::number(key), QString()).isEmpty()) << key;
    for (int key = 1; key <= 16; ++key)
        EXPECT_FALSE(ini.ReadString(QStringLiteral("datalist"), QStringLiteral("s%1").arg(key), QString()).isEmpty()) << key;
    TQORDataListLanguage labels;
    t.TranslateDataList(labels);
    EXPECT_EQ(labels.Electrostarter, QStringLiteral("Elektrostarter"));
    EXPECT_EQ(labels.Lang, QStringLiteral("Deutsch"));
}

}  // namespace
