// The ways a call to the online service fails. The three kinds a caller
// catches as "the service could not be reached or understood" share the base
// ServiceCallError:
//
//   ServiceFault       the service answered with a SOAP fault; the message is
//                      the fault's text (faultstring)
//   TransportFailure   the HTTP exchange failed: no connection, no answer in
//                      time, an HTTP error status, an address that is no
//                      service address, an answer past the size limit
//                      (ReplyTooLarge), no memory left for the answer
//   ConversionFailure  the answer could not be read into the expected result,
//                      or a value could not be written into the request
//
// DateConversionError (a date record that forms no date) and TransferIoError
// (a local file that cannot be read or written) are not of these kinds: they
// reach the caller's general error report.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace quillmar::service {

class ServiceCallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ServiceFault : public ServiceCallError {
 public:
  ServiceFault(const std::string& faultString, std::string faultCode, std::string detail)
      : ServiceCallError(faultString), m_faultCode(std::move(faultCode)), m_detail(std::move(detail)) {}

  const std::string& faultCode() const noexcept { return m_faultCode; }
  // The text content of the fault's detail element; empty without one.
  const std::string& detail() const noexcept { return m_detail; }

 private:
  std::string m_faultCode;
  std::string m_detail;
};

class TransportFailure : public ServiceCallError {
 public:
  // httpStatus: the status the server answered with, 0 when none arrived.
  TransportFailure(const std::string& message, long httpStatus = 0)
      : ServiceCallError(message), m_httpStatus(httpStatus) {}

  long httpStatus() const noexcept { return m_httpStatus; }

 private:
  long m_httpStatus;
};

// An answer longer than the limit of its exchange (http_options.h); it was
// broken off at the limit.
class ReplyTooLarge : public TransportFailure {
 public:
  ReplyTooLarge(const std::string& message, std::size_t limit, long httpStatus = 0)
      : TransportFailure(message, httpStatus), m_limit(limit) {}

  std::size_t limit() const noexcept { return m_limit; }

 private:
  std::size_t m_limit;
};

class ConversionFailure : public ServiceCallError {
 public:
  using ServiceCallError::ServiceCallError;
};

class DateConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TransferIoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The message every caller shows when a call ends in a ServiceCallError:
// three lines joined by a single carriage return.
inline constexpr const char* kCommunicationFailureMessage =
    "Unable to communicate with the Quillmar server.\r"
    "The Quillmar server could be busy or you may not have Internet connection.\r"
    "Please make sure you have Internet connection and try again later";

}  // namespace quillmar::service
