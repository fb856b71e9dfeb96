// Makes synthetic Kesp scans for tests and benchmarks, and dumps the raw component bytes of a
// scan for comparisons with general-purpose compressors.
//
//   kespfixture make OUT.kesp [--grid WxH] [--patch N] [--scene room|facade|hall] [--intensity 0|1]
//                    [--color 0|1] [--dropout F] [--codec raw|zlib|lzma|zlib-td|lzma-td]
//                    [--angle-jitter F] [--jpeg 0|1] [--previews 0|1] [--thumbnail 0|1]
//                    [--seed N] [--threads N]
//   kespfixture dump IN.kesp PREFIX    writes PREFIX.range, .theta, .phi, .intensity, .color
//   kespfixture panorama OUT.jpg [--size WxH] [--scene room|facade|hall] [--heading DEG]
//                    [--pitch DEG] [--roll DEG] [--jpeg-level N]
#include "panorama_fixture.hpp"
#include "scan_fixture.hpp"

#include <sornbase/component_type.hpp>
#include <sornio/kesp_scan_reader.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

namespace {

using scanfixtures::FixtureCodec;
using scanfixtures::FixtureRecipe;

bool Flag(const std::string &value) {
    if (value != "0" && value != "1")
        throw std::invalid_argument("expected 0 or 1: " + value);
    return value == "1";
}

scanfixtures::SceneKind ParseScene(const std::string &value) {
    if (value == "room")
        return scanfixtures::SceneKind::Room;
    if (value == "facade")
        return scanfixtures::SceneKind::Facade;
    if (value == "hall")
        return scanfixtures::SceneKind::Hall;
    throw std::invalid_argument("scene: " + value);
}

scanfixtures::PanoramaRecipe ParsePanoramaRecipe(int argc, char **argv, int first) {
    scanfixtures::PanoramaRecipe recipe;
    constexpr double degree = 3.14159265358979323846 / 180;
    if ((argc - first) % 2 != 0)
        throw std::invalid_argument("option without a value");
    for (int k = first; k + 1 < argc; k += 2) {
        std::string key = argv[k], value = argv[k + 1];
        if (key == "--size") {
            auto x = value.find('x');
            if (x == std::string::npos)
                throw std::invalid_argument("size is WxH: " + value);
            recipe.width = std::stoi(value.substr(0, x));
            recipe.height = std::stoi(value.substr(x + 1));
        } else if (key == "--scene") {
            recipe.scene = ParseScene(value);
        } else if (key == "--heading") {
            recipe.heading = std::stod(value) * degree;
        } else if (key == "--pitch") {
            recipe.pitch = std::stod(value) * degree;
        } else if (key == "--roll") {
            recipe.roll = std::stod(value) * degree;
        } else if (key == "--jpeg-level") {
            recipe.jpegLevel = std::stoi(value);
        } else {
            throw std::invalid_argument("unknown option " + key);
        }
    }
    return recipe;
}

FixtureRecipe ParseRecipe(int argc, char **argv, int first) {
    FixtureRecipe recipe;
    const std::map<std::string, FixtureCodec> codecs = {
        {"raw", FixtureCodec::Raw},
        {"zlib", FixtureCodec::ZLib},
        {"lzma", FixtureCodec::LZMA},
        {"zlib-td", FixtureCodec::ZLibTransposeDerive},
        {"lzma-td", FixtureCodec::LZMATransposeDerive}};
    for (int k = first; k + 1 < argc; k += 2) {
        std::string key = argv[k], value = argv[k + 1];
        if (key == "--grid") {
            auto x = value.find('x');
            if (x == std::string::npos)
                throw std::invalid_argument("grid is WxH: " + value);
            recipe.firstCount = std::stoi(value.substr(0, x));
            recipe.secondCount = std::stoi(value.substr(x + 1));
        } else if (key == "--patch") {
            recipe.patchSide = static_cast<uint32_t>(std::stoul(value));
        } else if (key == "--scene") {
            recipe.scene = ParseScene(value);
        } else if (key == "--intensity") {
            recipe.intensity = Flag(value);
        } else if (key == "--color") {
            recipe.color = Flag(value);
        } else if (key == "--dropout") {
            recipe.dropoutFraction = std::stod(value);
        } else if (key == "--angle-jitter") {
            recipe.angleJitter = std::stod(value);
        } else if (key == "--codec") {
            if (!codecs.count(value))
                throw std::invalid_argument("codec: " + value);
            recipe.codec = codecs.at(value);
        } else if (key == "--jpeg") {
            recipe.jpegBytes = Flag(value);
        } else if (key == "--previews") {
            recipe.previews = Flag(value);
        } else if (key == "--thumbnail") {
            recipe.thumbnail = Flag(value);
        } else if (key == "--seed") {
            recipe.seed = static_cast<uint32_t>(std::stoul(value));
        } else if (key == "--threads") {
            recipe.threads = static_cast<unsigned>(std::stoul(value));
        } else {
            throw std::invalid_argument("unknown option " + key);
        }
    }
    if ((argc - first) % 2 != 0)
        throw std::invalid_argument("option without a value");
    return recipe;
}

void Dump(const std::string &input, const std::string &prefix) {
    using sornbase::ComponentType;
    sornio::KespScanReader reader;
    reader.Open(sornbase::sornInFile(input));
    const std::pair<ComponentType, const char *> parts[] = {{ComponentType::Range, "range"},
                                                            {ComponentType::Theta, "theta"},
                                                            {ComponentType::Phi, "phi"},
                                                            {ComponentType::Intensity, "intensity"},
                                                            {ComponentType::Color, "color"}};
    for (auto [component, name] : parts) {
        if (!reader.IsComponentAvailable(component))
            continue;
        std::ofstream out(prefix + "." + name, std::ios::binary);
        uint32_t size = sornbase::ComponentElementSize(component);
        std::vector<uint8_t> patch;
        for (uint32_t line = 0; line < reader.GetPatchLineNumber(); ++line)
            for (uint32_t column = 0; column < reader.GetPatchColNumber(); ++column) {
                patch.resize(reader.GetUncompressedPatchByteCount(line, column, component));
                reader.GetPatch(line, column, patch.data(), size, component);
                out.write(reinterpret_cast<const char *>(patch.data()),
                          static_cast<std::streamsize>(patch.size()));
            }
        if (!out)
            throw std::runtime_error("cannot write " + prefix + "." + name);
    }
}

} // namespace

int main(int argc, char **argv) {
    try {
        std::string command = argc > 2 ? argv[1] : "";
        if (command == "make") {
            auto parts = scanfixtures::WriteFixtureScan(argv[2], ParseRecipe(argc, argv, 3));
            for (const auto &[key, value] : parts)
                std::cout << key << " " << value << "\n";
            return 0;
        }
        if (command == "panorama") {
            scanfixtures::WritePanorama(argv[2], ParsePanoramaRecipe(argc, argv, 3));
            return 0;
        }
        if (command == "dump" && argc == 4) {
            Dump(argv[2], argv[3]);
            return 0;
        }
        std::cerr << "usage: kespfixture make OUT.kesp [options] | kespfixture dump IN PREFIX | "
                     "kespfixture panorama OUT.jpg [options]\n";
        return 2;
    } catch (const std::exception &e) {
        std::cerr << "kespfixture: " << e.what() << "\n";
        return 1;
    }
}
