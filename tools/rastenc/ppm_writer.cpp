// Binary PPM writing, a row at a time.
#include <vector>

#include "tools/rastenc/ppm_writer.h"

namespace rastenc_tool {

// Streams the image through a single row buffer, so memory does not grow with its height. `source`
// must still be at its first row, and the commit comes only after every row has been written.
bool write_ppm(RowSource& source, platform::OutputFile& out, std::string& error) {
    const std::string header =
        "P6\n" + std::to_string(source.width()) + ' ' + std::to_string(source.height()) + "\n255\n";
    if (!out.write(header.data(), header.size(), error)) {
        return false;
    }
    std::vector<uint8_t> row(3 * size_t{source.width()});
    for (uint32_t y = 0; y < source.height(); ++y) {
        if (!source.read_rows(row.data(), 1, error) || !out.write(row.data(), row.size(), error)) {
            return false;
        }
    }
    return out.commit(error);
}

}  // namespace rastenc_tool
