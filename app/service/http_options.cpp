#include "service/http_options.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "ini/settings.h"

namespace quillmar::service {

namespace {

// A decimal whole number from low to high, without sign or blanks around it
// (the ini reader has taken those off); none for any other text.
std::optional<long long> wholeNumber(std::string_view text, long long low, long long high) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
      value > high) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

HttpOptions ServiceHttpOptions(const std::filesystem::path& settingsFolder) noexcept {
  HttpOptions options;
  try {
    const ini::Settings settings(settingsFolder);
    if (const auto seconds = wholeNumber(settings.value(kConnectTimeoutSetting), 1, kMaxTimeoutSetting)) {
      options.connectTimeout = std::chrono::seconds(*seconds);
    }
    if (const auto seconds = wholeNumber(settings.value(kReplyTimeoutSetting), 1, kMaxTimeoutSetting)) {
      options.totalTimeout = std::chrono::seconds(*seconds);
    }
    if (const auto bytes =
            wholeNumber(settings.value(kReplyLimitSetting), kMinReplyLimitSetting, kMaxReplyLimitSetting)) {
      options.maxReplyBytes = static_cast<std::size_t>(*bytes);
    }
  } catch (...) {
    // An unreadable file: what was read so far, the defaults for the rest.
  }
  return options;
}

}  // namespace quillmar::service
