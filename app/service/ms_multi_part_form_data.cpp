/*
 * Builds a form body in one in-memory string. The boundary, made from the local time at
 * construction, is shared by the request's content type, the parts and the closing delimiter.
 * AddFile opens a file and hands it to AddStream, which reads and checks the content before
 * appending the part. PrepareStreamForDispatch has to run once, after the last part and before the
 * body is sent.
 */
#include "service/ms_multi_part_form_data.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <stdexcept>

#include "service/service_errors.h"

namespace quillmar::service {

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::chrono::local_time<std::chrono::milliseconds> localNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The broken-down time ends at whole seconds, so the milliseconds come from the same clock
  // reading and are added back below.
  const auto milliseconds = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  // tm counts years from 1900 and months from 0, the calendar types count months from 1.
  const local_days day{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
  return local_time<std::chrono::milliseconds>{day + hours{local.tm_hour} + minutes{local.tm_min} +
                                               std::chrono::seconds{local.tm_sec}} +
         milliseconds;
}

// A name inside a quoted header value, with the bytes that would end the
// value or the header written as %XX.
std::string quotedHeaderValue(std::string_view name) {
  std::string value;
  value.reserve(name.size());
  for (char c : name) {
    switch (c) {
      case '"':
        value += "%22";
        break;
      case '\r':
        value += "%0D";
        break;
      case '\n':
        value += "%0A";
        break;
      default:
        value += c;
    }
  }
  return value;
}

}  // namespace

std::string MakeBoundary(std::chrono::local_time<std::chrono::milliseconds> localTime) {
  using namespace std::chrono;
  const auto day = floor<days>(localTime);
  const year_month_day date{day};
  const hh_mm_ss time{localTime - day};
  char text[32];
  // 5 March 2024, 14:07:09.042 gives "030524140709042": 15 digits, which with the 27 minus signs
  // make the 42 characters.
  std::snprintf(text, sizeof text, "%02u%02u%02d%02d%02d%02d%03d", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()) % 100,
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return std::string(27, '-') + text;
}

TMsMultiPartFormDataStream::TMsMultiPartFormDataStream() : TMsMultiPartFormDataStream(localNow()) {}

// The content type is built from m_boundary, so m_boundary must stay declared first in the class:
// members are initialised in declaration order.
TMsMultiPartFormDataStream::TMsMultiPartFormDataStream(
    std::chrono::local_time<std::chrono::milliseconds> localTime)
    : m_boundary(MakeBoundary(localTime)),
      m_requestContentType("multipart/form-data; boundary=" + m_boundary) {}

void TMsMultiPartFormDataStream::AddFile(std::string_view fieldName, const std::filesystem::path& filePath,
                                         std::string_view contentType) {
  std::ifstream file(filePath, std::ios::binary);
  if (!file) throw TransferIoError("Cannot open " + filePath.string() + " for reading");
  AddStream(fieldName, filePath.string(), file, contentType);
}

void TMsMultiPartFormDataStream::AddStream(std::string_view fieldName, std::string_view fileName,
                                           std::istream& source, std::string_view contentType) {
  if (contentType.find_first_of("\r\n") != std::string_view::npos) {
    throw std::invalid_argument("A content type holds a line break");
  }
  std::string content;
  try {
    // A stream already read to its end still has its end and fail flags set; without clearing them
    // the reads below would deliver nothing.
    source.clear();
    source.seekg(0, std::ios::beg);
    char buffer[65536];
    // The last, short block makes read report failure although bytes arrived, so gcount decides as
    // well. 70000 bytes come as 65536, then 4464, and a third read with a count of 0 ends the
    // loop.
    while (source.read(buffer, sizeof buffer) || source.gcount() > 0) {
      content.append(buffer, static_cast<std::size_t>(source.gcount()));
    }
  } catch (const std::exception&) {
    source.setstate(std::ios::badbit);
  }
  if (source.bad()) throw TransferIoError("Cannot read the content of " + std::string(fileName));
  // Content that holds the delimiter line would end the part early.
  const std::string delimiter = std::string(kCrLf) + "--" + m_boundary;
  // The blank line before the content ends in CR LF as well, so content
  // that begins with "--" and the boundary forms the delimiter too.
  if (content.find(delimiter) != std::string::npos || content.starts_with(delimiter.substr(kCrLf.size()))) {
    throw std::invalid_argument("The content of " + std::string(fileName) + " holds the form's boundary");
  }

  // The refusals above all come before this first append, so a refused part leaves the body as it
  // was. The CR LF that opens the delimiter belongs to it and not to the content before it, which
  // is why no line break is added after the content.
  m_data += delimiter;
  m_data += kCrLf;
  m_data += "Content-Disposition: form-data; name=\"";
  m_data += quotedHeaderValue(fieldName);
  m_data += "\"; filename=\"";
  m_data += quotedHeaderValue(fileName);
  m_data += "\"";
  m_data += kCrLf;
  m_data += "Content-Type: ";
  m_data += contentType;
  m_data += kCrLf;
  m_data += kCrLf;
  m_data += content;
}

// Nothing records that the form is closed: a second call appends another closing delimiter, and a
// part added later would stand behind the end of the form.
void TMsMultiPartFormDataStream::PrepareStreamForDispatch() {
  m_data += kCrLf;
  m_data += "--";
  m_data += m_boundary;
  m_data += "--";
  m_data += kCrLf;
}

}  // namespace quillmar::service
