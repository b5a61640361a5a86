// The records that travel between the program and the online service, and
// their lists. Members are named, typed and ordered as the service's own
// data-access records; on the wire every "_" of a type or member name is
// written as "-" (see WireName in kestrin_service.h).
//
// Texts are UTF-8. A record owns the records it holds; a held record that is
// absent (not sent, or sent as nil) is an empty std::optional.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillmar::service {

// Broken-down date and time. The year is the calendar year and the month
// runs from 1 to 12; nothing is offset on the way in or out.
struct tm {
  int tm_sec = 0;
  int tm_min = 0;
  int tm_hour = 0;
  int tm_mday = 0;
  int tm_mon = 0;
  int tm_year = 0;
  int tm_wday = 0;
  int tm_yday = 0;
  int tm_isdst = 0;

  bool operator==(const tm&) const = default;
};

// A date column. valid: -1 no value (NULL), 0 when written: the service stamps
// the current date and time, 1 date_time holds the value. date_time may be
// absent when valid is not 1.
struct date_t {
  int valid = 0;
  std::optional<tm> date_time;

  bool operator==(const date_t&) const = default;
};

struct accounts_t {
  int i_UID = 0;
  std::string sz_UserID;
  std::string sz_Password;
  std::optional<date_t> d_DateCreated;
  int i_Status = 0;
  std::string sz_EMail;
  bool b_Confirmed = false;
  std::string sz_GUID;

  bool operator==(const accounts_t&) const = default;
};

struct session_t {
  int i_UID = 0;
  std::string sz_SID;
  std::optional<date_t> d_DateCreated;
  bool b_Expired = false;

  bool operator==(const session_t&) const = default;
};

// One project. i_Status: 0 submitted, 1 built and ready to download.
// i_CodeType: 0 "Free", 1 "Full", 2 "Professional".
struct project_t {
  int i_UID = 0;
  std::string sz_SID;
  std::string sz_DatabaseName;
  std::string sz_ServiceName;
  std::string sz_CodeVersion;
  int i_Status = 0;
  int i_CodeType = 0;
  std::optional<date_t> d_DateCreated;
  std::optional<date_t> d_DateProcessed;

  bool operator==(const project_t&) const = default;
};

// A project together with its owner's logon id (the members of project_t,
// then sz_UserID).
struct userproject_t : project_t {
  std::string sz_UserID;

  bool operator==(const userproject_t&) const = default;
};

using ArrayOfaccounts_t = std::vector<accounts_t>;
using ArrayOfsession_t = std::vector<session_t>;
using ArrayOfproject_t = std::vector<project_t>;
using ArrayOfuserproject_t = std::vector<userproject_t>;

}  // namespace quillmar::service
