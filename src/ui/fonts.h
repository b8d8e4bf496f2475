#pragma once

namespace ui {

// The windows are laid out in pixels for Tahoma, Arial and Times New Roman. Wine's Tahoma is loaded
// from its own folder (fontconfig does not look there), and the Liberation fonts, which have the
// widths of Arial, Times New Roman and Courier New, stand in for those. Called once at start-up,
// before any window is built; later calls do nothing.
void loadProgramFonts();

} // namespace ui
