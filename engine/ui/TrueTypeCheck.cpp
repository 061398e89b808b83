// Checks a TrueType font before the rasteriser reads it: every table, glyph mapping and outline
// it would touch is bounds-checked. Sections, in order:
//   the file       the font's bytes and the checked reads over them
//   tables         the table directory and the headers
//   glyphs         code point to glyph, metrics and where a glyph's data lies
//   outlines       simple and composite outlines walked as the rasteriser walks them
//   the check      the entry point
#include "engine/ui/TrueTypeCheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Exceptions.h"

namespace engine::truetype {
namespace {

// Composite glyphs nest at most this deep, and a glyph has at most this many outline vertices.
constexpr int kMaxDepth = 16;
// Only Composite compares against this. Its total counts a part again each time it is placed, so a
// few small glyphs nested in one another can reach the limit: a part placed twice at each of 16
// levels already makes 65536 copies.
constexpr long kMaxVertices = 1 << 20;

// A table's place in the file, counted from the first byte. ReadDirectory checks that the range
// fits the file as it fills this in, so later code only has to test its reads against end().
struct Table {
    std::uint32_t offset = 0, length = 0;
    bool found = false;
    std::uint32_t end() const { return offset + length; }
};

// What the check keeps of a glyph: a box around its points and a vertex count. The box means
// nothing while empty is true, so that is tested before the box is used.
struct Outline {
    bool empty = true;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    long vertices = 0;
};

// ---- the file -------------------------------------------------------------------------------
class FontFile {
public:
    // Both arguments are held by reference and must outlive the object; Check keeps to this by
    // building and running it within one statement.
    FontFile(const std::vector<unsigned char>& bytes, const std::string& name) : b_(bytes), name_(name) {}

    // The order matters: the directory gives the tables, the headers give numGlyphs_ and the
    // character map, and only then can state_ and outlines_ be sized. Neither vector may be
    // resized afterwards, because CheckGlyph holds references into them while it recurses. A count
    // of zero or less yields an empty list, though the headers are still checked.
    Checked Run(int first, int count) {
        ReadDirectory();
        ReadHeaders();
        Checked out;
        out.glyphs.reserve(static_cast<std::size_t>(std::max(0, count)));
        state_.assign(static_cast<std::size_t>(numGlyphs_), 0);
        outlines_.assign(static_cast<std::size_t>(numGlyphs_), {});
        for (int i = 0; i < count; ++i) {
            int g = GlyphOf(static_cast<std::uint32_t>(first + i));
            // A map may name a glyph the font does not have. Glyph 0 takes its place, which exists
            // because ReadHeaders refuses a font with no glyphs. The swap comes before the checks
            // so that the glyph handed out is the one checked.
            if (g >= numGlyphs_) g = 0;
            out.glyphs.push_back(g);
            CheckMetrics(g);
            CheckGlyph(g, 0);
        }
        return out;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const { throw FormatException(name_ + ": " + what); }

    // Tells whether length bytes from offset fit before end. Subtracting from end, once offset <=
    // end is known, avoids a sum that could wrap. With end 100, offset 96 and length 8, only 4
    // bytes are left and the answer is false.
    bool Has(std::uint64_t offset, std::uint64_t length, std::uint64_t end) const {
        return end <= b_.size() && offset <= end && length <= end - offset;
    }
    bool Has(std::uint64_t offset, std::uint64_t length) const { return Has(offset, length, b_.size()); }
    // These readers take big-endian values and test no bounds themselves: the caller must first
    // have covered the bytes with Has, need, take or a table length check.
    std::uint8_t U8(std::uint64_t at) const { return b_[at]; }
    std::uint16_t U16(std::uint64_t at) const { return static_cast<std::uint16_t>(b_[at] << 8 | b_[at + 1]); }
    std::int16_t S16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::uint64_t at) const {
        // Each byte is widened before its shift. A plain byte would become a signed int, and a top
        // byte of 128 or more shifted by 24 would not fit in it.
        return std::uint32_t{b_[at]} << 24 | std::uint32_t{b_[at + 1]} << 16 | std::uint32_t{b_[at + 2]} << 8 |
               b_[at + 3];
    }

