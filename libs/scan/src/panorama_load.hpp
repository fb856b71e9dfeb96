#pragma once
// The panorama image and the grey levels the searches read, decoded on a thread of their own
// from construction on, so that reading the first scan need not wait for them.

#include "rotation_search.hpp"

#include <future>
#include <optional>
#include <string>

namespace kespalgo {

class PanoramaLoad {
public:
    // largestWidth: the widest grey level any search will ask for.
    PanoramaLoad(const std::string &path, int largestWidth);

    // Both wait for the decoding; null when the image could not be decoded, with the reason
    // in Failure().
    const RgbImage *Image();
    ImageLevels *Levels();
    const std::string &Failure();
    // Frees the grey levels once no search needs them; Levels() is null afterwards.
    void DropLevels();

private:
    struct Loaded {
        std::optional<RgbImage> image;
        std::optional<ImageLevels> levels;
        std::string failure;
    };
    Loaded &Wait();

    std::future<Loaded> decoding_; // its destruction waits for the decoding
    std::optional<Loaded> loaded_;
};

} // namespace kespalgo
