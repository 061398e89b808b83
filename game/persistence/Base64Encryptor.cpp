#include "game/persistence/Base64Encryptor.h"

#include "game/persistence/CryptographicException.h"

namespace SaveSystem {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

[[noreturn]] void Invalid() {
    throw CryptographicException(
        "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
        "characters, or an illegal character among the padding characters.");
}

}  // namespace

std::string Base64Encryptor::EncodeBytes(const unsigned char* data, size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < size; i += 3) {
        unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i + 1 == size) {
        unsigned v = data[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == size) {
        unsigned v = (data[i] << 16) | (data[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string Base64Encryptor::DecodeBytes(const std::string& text) {
    // White space between groups is tolerated, as the usual decoders do.
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        clean += c;
    }
    if (clean.size() % 4 != 0) Invalid();
    size_t padding = 0;
    if (!clean.empty() && clean.back() == '=') padding = clean[clean.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4) {
        bool last = i + 4 == clean.size();
        int s[4];
        for (int k = 0; k < 4; ++k) {
            char c = clean[i + static_cast<size_t>(k)];
            if (c == '=' && last && k >= 4 - static_cast<int>(padding)) {
                s[k] = 0;
                continue;
            }
            s[k] = Sextet(c);
            if (s[k] < 0) Invalid();
        }
        unsigned v = (static_cast<unsigned>(s[0]) << 18) | (static_cast<unsigned>(s[1]) << 12) |
                     (static_cast<unsigned>(s[2]) << 6) | static_cast<unsigned>(s[3]);
        out += static_cast<char>((v >> 16) & 0xff);
        if (!(last && padding == 2)) out += static_cast<char>((v >> 8) & 0xff);
        if (!(last && padding >= 1)) out += static_cast<char>(v & 0xff);
    }
    return out;
}

std::string Base64Encryptor::Encrypt(const std::string& raw) {
    return EncodeBytes(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

std::string Base64Encryptor::Descrypt(const std::string& raw) { return DecodeBytes(raw); }

}  // namespace SaveSystem