    // ---- tables -----------------------------------------------------------------------------
    // The rasteriser takes the first directory entry of a tag; so does this.
    void ReadDirectory() {
        if (!Has(0, 12)) Fail("too short to be a font (" + std::to_string(b_.size()) + " bytes)");
        const std::uint32_t version = U32(0);
        // These two kinds would fail the general test below as well; they are picked out first to
        // give a more useful message.
        if (version == 0x4F54544F) Fail("PostScript (CFF) outlines are not supported; use a TrueType font");
        if (version == 0x74746366) Fail("a font collection; use a single TrueType font");
        if (version != 0x00010000 && version != 0x74727565) Fail("not a TrueType font");
        const std::uint16_t tables = U16(4);
        // A 12-byte header is followed by 16 bytes per entry, so 7 tables need 124 bytes. Once
        // this holds, the loop below can read its entries without further tests.
        if (!Has(12, std::uint64_t{tables} * 16)) Fail("the table directory runs past the end of the file");
        struct Want {
            const char* tag;
            Table* table;
        } wanted[] = {{"cmap", &cmap_}, {"head", &head_}, {"hhea", &hhea_}, {"hmtx", &hmtx_},
                      {"loca", &loca_}, {"glyf", &glyf_}, {"maxp", &maxp_}};
        for (std::uint32_t i = 0; i < tables; ++i) {
            const std::uint64_t entry = 12 + 16 * std::uint64_t{i};
            for (auto& w : wanted) {
                // Because found is tested first, a later entry with the same tag is passed over
                // and its range is not even looked at.
                if (w.table->found || std::memcmp(&b_[entry], w.tag, 4) != 0) continue;
                w.table->found = true;
                w.table->offset = U32(entry + 8);
                w.table->length = U32(entry + 12);
                // The 32-bit offset and length are widened to 64 bits in this call, so a huge pair
                // fails instead of wrapping round to a small sum.
                if (!Has(w.table->offset, w.table->length))
                    Fail(std::string("the '") + w.tag + "' table runs past the end of the file");
            }
        }
        for (auto& w : wanted)
            if (!w.table->found) Fail(std::string("no '") + w.tag + "' table");
    }

    void ReadHeaders() {
        // Each minimum covers the fixed fields read below: 'head' up to byte 52, 'hhea' up to 36,
        // 'maxp' up to 6 and 'cmap' up to 4. Without them, those reads could pass the end of the
        // file when a short table lies last.
        if (head_.length < 54) Fail("the 'head' table is too short");
        if (hhea_.length < 36) Fail("the 'hhea' table is too short");
        if (maxp_.length < 6) Fail("the 'maxp' table is too short");
        if (cmap_.length < 4) Fail("the 'cmap' table is too short");
        // Selects how Locate reads 'loca': 0 for 16-bit entries holding half the offset, 1 for
        // 32-bit entries holding the offset itself.
        locFormat_ = U16(head_.offset + 50);
        if (locFormat_ > 1) Fail("unknown 'loca' format " + std::to_string(locFormat_));
        numGlyphs_ = U16(maxp_.offset + 4);
        if (numGlyphs_ == 0) Fail("no glyphs");
        // Descent is normally negative, being below the baseline: 1900 and -500 give a line height
        // of 2400.
        const int ascent = S16(hhea_.offset + 4), descent = S16(hhea_.offset + 6);
        if (ascent - descent <= 0) Fail("the line height (ascent less descent) is not positive");
        // Glyphs beyond this count share the last full record, at index numLong_ - 1, so zero
        // cannot be allowed.
        numLong_ = U16(hhea_.offset + 34);
        if (numLong_ == 0) Fail("no horizontal metrics");
        const std::uint16_t encodings = U16(cmap_.offset + 2);
        if (!Has(cmap_.offset + 4, std::uint64_t{encodings} * 8, cmap_.end()))
            Fail("the 'cmap' encodings run past the table");
        // The same choice of character map as the rasteriser: the last Unicode one.
        for (std::uint32_t i = 0; i < encodings; ++i) {
            const std::uint64_t record = cmap_.offset + 4 + 8 * std::uint64_t{i};
            const std::uint16_t platform = U16(record), encoding = U16(record + 2);
            // The stored offset counts from the start of 'cmap'. Each match overwrites the one
            // before, and only the final choice is tested against the table, after the loop.
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
                indexMap_ = std::uint64_t{cmap_.offset} + U32(record + 4);
        }
        if (indexMap_ == 0) Fail("no Unicode character map");
        // Covers the two bytes of the format number, which GlyphOf reads before any check of its
        // own.
        if (!Has(indexMap_, 2, cmap_.end())) Fail("the character map lies outside the 'cmap' table");
    }

