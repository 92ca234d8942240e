#include "player/platform/sdl/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace player::platform {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

eng::Status writePng(const std::filesystem::path& file, const Image& image) {
    const std::string name = file.string();
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return eng::Error{name + ": the image to write has no pixels"};
    }
    // The simplified API keeps libpng's setjmp error handling out of our code.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Shots are written often (tests, autoplay stages) and read rarely: speed over size.
    png.flags = PNG_IMAGE_FLAG_FAST;
    // Written to a temporary name first, so a viewer or a test never sees half a file.
    const std::filesystem::path temp = file.string() + ".part";
    {
        File out(std::fopen(temp.c_str(), "wb"));
        if (!out) return eng::Error{name + ": cannot be written"};
        const int ok = png_image_write_to_stdio(&png, out.get(), 0, image.rgba.data(), 0, nullptr);
        if (!ok) {
            std::string why = png.message;
            png_image_free(&png);
            out.reset();
            std::error_code ignored;  // the write failed already; a leftover is all it costs
            std::filesystem::remove(temp, ignored);
            return eng::Error{name + ": " + why};
        }
        if (std::fflush(out.get()) != 0) return eng::Error{name + ": cannot be written"};
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) return eng::Error{name + ": " + ec.message()};
    return eng::okStatus();
}

eng::Result<Image> readPng(const std::filesystem::path& file) {
    const std::string name = file.string();
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, name.c_str())) {
        return eng::Error{name + ": " + png.message};
    }
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        std::string why = png.message;
        png_image_free(&png);
        return eng::Error{name + ": " + why};
    }
    return image;
}

}  // namespace player::platform
