// The standard icons made for toolbar buttons and lists show the style's
// own pictures at the sizes they are used at, whichever way they are made.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <gtest/gtest.h>

#include "ui/style_icons.h"

namespace quillmar::ui {
namespace {

// What the style's own icon shows at the size: its best picture, scaled up
// when the style has only smaller ones.
QImage styleReference(const QStyle& style, QStyle::StandardPixmap which, int size) {
  QPixmap pixmap = style.standardIcon(which).pixmap(size, size);
  if (pixmap.width() < size || pixmap.height() < size)
    pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return pixmap.toImage();
}

TEST(StyleIconsTest, ShowTheStylesOwnPicturesAtTheSizesUsed) {
  const QStyle& style = *QApplication::style();
  // The main window's toolbar and menus, the wizard's lists and buttons.
  const QStyle::StandardPixmap icons[] = {QStyle::SP_FileDialogNewFolder,
                                          QStyle::SP_ComputerIcon,
                                          QStyle::SP_BrowserReload,
                                          QStyle::SP_ArrowDown,
                                          QStyle::SP_FileLinkIcon,
                                          QStyle::SP_TrashIcon,
                                          QStyle::SP_FileDialogDetailedView,
                                          QStyle::SP_DesktopIcon,
                                          QStyle::SP_DriveHDIcon,
                                          QStyle::SP_MessageBoxWarning,
                                          QStyle::SP_FileIcon,
                                          QStyle::SP_FileDialogInfoView,
                                          QStyle::SP_CommandLink};
  for (const auto which : icons) {
    for (const int size : {16, 32}) {
      const QIcon made = standardIcon(style, which, size);
      const QImage shown = made.pixmap(size, size).toImage();
      EXPECT_FALSE(shown.isNull()) << "icon " << which << " at " << size;
      EXPECT_EQ(shown, styleReference(style, which, size)) << "icon " << which << " at " << size;
      // Menu entries show the small picture.
      EXPECT_EQ(made.pixmap(16, 16).toImage(), style.standardIcon(which).pixmap(16, 16).toImage())
          << "icon " << which << " made for " << size << ", shown at 16";
    }
  }
}

}  // namespace
}  // namespace quillmar::ui
