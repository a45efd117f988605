#pragma once
// CRC-32 as PNG's chunks and zlib carry it (ISO 3309, polynomial 0x04C11DB7, bits
// reflected, register set and inverted), continuing `crc` as zlib's crc32() does.
// Checking the CRC of every byte of image data is most of what reading a picture into
// the PDF costs, so on x86 processors with carry-less multiplication (PCLMULQDQ) it
// folds 64 bytes at a time and leaves only the last 16 to zlib.

#include <cstddef>
#include <cstdint>

namespace checksum {

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

// What Crc32 computes with, exposed so that tests can take both ways.
std::uint32_t Crc32WithZlib(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
std::uint32_t Crc32ByFolding(std::uint32_t crc, const std::uint8_t* data, std::size_t size);  // HasClmul() only
bool HasClmul();

}  // namespace checksum
