// The screenshots of windows over other windows (stacked_screenshots.cpp):
// taken from the screen of a real X server with a window manager, where the
// window manager, not the program, decides which window shows on top.
#pragma once

#include <QDir>

namespace quillmar::screenshots {

// With the program's windows created: opens the new-service wizard through
// the main window's New command (the database login answered with the
// sample data source) and, from the wizard, the structure editor, Replace,
// Remove String, the service logon with its failure message and the project
// options, and saves the screen around the main window with each of them up
// to a PNG file in out. False when the wizard did not come up or a picture
// could not be written.
bool saveDialogsOverWizard(const QDir& out);

}  // namespace quillmar::screenshots
