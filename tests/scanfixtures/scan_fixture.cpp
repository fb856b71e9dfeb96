#include "scan_fixture.hpp"

#include <sorncodecs/chunk_codecs.hpp>
#include <sornio/kesp_scan_reader.hpp>
#include <sornio/kesp_scan_writer.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <thread>

namespace scanfixtures {

using sornbase::ComponentType;

namespace {

std::unique_ptr<sorncodecs::NoxaChunkCodec> MakeCodec(FixtureCodec codec) {
    switch (codec) {
    case FixtureCodec::Raw:
        return std::make_unique<sorncodecs::RawChunkCodec>();
    case FixtureCodec::ZLib:
        return std::make_unique<sorncodecs::ZLibChunkCodec>();
    case FixtureCodec::LZMA:
        return std::make_unique<sorncodecs::LZMAChunkCodec>();
    case FixtureCodec::ZLibTransposeDerive:
        return std::make_unique<sorncodecs::ZLib_Transpose_DeriveChunkCodec>();
    case FixtureCodec::LZMATransposeDerive:
        return std::make_unique<sorncodecs::LZMA_Transpose_DeriveChunkCodec>();
    }
    return nullptr;
}

// A deterministic value in [0, 1) per grid point.
double Noise(int32_t i, int32_t j, uint32_t seed) {
    uint64_t h = (static_cast<uint64_t>(static_cast<uint32_t>(i)) << 32) ^ static_cast<uint32_t>(j);
    h ^= static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<double>(h >> 11) / static_cast<double>(uint64_t{1} << 53);
}

struct PatchBuffers {
    std::vector<float> range, theta, phi;
    std::vector<uint8_t> intensity, color;
};

PatchBuffers MakePatch(const FixtureRecipe &recipe, const sornbase::GridTopology &grid,
                       const SceneModel &scene, uint32_t line, uint32_t column) {
    size_t side = grid.patchSide;
    PatchBuffers b;
    b.range.assign(side * side, 0);
    b.theta.assign(side * side, 0);
    b.phi.assign(side * side, 0);
    b.intensity.assign(side * side, 0);
    b.color.assign(3 * side * side, 0);
    for (size_t r = 0; r < side; ++r) {
        auto j = static_cast<int32_t>(line * side + r);
        if (j >= grid.secondCount)
            break;
        for (size_t c = 0; c < side; ++c) {
            auto i = static_cast<int32_t>(column * side + c);
            if (i >= grid.firstCount)
                break;
            size_t k = r * side + c;
            double theta = grid.firstStart - static_cast<double>(i) * grid.firstStep;
            double phi = grid.secondStart + static_cast<double>(j) * grid.secondStep;
            if (recipe.angleJitter > 0) {
                theta += recipe.angleJitter * (Noise(i, j, recipe.seed + 1) - 0.5) * grid.firstStep;
                phi += recipe.angleJitter * (Noise(i, j, recipe.seed + 2) - 0.5) * grid.secondStep;
            }
            b.theta[k] = static_cast<float>(theta);
            b.phi[k] = static_cast<float>(phi);
            SurfaceSample s = scene.Trace(theta, phi);
            if (Noise(i, j, recipe.seed) < recipe.dropoutFraction)
                s = {};
            b.range[k] = s.range;
            b.intensity[k] = s.intensity;
            std::copy(s.color.begin(), s.color.end(), b.color.begin() + 3 * k);
        }
    }
    return b;
}

void AddFixturePatch(sornio::KespScanWriter &writer, const FixtureRecipe &recipe,
                     const sornio::ScanProperties &properties, const SceneModel &scene,
                     const sorncodecs::NoxaChunkCodec &codec,
                     const sorncodecs::NoxaChunkCodec &byteCodec, uint32_t line, uint32_t column) {
    const sornbase::GridTopology &grid = properties.grid;
    PatchBuffers b = MakePatch(recipe, grid, scene, line, column);
    uint64_t count = static_cast<uint64_t>(grid.patchSide) * grid.patchSide;
    std::vector<std::unique_ptr<sornio::FlatPatchDescriptor>> owned;
    auto add = [&](ComponentType component, uint32_t size, double precision,
                   const sorncodecs::NoxaChunkCodec &c, const void *data) {
        owned.push_back(
            std::make_unique<sornio::FlatPatchDescriptor>(component, size, 0, precision, &c));
        owned.back()->data = data;
        owned.back()->elementCount = count;
    };
    add(ComponentType::Range, 4, properties.rangePrecision, codec, b.range.data());
    add(ComponentType::Theta, 4, properties.thetaPrecision, codec, b.theta.data());
    add(ComponentType::Phi, 4, properties.phiPrecision, codec, b.phi.data());
    if (recipe.intensity)
        add(ComponentType::Intensity, 1, 1.0, byteCodec, b.intensity.data());
    if (recipe.color)
        add(ComponentType::Color, 3, 1.0, byteCodec, b.color.data());
    std::vector<sornio::PatchDescriptor *> list;
    for (auto &d : owned)
        list.push_back(d.get());
    writer.AddPatch(list, line, column);
}

bool IsMissing(const FixtureRecipe &recipe, uint32_t line, uint32_t column) {
    return std::find(recipe.missingPatches.begin(), recipe.missingPatches.end(),
                     sornbase::ImageCoordinates{line, column}) != recipe.missingPatches.end();
}

// Previews are small grids of every 8th point, deflated; the thumbnail a grey JPEG.
void AddPreviews(sornio::KespScanWriter &writer, const FixtureRecipe &recipe,
                 const sornbase::GridTopology &grid, const SceneModel &scene) {
    sorncodecs::ZLibChunkCodec deflate;
    std::vector<float> range, theta, phi;
    std::vector<uint8_t> intensity;
    for (int32_t j = 0; j < grid.secondCount; j += 8)
        for (int32_t i = 0; i < grid.firstCount; i += 8) {
            double t = grid.firstStart - static_cast<double>(i) * grid.firstStep;
            double p = grid.secondStart + static_cast<double>(j) * grid.secondStep;
            SurfaceSample s = scene.Trace(t, p);
            range.push_back(s.range);
            theta.push_back(static_cast<float>(t));
            phi.push_back(static_cast<float>(p));
            intensity.push_back(s.intensity);
        }
    auto set = [&](ComponentType component, const void *data, uint32_t size) {
        std::vector<uint8_t> bytes;
        deflate._Encode(static_cast<const uint8_t *>(data), {size, range.size(), 1}, bytes);
        writer.SetCompressedPreview(bytes.data(), bytes.size(), component);
    };
    if (recipe.previews) {
        set(ComponentType::Range, range.data(), 4);
        set(ComponentType::Theta, theta.data(), 4);
        set(ComponentType::Phi, phi.data(), 4);
        if (recipe.intensity)
            set(ComponentType::Intensity, intensity.data(), 1);
        if (recipe.color)
            set(ComponentType::Color, intensity.data(), 1);
    }
    if (recipe.thumbnail) {
        constexpr uint32_t side = 32;
        std::vector<uint8_t> pixels(side * side);
        for (uint32_t k = 0; k < pixels.size(); ++k)
            pixels[k] = intensity.empty() ? 0 : intensity[k % intensity.size()];
        sorncodecs::JPEGChunkCodec jpeg;
        std::vector<uint8_t> bytes;
        jpeg._Encode(pixels.data(), {1, pixels.size(), side}, bytes);
        writer.SetCompressedThumbnail(bytes);
    }
}

} // namespace

sornbase::GridTopology FixtureGrid(const FixtureRecipe &recipe) {
    sornbase::GridTopology g;
    constexpr double pi = std::numbers::pi;
    if (recipe.scene != SceneKind::Facade) { // all round
        g.firstStart = static_cast<float>(pi);
        g.firstStep = static_cast<float>(2 * pi / std::max(1, recipe.firstCount));
        g.secondStart = static_cast<float>(-pi / 3);
        g.secondStep = static_cast<float>((5 * pi / 6) / std::max(1, recipe.secondCount));
    } else {
        g.firstStart = static_cast<float>(pi / 2 + 0.6);
        g.firstStep = static_cast<float>(1.2 / std::max(1, recipe.firstCount));
        g.secondStart = -0.2f;
        g.secondStep = static_cast<float>(1.0 / std::max(1, recipe.secondCount));
    }
    g.firstCount = recipe.firstCount;
    g.secondCount = recipe.secondCount;
    g.patchSide = recipe.patchSide;
    g.carried = {11, 12, 13, 14, 15, 16};
    return g;
}

sornio::ScanProperties FixtureProperties(const FixtureRecipe &recipe) {
    sornio::ScanProperties p;
    p.grid = FixtureGrid(recipe);
    p.registration.transformation[3] = 10.5;
    p.registration.transformation[7] = -4.25;
    p.registration.isRegistered = true;
    p.carriedFlag1 = true;
    p.carriedValue1 = 7;
    p.carriedFlag3 = false;
    p.carriedFactor = 0.5f;
    p.carriedCount1 = 3;
    p.carriedValue4 = 9;
    p.carriedCount3 = 1234567890123ull;
    p.dated.first = {2026, 12, 21, 9, 30, 15, 250};
    p.texts = {recipe.scene == SceneKind::Facade ? "facade" : "room", "fixture", "", "scanner"};
    p.identity.first.bytes[0] = 0xAB;
    p.identity.firstList = {"station 1"};
    p.identity.entries = {{sornbase::UUID{{1, 2, 3}}, "image"}};
    p.furtherList2 = {"a", "b"};
    p.attributes = {{"seed", std::to_string(recipe.seed)}};
    p.carriedValue5 = 42;
    return p;
}

std::map<std::string, uint64_t> WriteFixtureScan(const std::string &path,
                                                 const FixtureRecipe &recipe) {
    sornio::ScanProperties properties = FixtureProperties(recipe);
    const sornbase::GridTopology &grid = properties.grid;
    auto scene = MakeScene(recipe.scene);
    auto codec = MakeCodec(recipe.codec);
    std::unique_ptr<sorncodecs::NoxaChunkCodec> byteCodec = MakeCodec(recipe.codec);
    if (recipe.jpegBytes)
        byteCodec = std::make_unique<sorncodecs::JPEGChunkCodec>();

    sornio::KespScanWriter writer;
    writer.CreateNew(path, grid);
    writer.GetScanProperties() = properties;

    uint32_t lines = grid.PatchLines(), columns = grid.PatchColumns();
    uint64_t patches = static_cast<uint64_t>(lines) * columns;
    unsigned threads =
        recipe.threads ? recipe.threads : std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<uint64_t>(threads, std::max<uint64_t>(patches, 1)));
    std::mutex failureMutex;
    std::exception_ptr failure;
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                for (uint64_t k = t; k < patches; k += threads) {
                    auto line = static_cast<uint32_t>(k / columns);
                    auto column = static_cast<uint32_t>(k % columns);
                    if (IsMissing(recipe, line, column))
                        continue;
                    try {
                        AddFixturePatch(writer, recipe, properties, *scene, *codec, *byteCodec,
                                        line, column);
                    } catch (...) {
                        std::lock_guard lock(failureMutex);
                        if (!failure)
                            failure = std::current_exception();
                        return;
                    }
                }
            });
    }
    if (failure)
        std::rethrow_exception(failure);
    AddPreviews(writer, recipe, grid, *scene);
    return writer.EndCreation();
}

