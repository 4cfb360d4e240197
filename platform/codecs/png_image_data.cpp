#include "platform/codecs/png_image_data_p.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

#include <zlib.h>

namespace swivex::png_detail {

namespace {

constexpr std::size_t kWindowBytes = 32768; // deflate's window: what a dictionary can hold
constexpr std::size_t kTwoThreadsBytes = std::size_t{4} << 20; // smaller pictures take one
constexpr int32_t kProbeRows = 24;
constexpr double kPatternsGain = 0.8; // Patterns must make the probe this much smaller

struct Deflater {
    int level;
    int strategy;
};

Deflater DeflaterOf(Compression c) {
    return c == Compression::Photo ? Deflater{1, Z_RLE} : Deflater{6, Z_DEFAULT_STRATEGY};
}

// The filters as PNG defines them, each over a whole row: `left` is the byte bpp before (0 at
// the row's start), `up` the prior row's, `upLeft` the prior row's bpp before. Written without
// branches so that the compiler can work on many bytes at once.
void FilterSub(const uint8_t* row, std::size_t length, std::size_t bpp, uint8_t* out) {
    std::memcpy(out, row, std::min(bpp, length));
    for (std::size_t i = bpp; i < length; ++i)
        out[i] = uint8_t(row[i] - row[i - bpp]);
}

void FilterUp(const uint8_t* prior, const uint8_t* row, std::size_t length, uint8_t* out) {
    for (std::size_t i = 0; i < length; ++i)
        out[i] = uint8_t(row[i] - prior[i]);
}

void FilterAverage(const uint8_t* prior, const uint8_t* row, std::size_t length, std::size_t bpp,
                   uint8_t* out) {
    const std::size_t head = std::min(bpp, length);
    for (std::size_t i = 0; i < head; ++i)
        out[i] = uint8_t(row[i] - prior[i] / 2);
    for (std::size_t i = bpp; i < length; ++i)
        out[i] = uint8_t(row[i] - (unsigned(row[i - bpp]) + prior[i]) / 2);
}

void FilterPaeth(const uint8_t* prior, const uint8_t* row, std::size_t length, std::size_t bpp,
                 uint8_t* out) {
    const std::size_t head = std::min(bpp, length);
    for (std::size_t i = 0; i < head; ++i)
        out[i] = uint8_t(row[i] - prior[i]); // left and upLeft are 0
    for (std::size_t i = bpp; i < length; ++i) {
        const int a = row[i - bpp], b = prior[i], c = prior[i - bpp];
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        out[i] = uint8_t(row[i] - predicted);
    }
}

// The cost libpng's heuristic gives a filtered row: its bytes as signed numbers, summed by size.
uint32_t Cost(const uint8_t* filtered, std::size_t length) {
    uint32_t sum = 0; // at most 128 a byte: no row of the bitmap limits comes near 2^32
    for (std::size_t i = 0; i < length; ++i) {
        const int v = int8_t(filtered[i]);
        sum += uint32_t(v < 0 ? -v : v);
    }
    return sum;
}

// A band of rows filtered and deflated: its part of the stream and its Adler-32 sum.
struct Band {
    int32_t first = 0;
    int32_t rows = 0;
    std::vector<uint8_t> bytes;
    uLong adler = 1;
    std::size_t filteredLength = 0;
};

// Filters rows [from, to) into out (each row's filter byte first); the row above `from` is
// converted again as their prior.
void FilterRows(const PictureRows& picture, int channels, Compression compression, int32_t from,
                int32_t to, uint8_t* out) {
    const std::size_t length = std::size_t(picture.width) * std::size_t(channels);
    std::vector<uint8_t> prior(length, 0), row(length);
    if (from > 0) {
        FileBytesOfRow(picture.Row(from - 1), picture.width, channels, prior.data());
    }
    for (int32_t y = from; y < to; ++y, out += length + 1) {
        FileBytesOfRow(picture.Row(y), picture.width, channels, row.data());
        FilterRow(prior.data(), row.data(), length, channels, compression, out);
        prior.swap(row);
    }
}

// Deflates band.rows rows from band.first, after a dictionary of the filtered bytes before
// them; the last band finishes the stream, the others end on a byte boundary.
void DeflateBand(const PictureRows& picture, int channels, Compression compression, Band& band) {
    const std::size_t rowBytes = std::size_t(picture.width) * std::size_t(channels) + 1;
    // At most a band's rows: a narrow picture's band is filtered at most twice.
    const auto dictionaryRows = static_cast<int32_t>(
        std::min<std::size_t>({std::size_t(band.first), (kWindowBytes + rowBytes - 1) / rowBytes,
                               std::size_t(codec_detail::kEncodeBandRows)}));
    std::vector<uint8_t> filtered(std::size_t(dictionaryRows + band.rows) * rowBytes);
    FilterRows(picture, channels, compression, band.first - dictionaryRows, band.first + band.rows,
               filtered.data());
    const std::size_t dictionaryBytes =
        std::min(kWindowBytes, std::size_t(dictionaryRows) * rowBytes);
    const uint8_t* data = filtered.data() + std::size_t(dictionaryRows) * rowBytes;
    band.filteredLength = std::size_t(band.rows) * rowBytes;
    band.adler = adler32(1, data, static_cast<uInt>(band.filteredLength));

    const Deflater d = DeflaterOf(compression);
    z_stream z{};
    if (deflateInit2(&z, d.level, Z_DEFLATED, -15, 8, d.strategy) != Z_OK) {
        throw std::bad_alloc();
    }
    struct End {
        z_stream* z;
        ~End() { deflateEnd(z); }
    } end{&z};
    if (dictionaryBytes > 0) {
        deflateSetDictionary(&z, data - dictionaryBytes, static_cast<uInt>(dictionaryBytes));
    }
    const bool last = band.first + band.rows == picture.height;
    band.bytes.resize(deflateBound(&z, band.filteredLength) + 16); // room for the flush's marker
    z.next_in = const_cast<uint8_t*>(data);
    z.avail_in = static_cast<uInt>(band.filteredLength);
    z.next_out = band.bytes.data();
    z.avail_out = static_cast<uInt>(band.bytes.size());
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    if (result == Z_STREAM_ERROR || z.avail_in != 0 || (last && result != Z_STREAM_END)) {
        throw std::bad_alloc(); // deflateBound's room was not enough: never, short of memory
    }
    band.bytes.resize(band.bytes.size() - z.avail_out);
}

// Runs `here` on this thread and `there` on a helper thread (or here too when no thread can be
// had); an exception of either is thrown once both are done.
void Alongside(const std::function<void()>& here, const std::function<void()>& there) {
    std::exception_ptr helperError;
    std::thread helper;
    try {
        helper = std::thread([&] {
            try {
                there();
            } catch (...) {
                helperError = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        there();
    }
    try {
        here();
    } catch (...) {
        if (helper.joinable())
            helper.join();
        throw;
    }
    if (helper.joinable())
        helper.join();
    if (helperError)
        std::rethrow_exception(helperError);
}

std::size_t ProbeSize(const PictureRows& picture, int channels, Compression compression) {
    const int32_t rows = std::min(kProbeRows, picture.height);
    PictureRows middle = picture;
    middle.top = picture.Row((picture.height - rows) / 2);
    middle.height = rows;
    Band band;
    band.rows = rows;
    DeflateBand(middle, channels, compression, band);
    return band.bytes.size();
}

} // namespace

void FileBytesOfRow(const uint32_t* row, int32_t width, int channels, uint8_t* out) {
    if (channels == 4) {
        for (int32_t x = 0; x < width; ++x, out += 4) {
            const uint32_t p = row[x];
            out[0] = uint8_t(p >> 16), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p),
            out[3] = uint8_t(p >> 24);
        }
    } else {
        for (int32_t x = 0; x < width; ++x, out += 3) {
            const uint32_t p = row[x];
            out[0] = uint8_t(p >> 16), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p);
        }
    }
}

void FilterRow(const uint8_t* prior, const uint8_t* row, std::size_t length, int channels,
               Compression compression, uint8_t* out) {
    const auto bpp = static_cast<std::size_t>(channels);
    if (compression == Compression::Patterns) {
        out[0] = 2;
        FilterUp(prior, row, length, out + 1);
        return;
    }
    // Each filter into a trial buffer, the cheapest (the first of equals, as libpng) copied out.
    thread_local std::vector<uint8_t> trials;
    trials.resize(4 * length);
    uint8_t* sub = trials.data();
    uint8_t* up = sub + length;
    uint8_t* average = up + length;
    uint8_t* paeth = average + length;
    FilterSub(row, length, bpp, sub);
    FilterUp(prior, row, length, up);
    FilterAverage(prior, row, length, bpp, average);
    FilterPaeth(prior, row, length, bpp, paeth);
    const uint8_t* candidates[5] = {row, sub, up, average, paeth};
    int best = 0;
    uint32_t bestCost = Cost(row, length);
    for (int type = 1; type <= 4; ++type) {
        const uint32_t cost = Cost(candidates[type], length);
        if (cost < bestCost) {
            best = type;
            bestCost = cost;
        }
    }
    out[0] = static_cast<uint8_t>(best);
    std::memcpy(out + 1, candidates[best], length);
}

Compression ChooseCompression(const PictureRows& picture, int channels) {
    std::size_t photo = 0, patterns = 0;
    Alongside([&] { photo = ProbeSize(picture, channels, Compression::Photo); },
              [&] { patterns = ProbeSize(picture, channels, Compression::Patterns); });
    return double(patterns) < kPatternsGain * double(photo) ? Compression::Patterns
                                                            : Compression::Photo;
}

void DeflateImageData(const PictureRows& picture, int channels, Compression compression,
                      const std::function<void(std::span<const uint8_t>)>& emit,
                      const std::function<void(double)>& progressed) {
    const std::size_t rowBytes = std::size_t(picture.width) * std::size_t(channels) + 1;
    const int32_t bandRows = codec_detail::kEncodeBandRows;
    const bool twoThreads = rowBytes * std::size_t(picture.height) >= kTwoThreadsBytes;
    const Deflater d = DeflaterOf(compression);
    // The zlib header: deflate with a 32 KiB window, the level said in two bits, a check.
    const unsigned levelBits = d.strategy == Z_RLE || d.level < 2 ? 0
                               : d.level < 6                      ? 1
                               : d.level == 6                     ? 2
                                                                  : 3;
    unsigned header = 0x7800u | levelBits << 6;
    header += 31 - header % 31;
    const uint8_t zlibHeader[2] = {uint8_t(header >> 8), uint8_t(header)};

    uLong adler = 1;
    Band a, b;
    const auto deflate = [&](Band& band) {
        return [&] { DeflateBand(picture, channels, compression, band); };
    };
    for (int32_t top = 0; top < picture.height;) {
        a.first = top;
        a.rows = std::min(bandRows, picture.height - top);
        top += a.rows;
        const bool pair = twoThreads && top < picture.height;
        if (pair) {
            b.first = top;
            b.rows = std::min(bandRows, picture.height - top);
            top += b.rows;
            Alongside(deflate(a), deflate(b));
        } else {
            deflate(a)();
        }
        for (Band* band : {&a, pair ? &b : nullptr}) {
            if (!band)
                continue;
            adler = adler32_combine(adler, band->adler, static_cast<z_off_t>(band->filteredLength));
            if (band->first == 0) {
                band->bytes.insert(band->bytes.begin(), std::begin(zlibHeader),
                                   std::end(zlibHeader));
            }
            if (band->first + band->rows == picture.height) {
                for (int shift = 24; shift >= 0; shift -= 8)
                    band->bytes.push_back(uint8_t(adler >> shift));
            }
            emit(band->bytes);
        }
        if (top < picture.height) {
            progressed(double(top) / picture.height);
        }
    }
}

} // namespace swivex::png_detail
