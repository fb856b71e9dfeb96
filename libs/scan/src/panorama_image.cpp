// libjpeg reports a failure through error_exit, which by default ends the process; ours jumps
// back, so that every failure becomes a SornException. No object with a destructor lives
// between a setjmp and its jump.
#include "panorama_image.hpp"

#include "parallel_chunks.hpp"

#include <platform/regular_file.hpp>
#include <sornbase/sorn_exception.hpp>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace kespalgo {

using sornbase::SornException;

namespace {

struct JumpingErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JumpOnError(j_common_ptr info) {
    auto *errors = reinterpret_cast<JumpingErrors *>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void Quiet(j_common_ptr, int) {}

std::vector<uint8_t> ReadBytes(const std::string &path) {
    std::string content;
    platform::FileStatus status = platform::readRegularFile(path, content);
    if (status != platform::FileStatus::Ok)
        throw SornException("cannot read the image " + path + ": " +
                            platform::fileStatusText(status));
    return std::vector<uint8_t>(content.begin(), content.end());
}

// Decodes the header, and the RGB pixels when pixels is not null; false with the message
// filled on failure.
bool Decode(const std::vector<uint8_t> &bytes, ImageSize &size, std::vector<uint8_t> *pixels,
            char *message) {
    jpeg_decompress_struct info;
    JumpingErrors errors;
    jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpOnError;
    errors.base.emit_message = Quiet;
    errors.message[0] = 0;
    info.err = &errors.base;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    size = {static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    if (pixels) {
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        pixels->resize(static_cast<size_t>(info.output_width) * info.output_height * 3);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row =
                pixels->data() + static_cast<size_t>(info.output_scanline) * info.output_width * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return true;
}

ImageSize DecodeOrThrow(const std::string &path, std::vector<uint8_t> *pixels) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    ImageSize size;
    char message[JMSG_LENGTH_MAX] = {};
    if (!Decode(bytes, size, pixels, message))
        throw SornException("cannot read the image " + path + ": " + message);
    // Two by one pixels is the least that spans both the azimuth and the elevation.
    if (size.width < 2 || size.height < 1)
        throw SornException("the image " + path + " is too small for a panorama");
    return size;
}

int Wrap(int x, int width) {
    x %= width;
    return x < 0 ? x + width : x;
}

int Clamp(int y, int height) {
    return y < 0 ? 0 : (y >= height ? height - 1 : y);
}

} // namespace

ImageSize ReadJpegSize(const std::string &path) {
    return DecodeOrThrow(path, nullptr);
}

RgbImage RgbImage::Load(const std::string &path) {
    RgbImage image;
    ImageSize size = DecodeOrThrow(path, &image.pixels_);
    image.width_ = size.width;
    image.height_ = size.height;
    return image;
}

void RgbImage::ColourAt(double x, double y, uint8_t *rgb) const {
    double fx = x - 0.5, fy = y - 0.5;
    double x0f = std::floor(fx), y0f = std::floor(fy);
    double ax = fx - x0f, ay = fy - y0f;
    int x0 = Wrap(static_cast<int>(x0f), width_), x1 = Wrap(x0 + 1, width_);
    int y0 = Clamp(static_cast<int>(y0f), height_), y1 = Clamp(static_cast<int>(y0f) + 1, height_);
    const uint8_t *p00 = Pixel(x0, y0), *p10 = Pixel(x1, y0);
    const uint8_t *p01 = Pixel(x0, y1), *p11 = Pixel(x1, y1);
    for (int c = 0; c < 3; ++c) {
        double top = p00[c] + ax * (p10[c] - p00[c]);
        double bottom = p01[c] + ax * (p11[c] - p01[c]);
        rgb[c] = static_cast<uint8_t>(std::lround(top + ay * (bottom - top)));
    }
}

float GreyImage::Sample(double x, double y) const {
    double fx = x - 0.5, fy = y - 0.5;
    double x0f = std::floor(fx), y0f = std::floor(fy);
    auto ax = static_cast<float>(fx - x0f), ay = static_cast<float>(fy - y0f);
    int x0 = Wrap(static_cast<int>(x0f), width), x1 = Wrap(x0 + 1, width);
    int y0 = Clamp(static_cast<int>(y0f), height), y1 = Clamp(static_cast<int>(y0f) + 1, height);
    float top = At(x0, y0) + ax * (At(x1, y0) - At(x0, y0));
    float bottom = At(x0, y1) + ax * (At(x1, y1) - At(x0, y1));
    return top + ay * (bottom - top);
}

namespace {

struct Share {
    int source;
    float weight;
};

// For each of count target cells, the source samples under it with their overlap: a cell is
// the mean of what it covers, so it stays centred where its directions are.
std::vector<std::vector<Share>> AreaShares(int sourceCount, int count) {
    std::vector<std::vector<Share>> shares(count);
    const double ratio = static_cast<double>(sourceCount) / count;
    for (int t = 0; t < count; ++t) {
        double from = t * ratio, to = (t + 1) * ratio;
        for (int s = static_cast<int>(from); s < sourceCount && s < to; ++s)
            shares[t].push_back(
                {s, static_cast<float>((std::min<double>(s + 1, to) - std::max<double>(s, from)) /
                                       ratio)});
    }
    return shares;
}

} // namespace

GreyImage Luminance(const RgbImage &image, int largestWidth) {
    int factor = 1;
    while (image.Width() / (2 * factor) >= 2 * largestWidth && image.Height() / (2 * factor) >= 2)
        factor *= 2;
    GreyImage grey{image.Width() / factor, image.Height() / factor, {}};
    grey.values.assign(static_cast<size_t>(grey.width) * grey.height, 0);
    const float share = 1.0f / static_cast<float>(factor * factor);
    // Bands of result rows are summed on every processor; each cell adds its pixels in the
    // order one thread adds them, so the levels are the same.
    constexpr size_t kBandRows = 16;
    sornscan::ForEachChunk(
        static_cast<size_t>(grey.height), kBandRows, [&](size_t first, size_t last) {
            for (int y = static_cast<int>(first) * factor; y < static_cast<int>(last) * factor; ++y)
                for (int x = 0; x < grey.width * factor; ++x) {
                    const uint8_t *p = image.Pixel(x, y);
                    grey.values[static_cast<size_t>(y / factor) * grey.width + x / factor] +=
                        share * (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]);
                }
        });
    return grey;
}

GreyImage GreyLevels(const GreyImage &source, int width, int height) {
    GreyImage grey{width, height, {}};
    if (source.width < width || source.height < height) {
        // A small image is read between its pixels.
        grey.values.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                grey.values[static_cast<size_t>(y) * width + x] = source.Sample(
                    (x + 0.5) * source.width / width, (y + 0.5) * source.height / height);
        return grey;
    }
    const auto across = AreaShares(source.width, width), down = AreaShares(source.height, height);
    std::vector<float> rows(static_cast<size_t>(width) * source.height, 0);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < width; ++x)
            for (const Share &share : across[x])
                rows[static_cast<size_t>(y) * width + x] +=
                    share.weight * source.At(share.source, y);
    grey.values.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (const Share &share : down[y])
            for (int x = 0; x < width; ++x)
                grey.values[static_cast<size_t>(y) * width + x] +=
                    share.weight * rows[static_cast<size_t>(share.source) * width + x];
    return grey;
}

} // namespace kespalgo
