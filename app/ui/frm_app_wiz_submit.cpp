// The wizard's service and submit pages (pages 2 and 3) and the submission.
// The window, its navigation and pages 0 and 1 are in frm_app_wiz.cpp.
#include <QWidget>

#include "frm_app_wiz.h"

namespace quillmar::ui {

// The service parameters are built here.
void TfrmAppWiz::setupServicePage(QWidget* /*page*/) {}

// The submit page is built here.
void TfrmAppWiz::setupSubmitPage(QWidget* /*page*/) {}

void TfrmAppWiz::serviceDatabaseChosen() {}

void TfrmAppWiz::loadSubmitHelp() {}

void TfrmAppWiz::addServiceValues(schema::MetadataDocumentValues& /*values*/) const {}

}  // namespace quillmar::ui