    // ---- glyphs -----------------------------------------------------------------------------
    // Code point to glyph, as the rasteriser maps it, with every read checked.
    int GlyphOf(std::uint32_t cp) const {
        const std::uint64_t m = indexMap_, end = cmap_.end();
        auto need = [&](std::uint64_t at, std::uint64_t n) {
            if (!Has(at, n, end)) Fail("the character map runs past the 'cmap' table");
        };
        switch (U16(m)) {
            case 0: {
                need(m, 4);
                const std::int64_t bytes = U16(m + 2);
                // The length includes a 6-byte header, so 262 bytes map code points 0 to 255. The
                // signed 64-bit type lets a length under 6 give a negative limit, and then no code
                // point passes.
                if (cp >= bytes - 6) return 0;
                need(m + 6 + cp, 1);
                return U8(m + 6 + cp);
            }
            case 6: {
                need(m, 10);
                const std::uint32_t first = U16(m + 6), count = U16(m + 8);
                if (cp < first || cp >= first + count) return 0;
                // Entries are 2 bytes each and start at the map's first code point: with first 32,
                // code point 65 is entry 33, read 66 bytes into the array.
                need(m + 10 + 2 * (cp - first), 2);
                return U16(m + 10 + 2 * (cp - first));
            }
            case 4: {
                need(m, 14);
                if (cp > 0xFFFF) return 0;
                const std::uint64_t segments = U16(m + 6) >> 1;
                // Four arrays of one 16-bit value per segment follow, with 2 bytes of padding
                // after the first: segment ends, starts, deltas and range offsets. This one test
                // covers the reads from all four. For 2 segments they begin at m + 14, 20, 24 and
                // 28, and stop at m + 32.
                need(m + 14, segments * 8 + 2);
                for (std::uint64_t item = 0; item < segments; ++item) {
                    // The first segment that ends at or after cp decides. If cp lies before that
                    // segment's start, it falls in a gap and has no glyph.
                    if (U16(m + 14 + 2 * item) < cp) continue;
                    const std::uint32_t start = U16(m + 14 + segments * 2 + 2 + 2 * item);
                    if (cp < start) return 0;
                    const std::uint64_t rangeAt = m + 14 + segments * 6 + 2 + 2 * item;
                    const std::uint16_t offset = U16(rangeAt);
                    // The sum is cut to 16 bits, as the map's arithmetic is modulo 65536. Code
                    // point 65 with delta -29 gives glyph 36.
                    if (offset == 0)
                        return static_cast<std::uint16_t>(cp + S16(m + 14 + segments * 4 + 2 + 2 * item));
                    // The offset counts from the range entry itself, not from the start of the
                    // map. An entry at 100 with offset 8, and cp two past the segment's start,
                    // reads bytes 112 and 113. This can land beyond the arrays tested above, so it
                    // needs its own test.
                    const std::uint64_t at = rangeAt + offset + 2 * std::uint64_t{cp - start};
                    need(at, 2);
                    return U16(at);
                }
                return 0;
            }
            case 12:
            case 13: {
                need(m, 16);
                const std::uint64_t groups = U32(m + 12);
                // The 64-bit product cannot wrap, so a huge group count fails here before the loop
                // starts.
                need(m + 16, groups * 12);
                for (std::uint64_t i = 0; i < groups; ++i) {
                    const std::uint64_t group = m + 16 + 12 * i;
                    const std::uint32_t lo = U32(group), hi = U32(group + 4);
                    if (cp < lo || cp > hi) continue;
                    // Format 12 numbers a group's glyphs in sequence; format 13 gives the whole
                    // group one glyph. In a group that starts at code point 100 with glyph 7, code
                    // point 103 is glyph 10 in the first and glyph 7 in the second.
                    const std::uint64_t glyph = U32(group + 8) + (U16(m) == 12 ? cp - lo : 0);
                    return glyph > 0xFFFF ? 0 : static_cast<int>(glyph);
                }
                return 0;
            }
            default:
                return 0;
        }
    }

