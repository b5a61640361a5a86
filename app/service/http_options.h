// The limits of everything the program takes from the online service, in one
// place. The service's address arrives over plain HTTP, so every answer may
// come from a hostile or broken server: each is bounded in size, in items and
// in time.
//
//   exchange with the SOAP endpoint (HttpOptions, from the settings file):
//     connect                 10 s     setting ServiceConnectTimeout (seconds)
//     whole exchange          30 s     setting ServiceReplyTimeout (seconds)
//     reply size              16 MiB   setting ServiceReplyLimit (bytes)
//   reading a SOAP reply (soap::ReadLimits):
//     array items             at most the number asked for (max_rec), where
//                             one was asked for
//     expanded values         the reply-size limit: the texts a reply's
//                             values read into, each value counting
//                             kExpandedValueCost bytes more, so references
//                             (href/id) cannot multiply one record
//   server-address file       64 KiB, time-outs as the SOAP exchange
//   upload                    connect 30 s, whole exchange 10 min; only the
//                             reply's first 2049 bytes are read
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>

namespace quillmar::service {

inline constexpr std::chrono::milliseconds kDefaultConnectTimeout = std::chrono::seconds(10);
inline constexpr std::chrono::milliseconds kDefaultReplyTimeout = std::chrono::seconds(30);
inline constexpr std::size_t kDefaultReplyLimit = 16u * 1024u * 1024u;

inline constexpr std::chrono::milliseconds kUploadConnectTimeout = std::chrono::seconds(30);
inline constexpr std::chrono::milliseconds kUploadTimeout = std::chrono::minutes(10);
inline constexpr std::size_t kUploadReplyLength = 2049;

inline constexpr std::size_t kServerUrlFileLimit = 64u * 1024u;

// Every value a reply is read into counts this many bytes on top of its text
// against the expansion budget. A value's element takes at least this many
// bytes in the reply ("<a/>"), so a reply without references never expands
// past its own size.
inline constexpr std::size_t kExpandedValueCost = 4;

// Keys of the settings file (section [Settings]) and the ranges they are
// taken in; a value that is not a whole number in its range is ignored.
inline constexpr const char* kConnectTimeoutSetting = "ServiceConnectTimeout";
inline constexpr const char* kReplyTimeoutSetting = "ServiceReplyTimeout";
inline constexpr const char* kReplyLimitSetting = "ServiceReplyLimit";
inline constexpr long long kMaxTimeoutSetting = 3600;                     // seconds
inline constexpr long long kMinReplyLimitSetting = 1024;                  // bytes
inline constexpr long long kMaxReplyLimitSetting = 1024LL * 1024 * 1024;  // bytes

// Limits of one HTTP exchange with the online service.
struct HttpOptions {
  // Time to establish the TCP connection.
  std::chrono::milliseconds connectTimeout = kDefaultConnectTimeout;
  // Time for the whole exchange, from connecting to the last byte of the
  // answer; a server that accepts and stays silent ends in a
  // TransportFailure once it has passed.
  std::chrono::milliseconds totalTimeout = kDefaultReplyTimeout;
  // Bytes of the answer's body taken at most; a longer answer is broken off
  // and fails.
  std::size_t maxReplyBytes = kDefaultReplyLimit;
};

// The limits of the SOAP exchanges as the settings file in the folder sets
// them ("Quillmar.settings", section [Settings]); the defaults above for a
// missing file or key and for a value out of its range. Never fails.
HttpOptions ServiceHttpOptions(const std::filesystem::path& settingsFolder) noexcept;

}  // namespace quillmar::service
