#pragma once

// Qt's own texts (dialog buttons, the file chooser, context menus) in Turkish. Installed before
// the first window of the program; calling it again does nothing.
void installTurkishQtTexts();