    // The first numLong_ glyphs have 4-byte records of advance and bearing. Later ones share the
    // last record's advance and have only a 2-byte bearing, stored after the records. With 3
    // records, glyph 5 uses bytes 8 to 11 and bytes 16 and 17 of the table.
    void CheckMetrics(int g) const {
        const std::uint64_t longs = numLong_;
        const bool ok = static_cast<std::uint64_t>(g) < longs
                            ? Has(hmtx_.offset + 4 * std::uint64_t(g), 4, hmtx_.end())
                            : Has(hmtx_.offset + 4 * (longs - 1), 4, hmtx_.end()) &&
                                  Has(hmtx_.offset + 4 * longs + 2 * (g - longs), 2, hmtx_.end());
        if (!ok) Fail("the horizontal metrics of glyph " + std::to_string(g) + " lie outside the 'hmtx' table");
    }

    // Where glyph g's data lies in the file; an empty range for a glyph without an outline.
    std::pair<std::uint64_t, std::uint64_t> Locate(int g) const {
        const std::uint64_t n = static_cast<std::uint64_t>(g);
        std::uint64_t from = 0, to = 0;
        if (locFormat_ == 0) {
            // A glyph ends where the next entry starts, so two neighbouring entries are needed,
            // even for the last glyph.
            if (!Has(loca_.offset + 2 * n, 4, loca_.end())) Fail("glyph " + std::to_string(g) + " is not in 'loca'");
            from = 2 * std::uint64_t{U16(loca_.offset + 2 * n)};
            to = 2 * std::uint64_t{U16(loca_.offset + 2 * n + 2)};
        } else {
            if (!Has(loca_.offset + 4 * n, 8, loca_.end())) Fail("glyph " + std::to_string(g) + " is not in 'loca'");
            from = U32(loca_.offset + 4 * n);
            to = U32(loca_.offset + 4 * n + 4);
        }
        // Tested before the range check, so equal offsets mean no outline even when they point
        // past the table. The pair 0, 0 cannot be mistaken for real data, whose start is below its
        // end.
        if (from == to) return {0, 0};
        if (from > to || to > glyf_.length) Fail("glyph " + std::to_string(g) + " lies outside the 'glyf' table");
        return {glyf_.offset + from, glyf_.offset + to};
    }

    // ---- outlines ---------------------------------------------------------------------------
    const Outline& CheckGlyph(int g, int depth) {
        auto& state = state_[static_cast<std::size_t>(g)];
        auto& outline = outlines_[static_cast<std::size_t>(g)];
        if (state == 2) return outline;
        if (state == 1) Fail("composite glyph " + std::to_string(g) + " contains itself");
        if (depth > kMaxDepth) Fail("composite glyphs nest too deep");
        state = 1;
        const auto [from, to] = Locate(g);
        if (from != to) {
            if (to - from < 10) Fail("glyph " + std::to_string(g) + " is shorter than its header");
            // The sign picks the kind of glyph: positive for a simple outline, negative for a
            // composite. Zero leaves the outline empty.
            const int contours = S16(from);
            if (contours > 0) outline = Simple(g, from, to, contours);
            if (contours < 0) outline = Composite(g, from, to, depth);
            if (!outline.empty) {
                // The glyph's own box sizes its bitmap; its points lie in that box or widen it.
                outline.minX = std::min<int>(outline.minX, S16(from + 2));
                outline.minY = std::min<int>(outline.minY, S16(from + 4));
                outline.maxX = std::max<int>(outline.maxX, S16(from + 6));
                outline.maxY = std::max<int>(outline.maxY, S16(from + 8));
            }
        }
        state = 2;
        return outline;
    }

