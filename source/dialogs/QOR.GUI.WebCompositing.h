#pragma once
// How the web views reach the screen. Where the display draws OpenGL only
// in software (an X server without direct rendering: Xvfb, VNC and most
// remote desktops), composing every page through software OpenGL costs the
// program's main thread a frame's worth of waiting per page change, and
// the GL driver tens of MB; the engine's own software compositing draws the
// same pages for less. Elsewhere the pages keep the graphics card.

// The rule: a Qt Quick back end the user chose (QT_QUICK_BACKEND) stands; on
// X without direct rendering (neither DRI3, DRI2 nor NVIDIA's GLX) the web
// views draw in software; everything else keeps the default. Called once
// the application object exists and before the first web view.
void ChooseWebCompositing();

// Whether the web views draw in software: the back end the user chose, else
// the one ChooseWebCompositing chose. What benchmarks and tests compare.
bool WebPagesDrawInSoftware();
