/*
 * Packs a text into a small binary stream, unpacks and checks it, and moves whole files to and
 * from disk. WriteBinary encodes first and hands the bytes to WriteWhole, which swaps the finished
 * file into place; ReadBinary runs ReadWhole and then DecodeBinary. The lower read and decode
 * steps report trouble by throwing, and ReadBinary turns that into a log entry and an empty
 * result. Encoder and decoder must agree on every byte, so they have to change together.
 */
#include "game/persistence/FileSave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Exceptions.h"

namespace SaveSystem {
namespace {

// Lowest byte first, whatever the machine's own order: 1 gives 01 00 00 00 and -1 gives ff ff ff
// ff.
void PutInt32(std::string& out, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xff);
}

// Walks forward through the bytes. It holds only a reference, so the string has to outlive the
// reader.
struct ByteReader {
    const std::string& bytes;
    size_t at = 0;

    // The bounds test comes before each access, so a cut-off file ends in an exception that names
    // the part being read.
    uint8_t Byte(const char* what) {
        if (at >= bytes.size()) throw engine::FormatException(std::string("The file ends inside the ") + what + ".");
        return static_cast<uint8_t>(bytes[at++]);
    }
    // Mirrors PutInt32, and reads through Byte so that a file ending inside the number is noticed.
    int32_t Int32(const char* what) {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte(what)) << (8 * i);
        return static_cast<int32_t>(bits);
    }
};

}  // namespace

std::string FileSave::EncodeBinary(const std::string& text) {
    std::string out;
    // The framing takes at most 28 bytes: 17 for the header, 5 before the length, up to 5 for the
    // length and 1 at the end. The text is then appended without a second allocation.
    out.reserve(text.size() + 32);
    out += '\x00';      // header record
    PutInt32(out, 1);   // root object id
    PutInt32(out, -1);  // header id
    PutInt32(out, 1);   // major version
    PutInt32(out, 0);   // minor version
    out += '\x06';      // string object record
    PutInt32(out, 1);   // object id
    uint32_t length = static_cast<uint32_t>(text.size());
    // Seven bits per byte, lowest group first, with the top bit set while more follow: 300 becomes
    // ac 02. Testing at the end makes an empty text still write one zero byte.
    do {
        uint8_t group = length & 0x7f;
        length >>= 7;
        out += static_cast<char>(length != 0 ? group | 0x80 : group);
    } while (length != 0);
    out += text;
    out += '\x0b';  // end of stream
    return out;
}

std::string FileSave::DecodeBinary(const std::string& bytes) {
    ByteReader in{bytes};
    if (in.Byte("header") != 0x00) throw engine::FormatException("The stream does not start with a header record.");
    // Both ids are read only to step over them; their values are not checked.
    in.Int32("header");
    in.Int32("header");
    int32_t major = in.Int32("header");
    int32_t minor = in.Int32("header");
    if (major != 1 || minor != 0) {
        throw engine::FormatException("Unsupported stream version " + std::to_string(major) + "." +
                                      std::to_string(minor) + ".");
    }
    uint8_t record = in.Byte("stream");
    if (record != 0x06) {
        throw engine::FormatException("The stream holds record type " + std::to_string(record) + ", not a text.");
    }
    in.Int32("text record");
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        // Five groups, at shifts 0 to 28, cover a 32-bit length; a sixth is refused before it
        // could shift past the type's width.
        if (shift > 28) throw engine::FormatException("The text length is malformed.");
        uint8_t group = in.Byte("text length");
        // For ac 02 this adds 44 and then 2 << 7, which is 256, giving 300.
        length |= static_cast<uint32_t>(group & 0x7f) << shift;
        if ((group & 0x80) == 0) break;
    }
    // in.at never passes bytes.size(), so the subtraction cannot wrap. Without this test substr
    // would quietly return a shorter text.
    if (length > bytes.size() - in.at) throw engine::FormatException("The file ends inside the text.");
    std::string text = bytes.substr(in.at, length);
    in.at += length;
    if (in.Byte("stream end") != 0x0b) throw engine::FormatException("The stream lacks its end record.");
    if (in.at != bytes.size()) throw engine::FormatException("The file has bytes after the end of the stream.");
    return text;
}

void FileSave::LogSaveError(const std::string& description) {
    engine::Log::Error("Error while saving: Read ERRORS-file.\n" + description);
}

void FileSave::LogLoadError(const std::string& description) {
    engine::Log::Error("Error while loading: Read ERRORS-file.\n" + description);
}

// The temporary file sits beside the target, so the rename stays within one folder and replaces
// the old file in a single step. Failures are logged and not returned, so callers cannot tell from
// the call whether the write succeeded.
void FileSave::WriteWhole(const std::filesystem::path& filePath, const std::string& bytes) {
    std::filesystem::path temporary = filePath;
    temporary += ".tmp";
    // O_TRUNC empties a temporary file left behind by an earlier interrupted write.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogSaveError("Cannot open " + temporary.string() + ": " + std::strerror(errno));
        return;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from done; a call interrupted
        // by a signal is repeated.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The text is taken first because close and unlink may overwrite errno.
            std::string reason = std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            LogSaveError("Cannot write " + temporary.string() + ": " + reason);
            return;
        }
        done += static_cast<size_t>(n);
    }
    // The data has to reach the disk before the rename; otherwise a crash could leave the new name
    // on incomplete content.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        LogSaveError("Cannot write " + temporary.string() + ": " + reason);
        return;
    }
    if (::rename(temporary.c_str(), filePath.c_str()) != 0) {
        std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        LogSaveError("Cannot replace " + filePath.string() + ": " + reason);
    }
}

std::string FileSave::ReadWhole(const std::filesystem::path& filePath) {
    int fd = ::open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw engine::InvalidOperationException("Cannot open " + filePath.string() + ": " + std::strerror(errno));
    std::string content;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::string reason = std::strerror(errno);
            ::close(fd);
            throw engine::InvalidOperationException("Cannot read " + filePath.string() + ": " + reason);
        }
        // Zero marks the end of the file; an empty file therefore gives an empty string, not an
        // error.
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

void FileSave::WriteBinary(const std::filesystem::path& filePath, const std::string& text) {
    WriteWhole(filePath, EncodeBinary(text));
}

// None means the file could not be opened, read or decoded; a stored empty text comes back as an
// empty string.
std::optional<std::string> FileSave::ReadBinary(const std::filesystem::path& filePath) {
    try {
        return DecodeBinary(ReadWhole(filePath));
    } catch (const std::exception& e) {
        LogLoadError(e.what());
        return std::nullopt;
    }
}

}  // namespace SaveSystem
