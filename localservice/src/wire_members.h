// The members of the records the service reads and writes, in their order,
// by wire name (each "_" of a member name travels as "-"), for the generic
// member writer and reader of soap_message.cpp. The service's own table: the
// desktop program's client keeps its own (app/service/record_members.h), so
// that tests of one side against the other compare two independent codecs.
#pragma once

#include "pq7/pq7_kestrin.h"

namespace quillmar::localservice {

template <class R>
struct WireMembers;

template <>
struct WireMembers<pq7_tm_t> {
  template <class Self, class Visitor>
  static void visit(Self& t, Visitor&& v) {
    v("tm-sec", t.tm_sec);
    v("tm-min", t.tm_min);
    v("tm-hour", t.tm_hour);
    v("tm-mday", t.tm_mday);
    v("tm-mon", t.tm_mon);
    v("tm-year", t.tm_year);
    v("tm-wday", t.tm_wday);
    v("tm-yday", t.tm_yday);
    v("tm-isdst", t.tm_isdst);
  }
};

template <>
struct WireMembers<project_t> {
  template <class Self, class Visitor>
  static void visit(Self& p, Visitor&& v) {
    v("i-UID", p.i_UID);
    v("sz-SID", p.sz_SID);
    v("sz-DatabaseName", p.sz_DatabaseName);
    v("sz-ServiceName", p.sz_ServiceName);
    v("sz-CodeVersion", p.sz_CodeVersion);
    v("i-Status", p.i_Status);
    v("i-CodeType", p.i_CodeType);
    v("d-DateCreated", p.d_DateCreated);
    v("d-DateProcessed", p.d_DateProcessed);
  }
};

}  // namespace quillmar::localservice
