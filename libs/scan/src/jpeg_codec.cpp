// Patch images through libjpeg. libjpeg reports a failure by calling error_exit, which by
// default ends the process; ours jumps back here instead, so every failure becomes a
// SornException. No object with a destructor lives between setjmp and a jump.
#include <sornbase/sorn_exception.hpp>
#include <sorncodecs/chunk_codecs.hpp>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace sorncodecs {

using sornbase::ColorFormat;

namespace {

struct JumpingErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JumpOnError(j_common_ptr info) {
    auto *manager = reinterpret_cast<JumpingErrorManager *>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void StayQuiet(j_common_ptr, int) {}

void InstallErrorManager(JumpingErrorManager &manager) {
    jpeg_std_error(&manager.base);
    manager.base.error_exit = JumpOnError;
    manager.base.emit_message = StayQuiet;
    manager.message[0] = 0;
}

J_COLOR_SPACE SpaceFor(uint32_t elementSize) {
    if (elementSize == 1)
        return JCS_GRAYSCALE;
    if (elementSize == 3)
        return JCS_RGB;
    throw sornbase::SornException("JPEG holds one or three bytes a point");
}

void CheckShape(const ChunkShape &shape, ColorFormat model) {
    SpaceFor(shape.elementSize);
    if (model != ColorFormat::Unset && static_cast<uint32_t>(model) != shape.elementSize)
        throw sornbase::SornException("JPEG colour model does not match the element size");
    if (shape.rowLength == 0 || shape.elementCount % shape.rowLength != 0 ||
        shape.rowLength > JPEG_MAX_DIMENSION ||
        shape.elementCount / shape.rowLength > JPEG_MAX_DIMENSION)
        throw sornbase::SornException("JPEG image size unusable");
}

// Returns false with the message filled when libjpeg failed.
bool Compress(const uint8_t *elements, const ChunkShape &shape, int quality, JSAMPROW *rows,
              unsigned char **buffer, unsigned long *size, char *message) {
    jpeg_compress_struct info;
    JumpingErrorManager manager;
    InstallErrorManager(manager);
    info.err = &manager.base;
    if (setjmp(manager.jump)) {
        jpeg_destroy_compress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", manager.message);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = shape.rowLength;
    info.image_height = static_cast<JDIMENSION>(shape.elementCount / shape.rowLength);
    info.input_components = static_cast<int>(shape.elementSize);
    info.in_color_space = SpaceFor(shape.elementSize);
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Every row at hand in one list, so that libjpeg takes as many at a time as it works on.
    for (JDIMENSION r = 0; r < info.image_height; ++r)
        rows[r] = const_cast<JSAMPROW>(elements + static_cast<uint64_t>(r) * shape.rowLength *
                                                      shape.elementSize);
    while (info.next_scanline < info.image_height)
        jpeg_write_scanlines(&info, rows + info.next_scanline,
                             info.image_height - info.next_scanline);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool Decompress(const uint8_t *payload, uint64_t payloadSize, const ChunkShape &shape,
                uint8_t *elements, JSAMPROW *rows, char *message) {
    jpeg_decompress_struct info;
    JumpingErrorManager manager;
    InstallErrorManager(manager);
    info.err = &manager.base;
    if (setjmp(manager.jump)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", manager.message);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, payload, static_cast<unsigned long>(payloadSize));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = SpaceFor(shape.elementSize);
    jpeg_start_decompress(&info);
    if (info.output_width != shape.rowLength ||
        info.output_height != shape.elementCount / shape.rowLength ||
        static_cast<uint32_t>(info.output_components) != shape.elementSize) {
        std::snprintf(message, JMSG_LENGTH_MAX, "JPEG image does not have the patch size");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Every row at hand in one list: libjpeg then decodes straight into them, several at a
    // time, where one row a call goes through a row buffer of its own.
    for (JDIMENSION r = 0; r < info.output_height; ++r)
        rows[r] = elements + static_cast<uint64_t>(r) * shape.rowLength * shape.elementSize;
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, rows + info.output_scanline,
                            info.output_height - info.output_scanline);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

int JPEGChunkCodec::Quality() const {
    return std::clamp(100 - 5 * GetCompressionLevel(), 5, 100);
}

void JPEGChunkCodec::_Encode(const uint8_t *elements, const ChunkShape &shape,
                             std::vector<uint8_t> &payload) const {
    CheckShape(shape, GetColorModel());
    if (shape.elementCount == 0) {
        payload.clear();
        return;
    }
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    std::vector<JSAMPROW> rows(shape.elementCount / shape.rowLength);
    bool ok = Compress(elements, shape, Quality(), rows.data(), &buffer, &size, message);
    if (ok)
        payload.assign(buffer, buffer + size);
    std::free(buffer);
    if (!ok)
        throw sornbase::SornException(std::string("JPEG encoding failed: ") + message);
}

void JPEGChunkCodec::_Decode(const uint8_t *payload, uint64_t payloadSize, const ChunkShape &shape,
                             uint8_t *elements) const {
    CheckShape(shape, ColorFormat::Unset);
    if (shape.elementCount == 0) {
        if (payloadSize != 0)
            throw sornbase::SornException("JPEG payload of an empty patch");
        return;
    }
    char message[JMSG_LENGTH_MAX] = {};
    std::vector<JSAMPROW> rows(shape.elementCount / shape.rowLength);
    if (!Decompress(payload, payloadSize, shape, elements, rows.data(), message))
        throw sornbase::SornException(std::string("JPEG decoding failed: ") + message);
}

} // namespace sorncodecs
