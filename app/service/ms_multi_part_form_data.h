// The body of a multipart/form-data request, built in memory:
//
//   for each part:  CRLF "--" boundary CRLF
//                   "Content-Disposition: form-data; name=\"" field "\"; filename=\"" file "\"" CRLF
//                   "Content-Type: " type CRLF CRLF
//                   content
//   at the end:     CRLF "--" boundary "--" CRLF
//
// The boundary is 27 minus signs and the local time of creation as
// month, day, two-digit year, hour, minute, second (two digits each) and
// millisecond (three digits): 42 characters.
//
// Field and file names go into a quoted header value: a double quote, carriage
// return and line feed in them are written as %22, %0D and %0A (as browsers
// write form data), so a name cannot end the header or start another part. A
// content type holding a carriage return or line feed, and a content holding
// the delimiter line, are refused (std::invalid_argument).
#pragma once

#include <chrono>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

namespace quillmar::service {

// The boundary for a local time.
std::string MakeBoundary(std::chrono::local_time<std::chrono::milliseconds> localTime);

class TMsMultiPartFormDataStream {
 public:
  // Boundary from the current local time.
  TMsMultiPartFormDataStream();
  explicit TMsMultiPartFormDataStream(std::chrono::local_time<std::chrono::milliseconds> localTime);

  // Adds the file as a part whose file name is the path as given. Throws
  // TransferIoError when the file cannot be opened or read.
  void AddFile(std::string_view fieldName, const std::filesystem::path& filePath,
               std::string_view contentType);
  // Adds the whole content of the stream, from its start, as a part.
  void AddStream(std::string_view fieldName, std::string_view fileName, std::istream& source,
                 std::string_view contentType);
  // Writes the closing delimiter.
  void PrepareStreamForDispatch();

  const std::string& Boundary() const noexcept { return m_boundary; }
  // "multipart/form-data; boundary=" + boundary.
  const std::string& RequestContentType() const noexcept { return m_requestContentType; }
  // The body written so far.
  const std::string& Data() const noexcept { return m_data; }

 private:
  std::string m_boundary;
  std::string m_requestContentType;
  std::string m_data;
};

}  // namespace quillmar::service
