#include "style_icons.h"

#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QString>

namespace quillmar::ui {

namespace {

// Standard icons for which the Fusion style, without an icon theme, takes
// the common style's built-in images at 16, 32 and 128 pixels (Qt's own
// resources, ":/qt-project.org/styles/commonstyle/images/<name>-<size>.png").
struct BuiltInImages {
  QStyle::StandardPixmap which;
  const char* name;
};
constexpr BuiltInImages kBuiltInImages[] = {
    {QStyle::SP_FileDialogNewFolder, "newdirectory"},
    {QStyle::SP_ArrowDown, "down"},
    {QStyle::SP_FileLinkIcon, "filelink"},
    {QStyle::SP_TrashIcon, "trash"},
    {QStyle::SP_FileDialogDetailedView, "viewdetailed"},
    {QStyle::SP_FileIcon, "file"},
    {QStyle::SP_FileDialogInfoView, "fileinfo"},
};

// The style's icon for a use of at most 32 pixels. An icon made by the style
// decodes all its images at once, the 128-pixel one too (which costs most of
// a toolbar's start-up); where the style would take the built-in images,
// the icon is made of the 16- and 32-pixel ones alone, as the style adds
// them, so its pixmaps up to 32 pixels are the same. Anywhere else (another
// style, an icon theme, images not found) the style makes the icon.
QIcon styleIconUpTo32(const QStyle& style, QStyle::StandardPixmap which) {
  if (style.name() != QLatin1String("fusion") || !QIcon::themeName().isEmpty())
    return style.standardIcon(which);
  for (const auto& images : kBuiltInImages) {
    if (images.which != which) continue;
    const QString base =
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + QLatin1String(images.name);
    const QString small = base + QStringLiteral("-16.png");
    const QString large = base + QStringLiteral("-32.png");
    if (!QFile::exists(small) || !QFile::exists(large)) break;
    QIcon icon;
    icon.addFile(small, QSize(16, 16));
    icon.addFile(large, QSize(32, 32));
    return icon;
  }
  return style.standardIcon(which);
}

// The style's image at the size, scaled up when the style has only smaller
// ones.
QPixmap pixmapAtLeast(const QIcon& styleIcon, int size) {
  QPixmap pixmap = styleIcon.pixmap(size, size);
  if (pixmap.width() < size || pixmap.height() < size) {
    pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return pixmap;
}

}  // namespace

QPixmap standardPixmap(const QStyle& style, QStyle::StandardPixmap which, int size) {
  return pixmapAtLeast(style.standardIcon(which), size);
}

QIcon standardIcon(const QStyle& style, QStyle::StandardPixmap which, int size) {
  // The style decodes every image of a standard icon when it makes one: ask
  // for it once, and without images larger than the icon's use needs.
  const QIcon styleIcon = size <= 32 ? styleIconUpTo32(style, which) : style.standardIcon(which);
  QIcon icon(pixmapAtLeast(styleIcon, size));
  icon.addPixmap(styleIcon.pixmap(16, 16));
  return icon;
}

void maskWithAsterisks(QLineEdit& box) {
  box.setEchoMode(QLineEdit::Password);
  box.setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

}  // namespace quillmar::ui
