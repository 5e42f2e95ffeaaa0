#pragma once
// The message centre: the hub's messages over the pages, newest as the hub
// orders them, a message's detail under the list on a click.

#include "QOR.Hub.View.h"

#include <QFrame>

#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;

class TMessageCentre : public QFrame {
    Q_OBJECT
public:
    explicit TMessageCentre(QWidget* AParent);

    void SetEntries(const std::vector<THubMessage>& AEntries);
    // At most 380 x 420 at ALeft, inside AHost.
    void Place(int ALeft, const QSize& AHost);
    void Open();

Q_SIGNALS:
    // The clear button emptied the list; the hub forgets its entries.
    void Cleared();

private:
    void ItemClicked(QListWidgetItem* AItem);

    QListWidget* FList = nullptr;
    QWidget* FDetails = nullptr;
    QLabel* FDetail = nullptr;
};
