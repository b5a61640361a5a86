/*
 * Ties the members of accounts_t to the columns of Accounts in one layout, then generates the
 * table class and its plain read and write functions from it.
 */
#include "pq7/c_accounts.h"

#include "pq7/table_class_body.h"

// UID is the identity column, so creating a record leaves i_UID out.
PQ7_DEFINE_RECORD_LAYOUT(kLayout, "Accounts", accounts_t, PQ7_IDENTITY_COLUMN(accounts_t, i_UID, "UID", Long),
                         PQ7_COLUMN(accounts_t, sz_UserID, "UserID", Text),
                         PQ7_COLUMN(accounts_t, sz_Password, "Password", Text),
                         PQ7_COLUMN(accounts_t, d_DateCreated, "DateCreated", Date),
                         PQ7_COLUMN(accounts_t, i_Status, "Status", Long),
                         PQ7_COLUMN(accounts_t, sz_EMail, "EMail", Text),
                         PQ7_COLUMN(accounts_t, b_Confirmed, "Confirmed", Bool),
                         PQ7_COLUMN(accounts_t, sz_GUID, "GUID", Text))

PQ7_DEFINE_TABLE_CLASS(Accounts, accounts, kLayout)
PQ7_DEFINE_TABLE_CLASS_WRITES(Accounts, accounts, kLayout)
