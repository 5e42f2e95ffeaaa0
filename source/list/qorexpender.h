#pragma once
// The expander of the main window's side menu: a header button with an
// icon that follows the state, over a content area that folds away.

#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class QVBoxLayout;

class TQORExpander : public QWidget {
    Q_OBJECT
public:
    explicit TQORExpander(QWidget* AParent = nullptr);

    QString Text() const;
    void SetText(const QString& AText);
    bool IsExpanded() const { return FExpanded; }
    void SetExpanded(bool AValue);
    // The widget shown while expanded (owned by the expander).
    QWidget* Content() const { return FContent; }

    const QPixmap& IconActive() const { return FIconActive; }
    void SetIconActive(const QPixmap& AIcon);
    const QPixmap& IconInactive() const { return FIconInactive; }
    void SetIconInactive(const QPixmap& AIcon);
    // Raised when the expander has become expanded.
    std::function<void()> OnExpandChange;

    // Kept for the side menu; the counters themselves are badges of their own.
    int BadgeValue = 0;
    bool ShowBadge = false;
    void IncBadgeValue(int AInc) { BadgeValue += AInc; }
    void DecBadgeVal(int ADec) { BadgeValue -= ADec; }

    // The header's icon as it shows now.
    QPixmap ShownIcon() const;

private:
    // A fresh look shows the inactive icon until the state changes next.
    void ApplyStyle();

    QToolButton* FHeader = nullptr;
    QLabel* FImage = nullptr;
    QWidget* FContent = nullptr;
    QPixmap FIconActive, FIconInactive;
    bool FExpanded = false;
};
