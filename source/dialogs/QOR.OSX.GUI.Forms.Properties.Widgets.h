#pragma once
// The small controls of the settings window and the makers that name them.

#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QValidator>
#include <QStyle>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qorprops {

template <class T>
T* Named(const char* AName)
{
    auto* widget = new T;
    widget->setObjectName(QString::fromLatin1(AName));
    return widget;
}

QLabel* Text(const char* AText, const char* AName = "");
QCheckBox* Check(const char* AName, const char* AText, const char* AHint = "");
QRadioButton* Radio(const char* AName, const char* AText);
QComboBox* Combo(const char* AName, const QStringList& AItems);
// With a clear button unless AClear is false.
QLineEdit* Edit(const char* AName, bool AClear = true);
QLineEdit* ReadOnly(QLineEdit* AEdit);
QSpinBox* Spin(const char* AName, int AMin, int AMax, int AStep);
QToolButton* Tool(const char* AName, const char* AHint, QStyle::StandardPixmap AIcon);
QPushButton* Push(const char* AName, const char* AText);
// AButton, whose clicks run AHandler while AContext lives.
template <class TButton>
TButton* Clicked(TButton* AButton, QObject* AContext, std::function<void()> AHandler)
{
    QObject::connect(AButton, &QAbstractButton::clicked, AContext, std::move(AHandler));
    return AButton;
}
QGroupBox* Group(const char* AName, const QString& ATitle, QLayout* ALayout);
// AParts side by side, with the room left over at the right unless AStretch is false.
QWidget* Row(std::initializer_list<QWidget*> AParts, bool AStretch = true);
// An info button whose callout ACallout shows AHtml.
QLabel* Info(const char* AName, const char* ACallout, const QString& AHtml);
// Labels at the right, beside their fields.
QFormLayout* Form();

// A port as it is typed: digits only, 0 to 65535; empty stands for 0.
class TPortValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& AInput, int& APos) const override;
};

// An info button that shows its callout while the mouse is over it.
class TInfoButton : public QLabel {
public:
    TInfoButton();
    QLabel* Callout = nullptr;

protected:
    void enterEvent(QEnterEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
};

// The 14 marketplace switches in three columns.
class TMarketplaceList : public QListWidget {
public:
    TMarketplaceList();
};

}  // namespace qorprops

// A picture or a drawing area on a dimmed backdrop over the window, with
// a close button and, for the signature, a save button.
class TPropertiesLightbox : public QWidget {
public:
    TPropertiesLightbox(QWidget& AHost, bool ASaveButton);
    void ShowFrame(QWidget* AFrame);
    QWidget* Frame() const { return FFrame; }
    std::function<void()> OnSave;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;

private:
    QWidget& FHost;
    QWidget* FContent;
    QWidget* FFrame = nullptr;
};

// The signature drawing area: strokes of width 2 on white.
class TSignatureCreateFrame : public QWidget {
public:
    TSignatureCreateFrame();
    QImage Signature() const { return FImage; }
    bool IsEmpty() const { return FEmpty; }
    // A stroke through APoints (frame coordinates); tests draw with it.
    void Stroke(const QList<QPoint>& APoints);

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    QImage FImage;
    QPoint FLast;
    bool FEmpty = true;
};
