#include "frm_query_builder.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillmar::ui {

TfrmQueryBuilder::TfrmQueryBuilder(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmQueryBuilder"));
  setWindowTitle(QStringLiteral("Simple Query Builder"));
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Table"), this));
  m_cbTables = new QComboBox(this);
  m_cbTables->setObjectName(QStringLiteral("cbTables"));
  top->addWidget(m_cbTables, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
}

void TfrmQueryBuilder::SetProjectFile(const QString& path) { m_projectFile = path; }

void TfrmQueryBuilder::LoadProject() { m_cbTables->clear(); }

}  // namespace quillmar::ui
