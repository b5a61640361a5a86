// The Silverlight tool's screenshots (silver_screenshots.cpp).
#pragma once

#include <QDir>

namespace quillmar::screenshots {

// Renders the tool window in each layout and on its code tabs and its three
// dialogs to PNG files in out; false when one could not be written.
bool saveSilverlightScreenshots(const QDir& out);

}  // namespace quillmar::screenshots
