#pragma once
// Files embedded in the program (Qt resources, ":/..." paths) that a stored description
// names instead of holding their bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace swivex {

// Embedded files larger than this are refused before anything is read.
inline constexpr int64_t kMaxEmbeddedFileBytes = int64_t{256} << 20;

// The whole content of an embedded file. Throws EReadError naming the path when there is no
// such file or it is too large.
std::vector<uint8_t> ReadEmbeddedFile(const std::string& path);

} // namespace swivex
