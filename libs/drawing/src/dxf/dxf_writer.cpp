#include "drawing/dxf_writer.hpp"

#include "code_page.hpp"
#include "drawing/database.hpp"
#include "drawing/entities/raster_image.hpp"
#include "drawing/error.hpp"
#include "output_file.hpp"
#include "stand_in.hpp"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace drawing {

DxfWriter::DxfWriter(OutputFile &out, const Database &database, Version version)
    : out_(&out), text_(kBlockSize + 4096), database_(database), version_(version) {}

DxfWriter::DxfWriter(const Database &database, Version version, DxfText text)
    : text_(std::move(text)), database_(database), version_(version) {
    text_.clear();
}

DxfWriter::~DxfWriter() = default;

namespace {

// The most a group code's line takes, and the most a number's value does.
constexpr std::size_t kCodeRoom = 16, kNumberRoom = 40;

// Group codes are right-aligned in three columns; the common ones are formatted once, each
// in a word of its own, so that one store puts it in place.
char *putCode(char *at, int code) {
    struct Codes {
        char text[1100][8];
        unsigned char length[1100];
        Codes() {
            for (int c = 0; c < 1100; ++c)
                length[c] = static_cast<unsigned char>(std::snprintf(text[c], 8, "%3d\n", c));
        }
    };
    static const Codes codes;
    if (code >= 0 && code < 1100) {
        std::memcpy(at, codes.text[code], 8);
        return at + codes.length[code];
    }
    char line[kCodeRoom];
    const int n = std::snprintf(line, sizeof line, "%3d\n", code);
    std::memcpy(at, line, static_cast<std::size_t>(n));
    return at + n;
}

// Copies a value to `at`; most are short names, copied in two overlapping words rather than
// by a call that sizes them.
char *putValue(char *at, std::string_view value) {
    const std::size_t n = value.size();
    const char *from = value.data();
    if (n >= 8 && n <= 16) {
        std::memcpy(at, from, 8);
        std::memcpy(at + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(at, from, 4);
        std::memcpy(at + n - 4, from + n - 4, 4);
    } else if (n > 0) { // an empty view may hold no address
        std::memcpy(at, from, n);
    }
    return at + n;
}

} // namespace

void DxfWriter::handOver() {
    out_->writeBlock(text_.view());
    text_.clear();
}

void DxfWriter::finish() {
    if (out_)
        handOver();
}

void DxfWriter::append(std::string_view text) {
    if (!out_ || text.size() < kDirectSize) {
        put(text);
        return;
    }
    // A large block goes to the file as it is, not through this writer's text.
    handOver();
    out_->writeBlock(text);
}

void DxfWriter::raw(int code, std::string_view value) {
    char *at = putValue(putCode(text_.room(kCodeRoom + value.size() + 1), code), value);
    *at++ = '\n';
    ended(at);
}

// A value is one line: control characters become caret pairs ("^J"), a caret itself "^ ".
void DxfWriter::text(int code, std::string_view value) {
    bool plain = true;
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == '^' || c >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain) {
        raw(code, value);
        return;
    }
    const std::string inPage = writesUtf8() ? cleanUtf8(value) : codePageText(value);
    std::string encoded;
    encoded.reserve(inPage.size());
    for (char ch : inPage) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20) {
            encoded += '^';
            encoded += static_cast<char>(c + 0x40);
        } else if (c == '^') {
            encoded += "^ ";
        } else {
            encoded += ch;
        }
    }
    raw(code, encoded);
}

void DxfWriter::integer(int code, long long value) {
    char *at = putCode(text_.room(kCodeRoom + kNumberRoom + 1), code);
    at = std::to_chars(at, at + kNumberRoom, value).ptr;
    *at++ = '\n';
    ended(at);
}

void DxfWriter::real(int code, double value) {
    if (!std::isfinite(value))
        throw Error(ErrorCode::InvalidInput,
                    "a value of group " + std::to_string(code) + " is not a finite number");
    char *const start = putCode(text_.room(kCodeRoom + kNumberRoom + 1), code);
    char *at = std::to_chars(start, start + kNumberRoom - 2, value).ptr;
    // A value written without a point or an exponent gets ".0", so that it reads as real.
    bool integral = true;
    for (const char *c = start; c != at; ++c)
        if (*c == '.' || *c == 'e')
            integral = false;
    if (integral) {
        *at++ = '.';
        *at++ = '0';
    }
    *at++ = '\n';
    ended(at);
}

void DxfWriter::point(int code, const Point3d &p) {
    real(code, p.x);
    real(code + 10, p.y);
    real(code + 20, p.z);
}

void DxfWriter::point2(int code, const Point2d &p) {
    real(code, p.x);
    real(code + 10, p.y);
}

void DxfWriter::handle(int code, Handle value) {
    char *const start = putCode(text_.room(kCodeRoom + kNumberRoom + 1), code);
    char *at = std::to_chars(start, start + kNumberRoom, value, 16).ptr;
    for (char *c = start; c != at; ++c)
        if (*c >= 'a')
            *c = static_cast<char>(*c - 'a' + 'A');
    *at++ = '\n';
    ended(at);
}

void DxfWriter::subclass(const char *name) {
    if (hasSubclassMarkers())
        raw(100, name);
}

void DxfWriter::objectStart(const char *type, const DbObject &object) {
    raw(0, type);
    handle(5, object.handle());
    if (hasOwnerHandles())
        handle(330, object.owner());
}

void DxfWriter::prepareStandIns(const std::vector<std::unique_ptr<Entity>> &entities,
                                HandleSeed &seed) {
    for (const auto &e : entities) {
        if (auto *image = dynamic_cast<const RasterImage *>(e.get()))
            imageReactors_[image->imageDef.handle].push_back(image->reactorHandle);
        if (version_ >= e->minimumVersion())
            continue;
        standIns_[e.get()] = makeStandIn(*e, version_, seed);
    }
}

const std::vector<Handle> &DxfWriter::imageReactorsOf(Handle imageDef) const {
    static const std::vector<Handle> none;
    auto it = imageReactors_.find(imageDef);
    return it == imageReactors_.end() ? none : it->second;
}

void DxfWriter::entity(const Entity &original) {
    if (original.forEachPart([this](const Entity &part) { entity(part); }))
        return;
    const Entity *e = &original;
    if (version_ < original.minimumVersion()) {
        auto it = standIns_.find(&original);
        if (it == standIns_.end() || !it->second)
            return;
        e = it->second.get();
    }
    objectStart(e->dxfName(), *e);
    subclass("AcDbEntity");
    if (e->owner() == database_.paperSpace().handle())
        integer(67, 1);
    if (e->layer() != lastLayer_) {
        lastLayer_ = e->layer();
        lastLayerName_ = &database_.layerName(lastLayer_);
    }
    text(8, *lastLayerName_);
    const Color &color = e->color();
    if (color.method() != Color::Method::ByLayer)
        integer(62, color.colorIndex());
    if (color.method() == Color::Method::True && hasTrueColors()) {
        Rgb rgb = color.rgb();
        integer(420, (long long)rgb.red << 16 | (long long)rgb.green << 8 | rgb.blue);
    }
    e->writeDxfFields(*this);
    e->writeDxfFollowers(*this);
}

} // namespace drawing
