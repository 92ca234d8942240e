// PNG files of screenshots: written by the shot command and step, read back by tests. libpng
// does the format; this is only the small bridge between it and our RGBA pixel buffers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/Result.h"

namespace player::platform {

/// RGBA, 8 bits a channel, rows from the top down (as image files and viewers have them).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    /// Channel values of pixel (x, y), origin at the top-left; x and y must be in range.
    const std::uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

/// Writes `image` as an 8-bit RGBA PNG; the error names the file.
eng::Status writePng(const std::filesystem::path& file, const Image& image);
/// Reads any PNG libpng understands, converted to 8-bit RGBA.
eng::Result<Image> readPng(const std::filesystem::path& file);

}  // namespace player::platform
