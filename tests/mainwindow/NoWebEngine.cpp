// These window tests look at the window, not at pages: the main window's
// browser is a placeholder without the web engine. The real browser is
// tested in the program of the browser folder.

#include "QOR.OSX.GUI.Forms.Main.h"

namespace {

const bool Placeholder = [] {
    TMain::UseWebEngine = false;
    return true;
}();

}  // namespace