    // Walks the data in its stored order: contour ends, instructions, flags, x values, y values.
    // The last contour end gives the point count, and the flags decide how many bytes each
    // coordinate takes, so each section can be located only after the ones before it.
    Outline Simple(int g, std::uint64_t from, std::uint64_t to, int contours) const {
        const std::string which = "glyph " + std::to_string(g);
        const std::uint64_t ends = from + 10;
        if (!Has(ends, 2 * std::uint64_t(contours) + 2, to)) Fail(which + ": its contours run past its data");
        int previous = -1;
        for (int c = 0; c < contours; ++c) {
            const int last = U16(ends + 2 * std::uint64_t(c));
            // Strictly rising ends give each contour at least one point. Starting from -1 also
            // makes n at least 1, which the flags[n - 1] test at the end depends on.
            if (last <= previous) Fail(which + ": its contour ends are out of order");
            previous = last;
        }
        const int n = previous + 1;
        const std::uint64_t instructions = U16(ends + 2 * std::uint64_t(contours));
        std::uint64_t p = ends + 2 * std::uint64_t(contours) + 2 + instructions;
        if (p > to) Fail(which + ": its instructions run past its data");
        auto take = [&](std::uint64_t bytes) {
            if (!Has(p, bytes, to)) Fail(which + ": its points run past its data");
            const std::uint64_t at = p;
            p += bytes;
            return at;
        };
        std::vector<std::uint8_t> flags(static_cast<std::size_t>(n));
        // A flag with bit 8 set is followed by a count of further points sharing it, so a count of
        // 3 covers 4 points in all. As repeat starts at 0, flags[i - 1] is not reached for the
        // first point. A count left over after the last point is ignored.
        for (int i = 0, repeat = 0; i < n; ++i) {
            if (repeat == 0) {
                flags[i] = U8(take(1));
                if (flags[i] & 8) repeat = U8(take(1));
            } else {
                flags[i] = flags[i - 1];
                --repeat;
            }
        }
        Outline out;
        out.empty = false;
        out.vertices = n + 2L * contours;
        // The box starts inside out, so the first point sets both of its sides.
        out.minX = out.minY = 32767;
        out.maxX = out.maxY = -32768;
        std::vector<int> xs(static_cast<std::size_t>(n));
        // The x values all come before the y values, read with the same flags but different bits.
        // A short value is one byte with its sign in sameBit; a long one is a signed 16-bit step.
        // With sameBit set and shortBit clear, the coordinate repeats and takes no bytes.
        for (int axis = 0; axis < 2; ++axis) {
            const int shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
            long v = 0;
            for (int i = 0; i < n; ++i) {
                if (flags[i] & shortBit) {
                    const int d = U8(take(1));
                    v += (flags[i] & sameBit) ? d : -d;
                } else if (!(flags[i] & sameBit)) {
                    v += S16(take(2));
                }
                // Tested after each step, and a step is at most 32768, so the running sum fits
                // even a 32-bit long.
                if (v > (1L << 30) || v < -(1L << 30)) Fail(which + ": its points lie too far out");
                // The box is built from the sum cut to 16 bits: 40000 counts as -25536.
                const int stored = static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
                if (axis == 0) {
                    out.minX = std::min(out.minX, stored);
                    out.maxX = std::max(out.maxX, stored);
                } else {
                    out.minY = std::min(out.minY, stored);
                    out.maxY = std::max(out.maxY, stored);
                }
            }
        }
        // A last contour of one off-curve point makes the rasteriser look one point past the end.
        const int lastStart = contours > 1 ? U16(ends + 2 * std::uint64_t(contours - 2)) + 1 : 0;
        // With contour ends 3 and 4, n is 5 and the last contour starts at 4, so point 4 is alone
        // in it. Bit 1 of a flag marks a point on the curve.
        if (lastStart == n - 1 && !(flags[n - 1] & 1)) Fail(which + ": its last contour is a lone control point");
        return out;
    }

