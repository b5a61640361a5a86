// The members of each service record in their order, with their program
// names, for the generic SOAP writer and reader. Internal to the service
// client.
#pragma once

#include "service/kestrin_records.h"

namespace quillmar::service {

// Maps each record type to its type name and to a visit function that hands every listed member,
// with its name, to a visitor. A writer or reader can thus walk any of these records without
// knowing its fields, and the order of the calls is the order in which it meets them. The primary
// template is only declared, so using a type without a specialization fails to compile. A member
// added to a record has to be added here too, or the visitor never sees it.
template <class R>
struct RecordMembers;

template <>
struct RecordMembers<tm> {
  static constexpr const char* kTypeName = "tm";
  // Self is deduced as const or non-const, so one function serves a visitor that reads the members
  // and one that fills them.
  template <class Self, class Visitor>
  static void visit(Self& r, Visitor&& v) {
    v("tm_sec", r.tm_sec);
    v("tm_min", r.tm_min);
    v("tm_hour", r.tm_hour);
    v("tm_mday", r.tm_mday);
    v("tm_mon", r.tm_mon);
    v("tm_year", r.tm_year);
    v("tm_wday", r.tm_wday);
    v("tm_yday", r.tm_yday);
    v("tm_isdst", r.tm_isdst);
  }
};

template <>
struct RecordMembers<date_t> {
  static constexpr const char* kTypeName = "date_t";
  template <class Self, class Visitor>
  static void visit(Self& r, Visitor&& v) {
    v("valid", r.valid);
    // Visited whatever valid holds. The member can be empty, as in the record ProjectRecord
    // builds, so a visitor has to cope with a date that has no time.
    v("date_time", r.date_time);
  }
};

template <>
struct RecordMembers<accounts_t> {
  static constexpr const char* kTypeName = "accounts_t";
  template <class Self, class Visitor>
  static void visit(Self& r, Visitor&& v) {
    v("i_UID", r.i_UID);
    v("sz_UserID", r.sz_UserID);
    v("sz_Password", r.sz_Password);
    v("d_DateCreated", r.d_DateCreated);
    v("i_Status", r.i_Status);
    v("sz_EMail", r.sz_EMail);
    v("b_Confirmed", r.b_Confirmed);
    v("sz_GUID", r.sz_GUID);
  }
};

template <>
struct RecordMembers<session_t> {
  static constexpr const char* kTypeName = "session_t";
  template <class Self, class Visitor>
  static void visit(Self& r, Visitor&& v) {
    v("i_UID", r.i_UID);
    v("sz_SID", r.sz_SID);
    v("d_DateCreated", r.d_DateCreated);
    v("b_Expired", r.b_Expired);
  }
};

template <>
struct RecordMembers<project_t> {
  static constexpr const char* kTypeName = "project_t";
  template <class Self, class Visitor>
  static void visit(Self& r, Visitor&& v) {
    v("i_UID", r.i_UID);
    v("sz_SID", r.sz_SID);
    v("sz_DatabaseName", r.sz_DatabaseName);
    v("sz_ServiceName", r.sz_ServiceName);
    v("sz_CodeVersion", r.sz_CodeVersion);
    v("i_Status", r.i_Status);
    v("i_CodeType", r.i_CodeType);
    v("d_DateCreated", r.d_DateCreated);
    v("d_DateProcessed", r.d_DateProcessed);
  }
};

template <>
struct RecordMembers<userproject_t> {
  static constexpr const char* kTypeName = "userproject_t";
  template <class Self, class Visitor>
  static void visit(Self& r, Visitor&& v) {
    // The project's members first: userproject_t extends project_t.
    RecordMembers<project_t>::visit(r, v);
    // v is passed on above as an lvalue and not forwarded, so the same visitor, with any state it
    // gathered, is still usable for this last member.
    v("sz_UserID", r.sz_UserID);
  }
};

}  // namespace quillmar::service
