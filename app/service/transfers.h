// The plain HTTP transfers with the online service: the server-address file
// fetched at start, the multipart upload of a submitted document and the
// download address of a built project. All go through libcurl, which honours
// the usual proxy environment variables (http_proxy, https_proxy, no_proxy).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "service/http_options.h"
#include "service/service_session.h"

namespace quillmar::service {

inline constexpr const char* kServerUrlFileName = "ServerUrl.ini";

// Fetches the address (http or https, redirects followed), taking at most
// options.maxReplyBytes bytes, in chunks of at most 65536 bytes. Answers
// false, leaving the file untouched, when no answer arrived (no connection,
// time-out before the reply began); throws ReplyTooLarge, leaving the file
// untouched, when the answer is longer than the limit; otherwise creates or
// empties the file, writes what arrived and answers true: an HTTP error page
// is stored like any other answer, and a transfer that breaks off keeps what
// arrived. Throws TransferIoError when the file cannot be created or written.
// agentName is sent as the user agent (the program file's name).
bool DownloadUrlToFile(const std::string& address, const std::filesystem::path& file,
                       std::string_view agentName, const HttpOptions& options = {});

// Start-up: downloads the bootstrap address to "ServerUrl.ini" in the program
// folder, at most kServerUrlFileLimit bytes (options give the time limits),
// and reads section "Server": "Url" is stored as the service host as read,
// then replaced by its decryption; then "Port" the same way as the service
// port. A download that answers false sets host and port to empty. Any
// failure ends the loading silently and keeps what was stored before it (a
// "Url" that does not decrypt leaves the text as read as host and the port
// unchanged), except an answer past the size limit: host and port are set to
// empty, the earlier file stays, and the message to show is answered
// ("The server-address file at <address> is larger than 65536 bytes; ...").
// Answers the empty text when there is nothing to show. Never fails.
std::string LoadServerAddress(ServiceSession& session, const std::string& bootstrapAddress,
                              const std::filesystem::path& programFolder, std::string_view cipherKey,
                              std::string_view agentName, const HttpOptions& options = {}) noexcept;

// Posts the file as the multipart form field "File1" (file name: the path as
// given, content type "application/zip") to the upload address and answers
// whether the page confirmed it (IsUploadConfirmed); only the answer's first
// kUploadReplyLength bytes are read. Throws TransferIoError when the file
// cannot be read and TransportFailure when the exchange fails or the page
// answers an HTTP error status.
bool UploadZip(const std::string& uploadUrl, const std::filesystem::path& file,
               const HttpOptions& options = {kUploadConnectTimeout, kUploadTimeout});

// The upload page's answer: its first 2049 bytes, ended at the first zero
// byte, without bytes 0x00-0x20 at both ends; true when its first seven
// characters are "SUCCESS" in any letter case.
bool IsUploadConfirmed(std::string_view reply) noexcept;

// The download address of a built project: download base +
// "/kestrinProjects/" + database name + session id + ".zip", the two names
// run together. Bytes of the two names other than A-Z, a-z, 0-9, "-", ".",
// "_" and "~" are written as %XX, so a name cannot leave the folder or the
// path of the address.
std::string ProjectDownloadUrl(std::string_view downloadBase, std::string_view databaseName,
                               std::string_view sessionId);

}  // namespace quillmar::service
