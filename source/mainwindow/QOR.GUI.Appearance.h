#pragma once
// Follows the desktop's light or dark appearance: the desktop portal's
// colour scheme where a desktop answers with a preference, otherwise the
// application palette's. Also the palettes of the program's two looks.

#include <QObject>
#include <QPalette>

#include <functional>

class QDBusVariant;

class TAppearance : public QObject {
    Q_OBJECT
public:
    explicit TAppearance(QObject* AParent = nullptr);

    static bool IsDark();
    static bool PaletteIsDark(const QPalette& APalette);

    // The program's light or dark look: the window's palette (which every
    // other window takes too), the side menu's and the one behind pages.
    struct TThemePalettes {
        QPalette Window, Menu, Page;
    };
    static TThemePalettes ThemePalettes(bool ADark);

    // Runs when the desktop's or the palette's choice changed.
    std::function<void(bool ADark)> OnChanged;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private Q_SLOTS:
    void SettingChanged(const QString& ANamespace, const QString& AKey, const QDBusVariant& AValue);

private:
    void Report(bool ADark);

    bool FDark;
};
