#include "cipher/rc_codecs.h"

#include <array>

namespace quillmar::cipher {
namespace {

constexpr std::array<bool, 256> makeKeptBytes() {
    std::array<bool, 256> kept{};
    for (int c = 'A'; c <= 'Z'; ++c) {
        kept[c] = true;
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        kept[c] = true;
    }
    for (int c = '0'; c <= '9'; ++c) {
        kept[c] = true;
    }
    for (const char c : {'*', '-', '.', '@', '_'}) {
        kept[static_cast<unsigned char>(c)] = true;
    }
    return kept;
}

constexpr std::array<bool, 256> kKeptBytes = makeKeptBytes();
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::string Escape(std::string_view bytes) {
    std::string escaped(3 * bytes.size(), '\0');
    std::size_t length = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (kKeptBytes[byte]) {
            escaped[length++] = c;
        } else {
            escaped[length++] = '%';
            escaped[length++] = kUpperHexDigits[byte >> 4];
            escaped[length++] = kUpperHexDigits[byte & 0x0F];
        }
    }
    escaped.resize(length);
    return escaped;
}

std::string Unescape(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    std::size_t p = 0;
    while (p < text.size()) {
        const char c = text[p];
        if (c == '%' && p + 2 < text.size()) {
            const int high = hexValue(text[p + 1]);
            const int low = hexValue(text[p + 2]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                p += 3;
                continue;
            }
        }
        bytes.push_back(c);
        ++p;
    }
    return bytes;
}

}  // namespace quillmar::cipher