    // Merges the boxes and vertex counts of the parts, each obtained from CheckGlyph. The loop
    // runs until a part lacks the bit that announces another; since each part takes bytes, the end
    // of the data bounds it too.
    Outline Composite(int g, std::uint64_t from, std::uint64_t to, int depth) {
        const std::string which = "composite glyph " + std::to_string(g);
        Outline out;
        std::uint64_t p = from + 10;
        auto take = [&](std::uint64_t bytes) {
            if (!Has(p, bytes, to)) Fail(which + ": its parts run past its data");
            const std::uint64_t at = p;
            p += bytes;
            return at;
        };
        for (bool more = true; more;) {
            const std::uint16_t flags = U16(take(2));
            const int part = U16(take(2));
            if (!(flags & 2)) Fail(which + ": parts placed by matching points are not supported");
            // Entries 0 to 3 are the matrix, 4 and 5 the offset. It starts as the identity, which
            // stays in force for a part with no scale flag.
            double mtx[6] = {1, 0, 0, 1, 0, 0};
            if (flags & 1) {
                mtx[4] = S16(take(2));
                mtx[5] = S16(take(2));
            } else {
                mtx[4] = static_cast<std::int8_t>(U8(take(1)));
                mtx[5] = static_cast<std::int8_t>(U8(take(1)));
            }
            if (flags & (1 << 3)) {
                // Scales are fixed-point numbers in which 16384 is 1, so a stored 8192 means 0.5.
                mtx[0] = mtx[3] = S16(take(2)) / 16384.0;
            } else if (flags & (1 << 6)) {
                mtx[0] = S16(take(2)) / 16384.0;
                mtx[3] = S16(take(2)) / 16384.0;
            } else if (flags & (1 << 7)) {
                for (int k = 0; k < 4; ++k) mtx[k] = S16(take(2)) / 16384.0;
            }
            // Must be set before the two continue statements below, which jump straight to the
            // loop's test of it.
            more = flags & (1 << 5);
            if (part >= numGlyphs_) continue;  // the rasteriser draws nothing for it
            const Outline& inner = CheckGlyph(part, depth + 1);
            if (inner.empty) continue;
            // The rasteriser stores the placed points in 16 bits: each corner must fit.
            const double sx = std::sqrt(mtx[0] * mtx[0] + mtx[1] * mtx[1]);
            const double sy = std::sqrt(mtx[2] * mtx[2] + mtx[3] * mtx[3]);
            // The mapping is affine, so the placed corners of a part's box bound its placed
            // points. Bit 1 of corner picks the x side, bit 2 the y side.
            for (int corner = 0; corner < 4; ++corner) {
                const double x = corner & 1 ? inner.maxX : inner.minX, y = corner & 2 ? inner.maxY : inner.minY;
                const double px = sx * (mtx[0] * x + mtx[2] * y + mtx[4]);
                const double py = sy * (mtx[1] * x + mtx[3] * y + mtx[5]);
                if (std::abs(px) > 32000 || std::abs(py) > 32000) Fail(which + ": a part is placed too far out");
                // Rounded outward with one unit to spare: an unscaled part from 0 to 500, moved by
                // 100, is taken as 99 to 601.
                const int lx = static_cast<int>(std::floor(px)) - 1, hx = static_cast<int>(std::ceil(px)) + 1;
                const int ly = static_cast<int>(std::floor(py)) - 1, hy = static_cast<int>(std::ceil(py)) + 1;
                if (out.empty) {
                    // The vertex count can start from 0 here, since the parts met so far were
                    // empty and added nothing.
                    out = {false, lx, ly, hx, hy, 0};
                } else {
                    out.minX = std::min(out.minX, lx);
                    out.minY = std::min(out.minY, ly);
                    out.maxX = std::max(out.maxX, hx);
                    out.maxY = std::max(out.maxY, hy);
                }
            }
            out.vertices += inner.vertices;
            if (out.vertices > kMaxVertices) Fail(which + ": too many points");
        }
        return out;
    }

    const std::vector<unsigned char>& b_;
    const std::string& name_;
    Table cmap_, head_, hhea_, hmtx_, loca_, glyf_, maxp_;
    int locFormat_ = 0, numGlyphs_ = 0, numLong_ = 0;
    // Position of the chosen character map in the file; 0 means none was found.
    std::uint64_t indexMap_ = 0;
    std::vector<std::uint8_t> state_;  // 0 not seen, 1 being checked, 2 checked
    // One entry per glyph, final once its state is 2; a composite that uses the glyph later reads
    // it from here without a new walk.
    std::vector<Outline> outlines_;
};

}  // namespace

// ---- the check ------------------------------------------------------------------------------
Checked Check(const std::vector<unsigned char>& file, const std::string& name, int firstCodePoint, int count) {
    return FontFile(file, name).Run(firstCodePoint, count);
}

}  // namespace engine::truetype