GridValues ReadGridValues(const std::string &path) {
    sornio::KespScanReader reader;
    reader.Open(sornbase::sornInFile(path));
    sornio::ScanProperties properties;
    reader.GetScanInformation(properties);
    GridValues v;
    v.grid = properties.grid;
    const auto &g = v.grid;
    size_t points = static_cast<size_t>(g.firstCount) * g.secondCount;
    size_t side = g.patchSide;
    auto gather = [&](ComponentType component, uint32_t size, auto &values) {
        if (!reader.IsComponentAvailable(component))
            return;
        using T = typename std::decay_t<decltype(values)>::value_type;
        values.assign(points * (size / sizeof(T)), T{});
        std::vector<uint8_t> patch(side * side * size);
        for (uint32_t line = 0; line < reader.GetPatchLineNumber(); ++line)
            for (uint32_t column = 0; column < reader.GetPatchColNumber(); ++column) {
                reader.GetPatch(line, column, patch.data(), size, component);
                for (size_t r = 0; r < side && line * side + r < static_cast<size_t>(g.secondCount);
                     ++r)
                    for (size_t c = 0;
                         c < side && column * side + c < static_cast<size_t>(g.firstCount); ++c) {
                        size_t k = (line * side + r) * g.firstCount + column * side + c;
                        std::memcpy(reinterpret_cast<uint8_t *>(values.data()) + k * size,
                                    patch.data() + (r * side + c) * size, size);
                    }
            }
    };
    gather(ComponentType::Range, 4, v.range);
    gather(ComponentType::Theta, 4, v.theta);
    gather(ComponentType::Phi, 4, v.phi);
    gather(ComponentType::Intensity, 1, v.intensity);
    gather(ComponentType::Color, 3, v.color);
    return v;
}

} // namespace scanfixtures
