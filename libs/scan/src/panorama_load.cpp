#include "panorama_load.hpp"

#include <sornbase/sorn_exception.hpp>

namespace kespalgo {

PanoramaLoad::PanoramaLoad(const std::string &path, int largestWidth)
    : decoding_(std::async(std::launch::async, [path, largestWidth] {
          Loaded loaded;
          try {
              loaded.image = RgbImage::Load(path);
              loaded.levels.emplace(*loaded.image, largestWidth);
          } catch (const std::exception &e) {
              loaded.image.reset();
              loaded.levels.reset();
              loaded.failure = e.what();
          }
          return loaded;
      })) {}

PanoramaLoad::Loaded &PanoramaLoad::Wait() {
    if (!loaded_)
        loaded_.emplace(decoding_.get());
    return *loaded_;
}

const RgbImage *PanoramaLoad::Image() {
    Loaded &loaded = Wait();
    return loaded.image ? &*loaded.image : nullptr;
}

ImageLevels *PanoramaLoad::Levels() {
    Loaded &loaded = Wait();
    return loaded.levels ? &*loaded.levels : nullptr;
}

const std::string &PanoramaLoad::Failure() {
    return Wait().failure;
}

void PanoramaLoad::DropLevels() {
    Wait().levels.reset();
}

} // namespace kespalgo
