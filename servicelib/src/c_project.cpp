/*
 * Ties project_t to the columns of Project and generates the table class with its plain read and
 * write functions from that layout.
 */
#include "pq7/c_project.h"

#include "pq7/table_class_body.h"

// Keep the entries in member order: writes bind parameters in that order, from :1 for UID to :9
// for DateProcessed.
PQ7_DEFINE_RECORD_LAYOUT(kLayout, "Project", project_t, PQ7_COLUMN(project_t, i_UID, "UID", Long),
                         PQ7_COLUMN(project_t, sz_SID, "SID", Text),
                         PQ7_COLUMN(project_t, sz_DatabaseName, "DatabaseName", Text),
                         PQ7_COLUMN(project_t, sz_ServiceName, "ServiceName", Text),
                         PQ7_COLUMN(project_t, sz_CodeVersion, "CodeVersion", Text),
                         PQ7_COLUMN(project_t, i_Status, "Status", Long),
                         PQ7_COLUMN(project_t, i_CodeType, "CodeType", Long),
                         PQ7_COLUMN(project_t, d_DateCreated, "DateCreated", Date),
                         PQ7_COLUMN(project_t, d_DateProcessed, "DateProcessed", Date))

PQ7_DEFINE_TABLE_CLASS(Project, project, kLayout)
PQ7_DEFINE_TABLE_CLASS_WRITES(Project, project, kLayout)
