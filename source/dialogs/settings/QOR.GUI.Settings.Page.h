#pragma once
// One page of the settings window. A page builds its controls, loads and
// saves its settings, keeps the enabled states of the controls that depend
// on others and does what its buttons ask; the window shows one page at a
// time and runs the load and the save over all of them.

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <vector>

class QAbstractButton;
class TProperties;
class TPropertiesHandling;

class TSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit TSettingsPage(const char* AName);

    // Fills the page from AProperties. Here: the controls the settings
    // table binds by their names; a page adds what it keeps itself.
    virtual void Load(const TProperties& AProperties);
    // Writes the page into AProperties, which were read from the settings
    // file: what the page does not show keeps its value.
    virtual void Save(TProperties& AProperties) const;
    // What Save wrote is in the settings file now.
    virtual void Stored() {}
    // The page became the one shown (true) or another one did (false).
    virtual void Shown(bool) {}
    // The window closes: what runs beside it stops.
    virtual void Stop() {}

protected:
    // The page's groups from the top; the room below them stays empty.
    void Lay(std::initializer_list<QWidget*> AParts);
    // The controls named ATargets are enabled exactly while AEnabled
    // holds; it is asked now and whenever one of ASources is toggled.
    void Follow(const QList<QAbstractButton*>& ASources, const QStringList& ATargets,
                std::function<bool()> AEnabled);
    // ATargets enabled exactly while ASource is checked.
    void Follow(QAbstractButton* ASource, const QStringList& ATargets);
    template <class T>
    T* Ctrl(const char* AName) const
    {
        return findChild<T*>(QString::fromLatin1(AName));
    }

private:
    struct TRule {
        QStringList Targets;
        std::function<bool()> Enabled;
    };
    void Apply(const TRule& ARule);

    std::vector<TRule> FRules;
};

// Writes AProperties into the settings file; a failure is reported over
// AParent. False then.
bool StoreProperties(TPropertiesHandling& AHandling, TProperties& AProperties, QWidget* AParent);
