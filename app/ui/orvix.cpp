/*
 * Builds the about box in its constructor: a logo painted in code, the title, the version, three
 * links and the OK button. The link addresses are read once from the settings in the program
 * folder, so a later change shows in a newly made box. A clicked link goes through
 * OpenUrlOrExplain, which reports a failure through the context's message module. FormCreate runs
 * last and fills in the version label.
 */
#include "orvix.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "app_context.h"
#include "app_version.h"
#include "ini/settings.h"
#include "open_or_explain.h"

namespace quillmar::ui {
namespace {

// The product's logo: a rounded square with the initial.
QPixmap logo() {
  QPixmap pixmap(64, 64);
  // A new pixmap has undefined content; clearing it keeps the corners outside the rounded square
  // see-through.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x1f, 0x4e, 0x79));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(2, 2, 60, 60, 12, 12);
  QFont font = painter.font();
  font.setPixelSize(40);
  font.setBold(true);
  painter.setFont(font);
  // The pen was switched off to draw the square without an outline; text needs one again.
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, QStringLiteral("Q"));
  return pixmap;
}

// A link to one of the maker's addresses; what names it when the desktop
// cannot open it. Without an address the caption is plain text.
QLabel* linkLabel(const QString& objectName, const QString& caption, const std::string& address,
                  const QString& scheme, const char* what, AppContext& context) {
  auto* label = new QLabel;
  label->setObjectName(objectName);
  if (address.empty()) {
    label->setText(caption);
  } else {
    const QString target = scheme + QString::fromStdString(address);
    // Both values go into one arg call, so a "%2" inside the address, as in "%2F", is not taken
    // for the caption's place. Escaping keeps quotes and ampersands from breaking the markup.
    label->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), caption.toHtmlEscaped()));
    // Keeps the what pointer and a reference to the context, so both must outlive the label; the
    // callers pass string literals for what.
    QObject::connect(label, &QLabel::linkActivated, label, [what, &context](const QString& link) {
      OpenUrlOrExplain(what, QUrl(link), context.gui());
    });
  }
  return label;
}

}  // namespace

TOrvix::TOrvix(const std::filesystem::path& programFolder, QWidget* parent, AppContext& context)
    : QDialog(parent), m_lblVersion(new QLabel) {
  setObjectName(QStringLiteral("Orvix"));
  setWindowTitle(QStringLiteral("About"));
  // CustomizeWindowHint turns off the default title bar buttons, leaving just the title and the
  // close button asked for here.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* logoLabel = new QLabel;
  logoLabel->setObjectName(QStringLiteral("imgLogo"));
  logoLabel->setPixmap(logo());
  auto* title = new QLabel(QStringLiteral("Quillmar"));
  title->setObjectName(QStringLiteral("imgTitle"));
  QFont titleFont = title->font();
  // Relative to the default font: 9 points become 18.
  titleFont.setPointSize(titleFont.pointSize() * 2);
  titleFont.setBold(true);
  title->setFont(titleFont);
  auto* subtitle = new QLabel(QStringLiteral("Web services and data-access code from database schemas"));

  m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
  m_lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  const ini::Settings settings(programFolder);
  auto* notice = new QLabel(QStringLiteral("Quillmar is protected by copyright law. All rights reserved."));
  notice->setObjectName(QStringLiteral("lblNotice"));
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* heading = new QHBoxLayout;
  heading->addWidget(logoLabel);
  auto* titles = new QVBoxLayout;
  titles->addWidget(title);
  titles->addWidget(subtitle);
  heading->addLayout(titles, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(heading);
  layout->addWidget(m_lblVersion);
  layout->addWidget(linkLabel(QStringLiteral("lblWebSite"), QStringLiteral("Web site"),
                              settings.makerWebUrl(), {}, "the web site", context));
  layout->addWidget(linkLabel(QStringLiteral("lblEmail"), QStringLiteral("Email support"),
                              settings.makerMailUrl(), QStringLiteral("mailto:"), "the support mail address",
                              context));
  layout->addWidget(linkLabel(QStringLiteral("lblVideo"), QStringLiteral("Video tutorials"),
                              settings.makerVideoUrl(), {}, "the video tutorials", context));
  layout->addSpacing(8);
  layout->addWidget(notice);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  // Holds the dialog at the size its contents need, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  FormCreate();
}

std::string TOrvix::GetAppVersion(bool withBuild) { return versionText(compiledVersion(), withBuild); }

void TOrvix::FormCreate() {
  // Passing false leaves out the build number, so the label shows the short form.
  m_lblVersion->setText(QStringLiteral("Version: ") + QString::fromStdString(GetAppVersion(false)));
}

}  // namespace quillmar::ui
