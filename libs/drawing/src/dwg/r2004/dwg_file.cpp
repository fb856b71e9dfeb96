// The paged file: a file header whose second part is hidden by a mask, the named sections cut
// into pages of at most 0x7400 bytes (each page with a masked header and check values), the
// section map that names the pages of each section, and the page map that places every page.

#include "dwg/r2004/dwg_file.hpp"

#include "drawing/error.hpp"

#include "dwg/page_stream.hpp"
#include "dwg/r2004/data_sections.hpp"
#include "dwg/r2004/file_start.hpp"
#include "dwg/r2004/page_coding.hpp"
#include "output_file.hpp"

namespace drawing {

namespace dwg {
namespace {

constexpr std::size_t kPagesStart = 0x100; // the first page's file address
constexpr std::size_t kPageAlignment = 0x20;
constexpr std::uint32_t kDataPage = 0x4163043B;
constexpr std::uint32_t kSectionMapPage = 0x4163003B;
constexpr std::uint32_t kPageMapPage = 0x41630E3B;
constexpr std::uint32_t kCompressed = 2;

void appendLongLong(Bytes &out, std::uint64_t v) {
    appendLong(out, static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
    appendLong(out, static_cast<std::uint32_t>(v >> 32));
}

void setLong(Bytes &out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void padToAlignment(Bytes &page) {
    page.append((kPageAlignment - page.size() % kPageAlignment) % kPageAlignment, '\0');
}

// A page as it lies in the file, with its number in the page map.
struct Page {
    std::uint32_t number;
    Bytes bytes;
    std::uint32_t compressedSize = 0; // of a data page's stream
};

// Where each page of a section lies: page number, compressed size, offset in the section.
struct PageOfSection {
    std::uint32_t number;
    std::uint32_t compressedSize;
    std::uint64_t offset;
};

struct SectionPages {
    std::uint64_t size = 0;
    std::vector<PageOfSection> pages;
};

// A section's number in page headers and the section map: its place in the map, from 1.
std::uint32_t sectionId(std::size_t section) {
    return static_cast<std::uint32_t>(section + 1);
}

// How a page's data becomes its stream: compressed, or one literal run.
using PageEncoding = Bytes (*)(std::string_view data);

// A data page's header: eight words (type, section, compressed and decompressed size,
// offset, header and data check values, 0), masked by the page's address.
constexpr std::size_t kDataHeaderSize = 32;

// A data page as a worker makes it, all but its header, which holds the page's place: room
// for the header, the stream, the padding; and the stream's check value. The writer thread
// then only fills in the header.
struct CodedData {
    Bytes bytes;
    std::uint32_t streamSize = 0;
    std::uint32_t dataSum = 0;
};

CodedData codedData(std::string_view stream) {
    CodedData coded{Bytes(kDataHeaderSize, '\0'), static_cast<std::uint32_t>(stream.size()),
                    pageChecksum(0, stream)};
    coded.bytes.reserve(kDataHeaderSize + stream.size() + kPageAlignment);
    coded.bytes += stream;
    padToAlignment(coded.bytes);
    return coded;
}

Page dataPage(CodedData coded, std::uint32_t number, std::uint32_t sectionId, std::size_t dataSize,
              std::size_t offset, std::size_t address) {
    Bytes header;
    for (std::uint32_t v :
         {kDataPage, sectionId, coded.streamSize, static_cast<std::uint32_t>(dataSize),
          static_cast<std::uint32_t>(offset), 0u, coded.dataSum, 0u})
        appendLong(header, v);
    setLong(header, 20, pageChecksum(coded.dataSum, header));
    const std::uint32_t mask = pageHeaderMask(address);
    for (std::size_t at = 0; at < header.size(); at += 4) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(header[at + static_cast<std::size_t>(i)]);
        setLong(header, at, v ^ mask);
    }
    coded.bytes.replace(0, kDataHeaderSize, header);
    return Page{number, std::move(coded.bytes), coded.streamSize};
}

// A system page (section map or page map): type, sizes, compression, check value, stream.
Page systemPage(PageEncoding encode, std::uint32_t number, std::uint32_t type, const Bytes &data) {
    const Bytes stream = encode(data);
    Bytes header;
    for (std::uint32_t v : {type, static_cast<std::uint32_t>(data.size()),
                            static_cast<std::uint32_t>(stream.size()), kCompressed, 0u})
        appendLong(header, v);
    setLong(header, 16, pageChecksum(pageChecksum(0, header), stream));
    Page page{number, header + stream};
    padToAlignment(page.bytes);
    return page;
}

Bytes sectionMap(const std::vector<NamedSection> &sections,
                 const std::vector<SectionPages> &placed) {
    Bytes out;
    for (std::uint32_t v :
         {static_cast<std::uint32_t>(sections.size()), kCompressed,
          static_cast<std::uint32_t>(kPageLimit), 0u, static_cast<std::uint32_t>(sections.size())})
        appendLong(out, v);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const SectionPages &s = placed[i];
        appendLongLong(out, s.size);
        for (std::uint32_t v : {static_cast<std::uint32_t>(s.pages.size()),
                                static_cast<std::uint32_t>(sections[i].pageLimit), 1u, kCompressed,
                                sectionId(i), 0u}) // not encrypted
            appendLong(out, v);
        Bytes name(sections[i].name);
        name.resize(64, '\0');
        out += name;
        for (const PageOfSection &p : s.pages) {
            appendLong(out, p.number);
            appendLong(out, p.compressedSize);
            appendLongLong(out, p.offset);
        }
    }
    return out;
}

// A page once it is written: what the page map keeps of it.
struct PageEntry {
    std::uint32_t number;
    std::size_t size;
};

Bytes pageMap(const std::vector<PageEntry> &pages) {
    Bytes out;
    for (const PageEntry &p : pages) {
        appendLong(out, p.number);
        appendLong(out, static_cast<std::uint32_t>(p.size));
    }
    return out;
}

// The page map, last of the pages, lists itself: its own size is tried until the page
// holds it, and padded to that size. Sizes only grow, so the trials end.
Page pageMapPage(PageEncoding encode, const std::vector<PageEntry> &pages, std::uint32_t number) {
    const Bytes others = pageMap(pages);
    std::size_t size = 0;
    for (;;) {
        Bytes map = others;
        appendLong(map, number);
        appendLong(map, static_cast<std::uint32_t>(size));
        Page page = systemPage(encode, number, kPageMapPage, map);
        if (page.bytes.size() <= size) {
            page.bytes.resize(size, '\0');
            return page;
        }
        size = page.bytes.size();
    }
}

struct FileLayout {
    std::uint32_t pageCount;
    std::uint32_t sectionMapId;
    std::uint32_t pageMapId;
    std::size_t pageMapAddress;
    std::size_t pagesEnd;
};

// The second part of the file header, masked; the file ends with a copy of it.
Bytes hiddenHeader(const FileLayout &f) {
    Bytes out("AcFssFcAJMB\0", 12);
    for (std::uint32_t v : {0u, 0x6Cu, 4u, 0u, 0u, 0u, 1u, f.pageMapId})
        appendLong(out, v);
    appendLongLong(out, f.pagesEnd - kPagesStart);
    appendLongLong(out, f.pagesEnd); // the copy of this header
    for (std::uint32_t v : {0u, f.pageCount, 0x20u, 0x80u, 0x40u, f.pageMapId})
        appendLong(out, v);
    appendLongLong(out, f.pageMapAddress - kPagesStart);
    for (std::uint32_t v : {f.sectionMapId, f.pageCount, 0u})
        appendLong(out, v);
    appendLong(out, crc32(out + Bytes(4, '\0')));
    out.append(0x14, '\0');
    const Bytes mask = headerMask(out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(out[i] ^ mask[i]);
    return out;
}

Bytes fileHeader(Version version, const FileLayout &layout) {
    return plainFileHeader(version) + hiddenHeader(layout);
}

} // namespace
} // namespace dwg

void writeDwgR2004File(const Database &database, OutputFile &out, Version version,
                       const SaveOptions &options) {
    using namespace dwg;
    const PageEncoding encode = options.literalPages ? literalStream : compressedStream;

    // Pages go to the file as they are made; the header before them, which names the page
    // map, is set once that is known.
    out.write(Bytes(fileHeader(version, FileLayout{}).size(), '\0'));
    std::vector<PageEntry> pages;
    std::size_t address = kPagesStart;
    auto place = [&](const Page &page) {
        // Page headers and their masks hold addresses and offsets in 32 bits.
        if (address + page.bytes.size() + 0x80 > 0xFFFFFFFFu)
            throw Error(ErrorCode::InvalidInput, "a DWG file larger than 4 GB");
        out.write(page.bytes);
        pages.push_back({page.number, page.bytes.size()});
        address += page.bytes.size();
    };
    // Pages are compressed on the workers and placed here in their order: what a page's
    // header holds (its number, address) is known only once the pages before it are placed.
    std::vector<SectionPages> placed;
    PageStream<CodedData> stream(
        pageWorkers(options), [encode](const Bytes &data) { return codedData(encode(data)); },
        [&](CodedData compressed, const PageCut &cut) {
            if (placed.size() <= cut.section)
                placed.resize(cut.section + 1);
            SectionPages &sp = placed[cut.section];
            const auto number = static_cast<std::uint32_t>(pages.size() + 1);
            const Page page = dataPage(std::move(compressed), number, sectionId(cut.section),
                                       cut.size, cut.offset, address);
            place(page);
            sp.pages.push_back({number, page.compressedSize, cut.offset});
            sp.size += cut.size;
        });
    const std::vector<NamedSection> sections =
        writeSections(database, version, objectWorkers(options), stream);
    stream.finish();
    placed.resize(sections.size());
    FileLayout layout{};
    layout.sectionMapId = static_cast<std::uint32_t>(pages.size() + 1);
    place(systemPage(encode, layout.sectionMapId, kSectionMapPage, sectionMap(sections, placed)));
    layout.pageMapId = layout.sectionMapId + 1;
    layout.pageCount = layout.pageMapId;
    layout.pageMapAddress = address;
    place(pageMapPage(encode, pages, layout.pageMapId));
    layout.pagesEnd = address;

    const Bytes header = fileHeader(version, layout);
    out.write(header.substr(0x80));
    out.overwrite(0, header);
}

} // namespace drawing
