/*
 * Turns the text bytes of metafile records into QString. A character set number picks an encoding
 * name, iconv converts the bytes into a UTF-16LE byte buffer, and DecodeUtf16 assembles that
 * buffer, so both public functions end in the same step. Character set 2, or an encoding iconv
 * cannot open, takes the Latin-1 path instead.
 */
#include "platform/metafile/text_codec.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace swivex::metafile {

namespace {

const char* CodePage(uint8_t charSet) {
    switch (charSet) {
    case 77: return "MACINTOSH";
    case 128: return "CP932";
    case 129: return "CP949";
    case 134: return "CP936";
    case 136: return "CP950";
    case 161: return "CP1253";
    case 162: return "CP1254";
    case 163: return "CP1258";
    case 177: return "CP1255";
    case 178: return "CP1256";
    case 186: return "CP1257";
    case 204: return "CP1251";
    case 222: return "CP874";
    case 238: return "CP1250";
    case 255: return "CP437";
    default: return "CP1252";
    }
}

// Owns one conversion descriptor.
class Converter {
public:
    explicit Converter(const char* from) : cd_(iconv_open("UTF-16LE", from)) {}
    ~Converter() {
        if (Valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open reports failure as -1 cast to the descriptor type, not as null; the destructor
    // relies on this test to avoid closing a descriptor that was never opened.
    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return cd_; }

private:
    iconv_t cd_;
};

} // namespace

QString DecodeUtf16(std::span<const uint8_t> bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size() / 2));
    // Low byte first. An odd last byte is dropped: 5 bytes give 2 units.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.append(QChar(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8))));
    }
    return text;
}

QString DecodeText(std::span<const uint8_t> bytes, uint8_t charSet) {
    if (charSet == 2) {
        return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    Converter converter(CodePage(charSet));
    if (!converter.Valid()) {
        return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    // Every input byte gives at most two UTF-16 units (4 bytes), plus room for a reset.
    std::vector<char> out(bytes.size() * 4 + 8);
    // iconv wants a pointer to non-const input, hence the copy.
    std::vector<char> in(bytes.begin(), bytes.end());
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(converter.Get(), &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG || outLeft < 2) break;
        // An unmappable or cut sequence: one replacement character, one byte skipped.
        *outPtr++ = static_cast<char>(0xFD);
        *outPtr++ = static_cast<char>(0xFF);
        outLeft -= 2;
        // iconv stops with inPtr at the offending sequence, so stepping over one byte guarantees
        // progress and lets the loop end.
        ++inPtr;
        --inLeft;
    }
    return DecodeUtf16({reinterpret_cast<const uint8_t*>(out.data()), out.size() - outLeft});
}

} // namespace swivex::metafile
