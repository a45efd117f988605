#include "zlib_floor.h"

#include <zlib.h>

namespace bench {

std::vector<std::uint8_t> SubFilteredRows(const std::uint8_t* topRow, std::ptrdiff_t stride, std::uint32_t width,
                                          std::uint32_t height) {
    std::vector<std::uint8_t> rows;
    rows.reserve(std::size_t{height} * (1 + std::size_t{width} * 3));
    for (std::uint32_t y = 0; y < height; ++y) {
        rows.push_back(1);
        const std::uint8_t* p = topRow + static_cast<std::ptrdiff_t>(y) * stride;
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 2; c >= 0; --c)
                rows.push_back(static_cast<std::uint8_t>(p[4 * x + c] - (x ? p[4 * x - 4 + c] : 0)));
    }
    return rows;
}

std::size_t DeflateLikeTheWriter(const std::vector<std::uint8_t>& rows) {
    std::vector<std::uint8_t> out(65535);
    z_stream z{};
    deflateInit2(&z, 7, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = const_cast<Bytef*>(rows.data());
    z.avail_in = static_cast<uInt>(rows.size());
    int status;
    do {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        status = deflate(&z, Z_FINISH);
    } while (status == Z_OK || status == Z_BUF_ERROR);
    const std::size_t compressed = z.total_out;
    deflateEnd(&z);
    return compressed;
}

}  // namespace bench
