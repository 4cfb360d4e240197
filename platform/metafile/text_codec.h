#pragma once
// Text bytes of WMF records and EMR_EXTTEXTOUTA in the code page their font's character set
// names (ANSI 1252, Russian 1251, Eastern European 1250, Greek, Turkish, Hebrew, Arabic,
// Baltic, Vietnamese, Thai, Shift-JIS, GB2312, Hangul, Big5, OEM 437), through iconv.

#include <cstdint>
#include <span>

#include <QString>

namespace swivex::metafile {

// Bytes the code page cannot map become U+FFFD; the symbol character set is read as Latin-1.
QString DecodeText(std::span<const uint8_t> bytes, uint8_t charSet);
// UTF-16LE text of EMR_EXTTEXTOUTW.
QString DecodeUtf16(std::span<const uint8_t> bytes);

} // namespace swivex::metafile
