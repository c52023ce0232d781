// int32_codec.h -*- C++ -*-

// The byte format of the fuzz targets' values and of fuzz/inputs: int32,
// little-endian, four bytes each. One copy, for the targets, the input
// writer and the tests.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace int32_codec {

// The int32 in the first four bytes at data; bytes past size read as 0, so
// that a short tail still decodes to a value.
inline int32_t load(const uint8_t* data, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && i < size; ++i) {
        value |= static_cast<uint32_t>(data[i]) << (8 * i);
    }
    return static_cast<int32_t>(value);
}

// Every whole group of four bytes, in order; a last group of fewer bytes is
// ignored.
inline std::vector<int> decode(const uint8_t* data, size_t size) {
    std::vector<int> values;
    values.reserve(size / 4);
    for (size_t at = 0; at + 4 <= size; at += 4) {
        values.push_back(load(data + at, 4));
    }
    return values;
}

inline std::string encode(const std::vector<int>& values) {
    std::string bytes;
    bytes.reserve(4 * values.size());
    for (int value : values) {
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
        }
    }
    return bytes;
}

} // namespace int32_codec
