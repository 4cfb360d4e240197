#pragma once
// Files embedded in the program (Qt resources, ":/..." paths) that a stored description
// names instead of holding their bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace swivex {

// Embedded files larger than this are refused before anything is read.
inline constexpr int64_t kMaxEmbeddedFileBytes = int64_t{256} << 20;

// The whole content of an embedded file. Throws EReadError naming the path when there is no
// such file or it is too large.
std::vector<uint8_t> ReadEmbeddedFile(const std::string& path);

// The graphic class that reads files with this name's extension (TBitmap, TIcon,
// TJPEGImage, TMetafile), compared without regard to case; empty when none does.
std::string GraphicClassForFileName(std::string_view fileName);

} // namespace swivex
