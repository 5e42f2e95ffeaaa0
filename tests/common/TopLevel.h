#pragma once
// The open window of a type, found as the user finds it: among the
// application's windows, a shown one first.

#include <QApplication>
#include <QWidget>

namespace qortest {

template <class T>
T* TopLevel()
{
    T* hidden = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* typed = dynamic_cast<T*>(window)) {
            if (typed->isVisible())
                return typed;
            hidden = typed;
        }
    return hidden;
}

}  // namespace qortest
