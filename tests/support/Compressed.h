#pragma once
// Compressed answer bodies for the HTTP client's tests and benchmark: the content codings a
// server may send (gzip, zlib-wrapped and bare deflate, brotli), made with the real encoders.
#include <brotli/encode.h>
#include <zlib.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace compressed {

// windowBits as zlib takes them: 15 + 16 gzip, 15 zlib-wrapped deflate, -15 bare deflate.
inline std::string Deflated(std::string_view data, int windowBits) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}
inline std::string Gzip(std::string_view data) { return Deflated(data, 15 + 16); }
inline std::string Zlib(std::string_view data) { return Deflated(data, 15); }
inline std::string RawDeflate(std::string_view data) { return Deflated(data, -15); }

inline std::string Brotli(std::string_view data) {
    std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
    std::string out(size, '\0');
    if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data())))
        throw std::runtime_error("BrotliEncoderCompress");
    out.resize(size);
    return out;
}

}  // namespace compressed
