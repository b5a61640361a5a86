/*
 * Moves files over HTTP, with a transport created anew for each exchange, and sorts the outcome
 * into a plain answer or an exception. LoadServerAddress builds on DownloadUrlToFile: the
 * downloaded ini file is read back from disk, and its host and port end up in the session.
 * UploadZip posts a multipart body and lets IsUploadConfirmed judge the captured start of the
 * answer. ProjectDownloadUrl contacts no server; it puts an address together as text.
 */
#include "service/transfers.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "cipher/stored_form.h"
#include "ini/ini_file.h"
#include "service/http_transport.h"
#include "service/ms_multi_part_form_data.h"
#include "service/service_errors.h"
#include "text/ascii.h"

namespace quillmar::service {

namespace {

constexpr std::size_t kDownloadChunk = 65536;

bool isUnreservedUrlByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

void appendPercentEncoded(std::string& url, std::string_view text) {
  for (char c : text) {
    // Where char is signed, a byte above 0x7F would be negative without this cast, and the shift
    // below would index outside the digit table.
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreservedUrlByte(byte)) {
      url += c;
    } else {
      url += '%';
      // High half first: "/" is 0x2F, so its halves 2 and 15 give "%2F".
      url += ascii::kUpperHexDigits[byte >> 4];
      url += ascii::kUpperHexDigits[byte & 0x0F];
    }
  }
}

}  // namespace

bool DownloadUrlToFile(const std::string& address, const std::filesystem::path& file,
                       std::string_view agentName, const HttpOptions& options) {
  // No address (none configured) is one that cannot be opened; the HTTP
  // client is not even loaded for it.
  if (address.empty()) return false;
  HttpTransport transport;
  HttpRequest request;
  request.url = address;
  request.userAgent = std::string(agentName);
  request.followRedirects = true;
  request.protocols = "http,https";

  // The answer is held (within the limit) until it has ended, so that an
  // address that cannot be opened or an answer past the limit leaves the
  // file untouched.
  std::string content;
  const HttpResult result = transport.perform(
      request, options,
      [&](std::string_view bytes) {
        // No size check is made here; the transport counts against options.maxReplyBytes and
        // reports an excess as tooLarge.
        content.append(bytes);
        return true;
      },
      kDownloadChunk);
  // Has to come before the file is opened, because an answer cut off at the limit would otherwise
  // replace the stored one.
  if (result.tooLarge) {
    throw ReplyTooLarge(
        "The answer from " + address + " is larger than " + std::to_string(options.maxReplyBytes) + " bytes",
        options.maxReplyBytes, result.status);
  }
  if (result.status == 0) return false;  // no answer: the address could not be opened
  // Opening empties the file, so from here on a failed write has already cost the earlier content.
  std::ofstream output(file, std::ios::binary | std::ios::trunc);
  if (!output) throw TransferIoError("Cannot create " + file.string());
  output.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing flushes the buffered bytes, so a full disk may show only now; the stream is therefore
  // tested after it.
  output.close();
  if (!output) throw TransferIoError("Cannot write to " + file.string());
  return true;
}

std::string LoadServerAddress(ServiceSession& session, const std::string& bootstrapAddress,
                              const std::filesystem::path& programFolder, std::string_view cipherKey,
                              std::string_view agentName, const HttpOptions& options) noexcept {
  // The function is noexcept, so an exception that got past the handlers below would end the
  // program.
  try {
    const auto file = programFolder / kServerUrlFileName;
    HttpOptions download = options;
    // Replaces just the size limit; the caller's time limits stay in force.
    download.maxReplyBytes = kServerUrlFileLimit;
    bool downloaded = false;
    try {
      downloaded = DownloadUrlToFile(bootstrapAddress, file, agentName, download);
    } catch (const ReplyTooLarge& failure) {
      session.SetServerHost("");
      session.SetServerPort("");
      return "The server-address file at " + bootstrapAddress + " is larger than " +
             std::to_string(failure.limit()) + " bytes; the address of the Quillmar server was not loaded.";
    }
    if (!downloaded) {
      session.SetServerHost("");
      session.SetServerPort("");
      return {};
    }
    const ini::IniFile serverUrl(file);
    const std::string host = serverUrl.ReadString("Server", "Url", "");
    session.SetServerHost(host);
    session.SetServerHost(cipher::DecryptStored(host, cipherKey));
    const std::string port = serverUrl.ReadString("Server", "Port", "");
    session.SetServerPort(port);
    session.SetServerPort(cipher::DecryptStored(port, cipherKey));
  } catch (...) {
    // Loading ends silently; what was stored so far stays.
  }
  return {};
}

bool IsUploadConfirmed(std::string_view reply) noexcept {
  reply = reply.substr(0, std::min(reply.size(), kUploadReplyLength));
  // Without a zero byte, find answers npos and substr keeps the whole text.
  reply = reply.substr(0, reply.find('\0'));
  // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as blanks.
  auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!reply.empty() && isTrimmed(reply.front())) reply.remove_prefix(1);
  while (!reply.empty() && isTrimmed(reply.back())) reply.remove_suffix(1);
  constexpr std::string_view kSuccess = "SUCCESS";
  // A prefix test: "\r\n success 12" and "SUCCESSFUL" both confirm, "OK SUCCESS" does not.
  return reply.size() >= kSuccess.size() &&
         ascii::equalsIgnoringCase(reply.substr(0, kSuccess.size()), kSuccess);
}

bool UploadZip(const std::string& uploadUrl, const std::filesystem::path& file, const HttpOptions& options) {
  TMsMultiPartFormDataStream stream;
  stream.AddFile("File1", file, "application/zip");
  stream.PrepareStreamForDispatch();

  HttpTransport transport;
  HttpRequest request;
  request.url = uploadUrl;
  request.method = "POST";
  // The content type must come from the same stream as the body, since it names the boundary that
  // separates the parts. "Expect:" with nothing after the colon makes libcurl leave that header
  // out, so the post does not wait for a 100 Continue.
  request.headers = {"Content-Type: " + stream.RequestContentType(), "Accept: text/html, */*", "Expect:"};
  request.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
  request.acceptCookies = true;
  request.body = stream.Data();

  // Only the first 2049 bytes of the answer count; reading stops there.
  std::string reply;
  const HttpResult result = transport.perform(request, options, [&](std::string_view bytes) {
    // With 2000 bytes held and 100 arriving, 49 are taken and the false below stops the transfer.
    // The reply never grows past the limit, so the subtraction cannot wrap.
    reply.append(bytes.substr(0, std::min(bytes.size(), kUploadReplyLength - reply.size())));
    return reply.size() < kUploadReplyLength;
  });
  if (!result.completed())
    throw TransportFailure("Upload to " + uploadUrl + ": " + result.error, result.status);
  // Tested before the text is looked at, so an error page that happens to begin with the success
  // word does not count.
  if (result.status < 200 || result.status > 299) {
    throw TransportFailure("Upload to " + uploadUrl + ": HTTP status " + std::to_string(result.status),
                           result.status);
  }
  return IsUploadConfirmed(reply);
}

std::string ProjectDownloadUrl(std::string_view downloadBase, std::string_view databaseName,
                               std::string_view sessionId) {
  // The base goes in unescaped. Database "Shop 1" and session "ab12" add
  // "/kestrinProjects/Shop%201ab12.zip" to it.
  std::string url(downloadBase);
  url += "/kestrinProjects/";
  appendPercentEncoded(url, databaseName);
  appendPercentEncoded(url, sessionId);
  url += ".zip";
  return url;
}

}  // namespace quillmar::service
