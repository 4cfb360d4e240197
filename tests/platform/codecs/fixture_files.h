#pragma once
// Reading the committed fixtures and their reference pixels (tests only).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace swivex::test {

inline std::filesystem::path FixturePath(const std::string& name) {
    return std::filesystem::path(SWIVEX_PICTURE_FIXTURES) / name;
}

inline std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace swivex::test
