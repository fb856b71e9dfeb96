#include "dwg/r2007/paged_file.hpp"

#include "drawing/error.hpp"

#include "dwg/page_stream.hpp"
#include "dwg/r2004/file_start.hpp"
#include "dwg/r2004/page_coding.hpp"
#include "dwg/r2007/compression.hpp"
#include "dwg/r2007/crc64.hpp"
#include "dwg/r2007/reed_solomon.hpp"

#include "output_file.hpp"

#include <array>
#include <functional>

namespace drawing::dwg {

namespace {

constexpr std::uint64_t kRsEncoded = 4;   // a section's pages are Reed-Solomon coded
constexpr std::uint64_t kRepeatCount = 1; // system page data are coded once, not repeated
constexpr std::size_t kCodedHeaderSize = 0x400;
constexpr std::size_t kHeaderRecordSize = 0x110;
constexpr std::size_t kHeaderWords = 3; // the file header's code words

// Each section has a number that readers look it up by, derived from its name.
std::uint64_t sectionHash(std::string_view name) {
    static constexpr std::pair<const char *, std::uint32_t> known[] = {
        {"AcDb:Header", 0x32B803D9},      {"AcDb:AuxHeader", 0x54F0050A},
        {"AcDb:Classes", 0x3F54045F},     {"AcDb:Handles", 0x3F6E0450},
        {"AcDb:Template", 0x4A1404CE},    {"AcDb:ObjFreeSpace", 0x77E2061F},
        {"AcDb:AcDbObjects", 0x674C05A9}, {"AcDb:AppInfo", 0x3FA0043E},
        {"AcDb:SummaryInfo", 0x717A060F}, {"AcDb:Preview", 0x40AA0473},
        {"AcDb:RevHistory", 0x60A205B3},  {"AcDb:FileDepList", 0x6C4205CA},
    };
    for (const auto &[n, hash] : known)
        if (name == n)
            return hash;
    throw Error(ErrorCode::NotApplicable, "no R2007 section " + std::string(name));
}

void appendLongLong(Bytes &out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

Bytes paddedTo8(std::string_view data) {
    Bytes out(data);
    out.append((8 - out.size() % 8) % 8, '\0');
    return out;
}

// A page as it lies in the file: its data (compressed when that is shorter) padded to 8 bytes,
// in code words, padded again to 8 bytes. System pages interleave the words; data pages hold
// stored data in one run before the parity (the LibreDWG reader reads them so), compressed
// data in interleaved words (the only layout it decompresses).
Bytes systemPage(std::string_view stored) {
    return paddedTo8(interleavedCode(paddedTo8(stored), kSystemCodeData));
}
Bytes dataPage(std::string_view stored, bool compressed) {
    const Bytes data = paddedTo8(stored);
    return paddedTo8(compressed ? interleavedCode(data, kDataCodeData) : dataPageCode(data));
}

struct PageOfSection {
    std::uint64_t id;
    std::uint64_t offset;
    std::uint64_t size; // in the file
    std::uint64_t dataSize;
    std::uint64_t storedSize;
    std::uint64_t checksum;
    std::uint64_t crc;
};

Bytes sectionMap(const std::vector<NamedSection> &sections,
                 const std::vector<std::vector<PageOfSection>> &pages) {
    Bytes out;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const NamedSection &section = sections[s];
        const std::string_view name(section.name);
        std::uint64_t size = 0;
        for (const PageOfSection &p : pages[s])
            size += p.dataSize;
        for (std::uint64_t v :
             {size, std::uint64_t{section.pageLimit}, std::uint64_t{0}, // not encrypted
              sectionHash(name), std::uint64_t{2 * (name.size() + 1)}, std::uint64_t{0}, kRsEncoded,
              std::uint64_t{pages[s].size()}})
            appendLongLong(out, v);
        for (char c : name) {
            out += c;
            out += '\0';
        }
        out.append(2, '\0');
        for (const PageOfSection &p : pages[s])
            for (std::uint64_t v :
                 {p.offset, p.size, p.id, p.dataSize, p.storedSize, p.checksum, p.crc})
                appendLongLong(out, v);
    }
    return out;
}

// The file header's fields, in their order.
struct HeaderRecord {
    std::array<std::uint64_t, kHeaderRecordSize / 8> words{};
    enum : std::size_t {
        HeaderSize,
        FileSize,
        PageMapCrcStored,
        PageMapRepeat,
        PageMapCrcSeed,
        PageMap2Offset,
        PageMap2Id,
        PageMapOffset,
        PageMapId,
        Header2Offset,
        PageMapSizeStored,
        PageMapSize,
        PageCount,
        PageMaxId,
        Unknown20,
        Unknown40,
        PageMapCrc,
        UnknownF800,
        Unknown4,
        Unknown1,
        SectionCount,
        SectionMapCrc,
        SectionMapSizeStored,
        SectionMap2Id,
        SectionMapId,
        SectionMapSize,
        SectionMapCrcStored,
        SectionMapRepeat,
        SectionMapCrcSeed,
        StreamVersion,
        CrcSeed,
        CrcSeedEncoded,
        RandomSeed,
        HeaderCrc,
    };
    Bytes bytes() const {
        Bytes out;
        for (std::uint64_t w : words)
            appendLongLong(out, w);
        return out;
    }
};

// The file header's second part: check values and size of its record, the record itself
// (compressed, or stored with a negative size), zeros to fill three code words, interleaved
// in them; then zeros to 0x400 bytes.
Bytes codedHeader(HeaderRecord record) {
    record.words[HeaderRecord::HeaderCrc] = 0;
    record.words[HeaderRecord::HeaderCrc] = crc64(0, record.bytes());
    const Bytes plain = record.bytes();
    const Bytes data = stored2007(plain);
    const auto size = static_cast<std::int32_t>(data.size());
    Bytes body;
    appendLongLong(body, 0); // no key
    appendLongLong(body, crc64(0, data));
    appendLong(body, static_cast<std::uint32_t>(data.size() < plain.size() ? size : -size));
    appendLong(body, 0);
    body += data;
    Bytes block;
    appendLongLong(block, crc64(0, body));
    block += body;
    block.resize(kHeaderWords * kSystemCodeData, '\0');
    Bytes out = interleavedCode(block, kSystemCodeData);
    out.resize(kCodedHeaderSize, '\0');
    return out;
}

// A data page coded, with what the section map says of it but its id and size in the file.
struct CodedPage {
    Bytes bytes;
    PageOfSection entry;
};

CodedPage codedPage(const Bytes &data) {
    const Bytes stored = stored2007(data);
    CodedPage page{dataPage(stored, stored.size() < data.size()), {}};
    page.entry = {0, 0, 0, data.size(), stored.size(), pageChecksum(0, data), crc64(0, stored)};
    return page;
}

// Writes the sections' bytes into the sink and returns the sections in the order of the
// section map.
using SectionSource = std::function<std::vector<NamedSection>(SectionSink &)>;

template <class Out>
void writePagedFile2007(const SectionSource &writeSections, Version version, unsigned workers,
                        Out &out) {
    // The file header, known last, is set over its place at the end.
    const Bytes start = plainFileHeader(version);
    out.write(start);
    out.write(Bytes(kCodedHeaderSize, '\0'));
    // Data pages first, numbered from 1 in file order; coded on the workers, written here in
    // their order.
    std::uint64_t pagesSize = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pageMapEntries; // size, id
    std::vector<std::vector<PageOfSection>> sectionPages;
    PageStream<CodedPage> stream(workers, codedPage, [&](CodedPage page, const PageCut &cut) {
        const std::uint64_t id = pageMapEntries.size() + 1;
        page.entry.id = id;
        page.entry.offset = cut.offset;
        page.entry.size = page.bytes.size();
        if (sectionPages.size() <= cut.section)
            sectionPages.resize(cut.section + 1);
        sectionPages[cut.section].push_back(page.entry);
        pageMapEntries.emplace_back(page.bytes.size(), id);
        pagesSize += page.bytes.size();
        out.write(page.bytes);
    });
    const std::vector<NamedSection> sections = writeSections(stream);
    stream.finish();
    sectionPages.resize(sections.size());
    HeaderRecord h;
    auto &w = h.words;
    const Bytes sectionMapData = sectionMap(sections, sectionPages);
    const Bytes sectionMapStored = stored2007(sectionMapData);
    const Bytes sectionMapPage = systemPage(sectionMapStored);
    const std::uint64_t sectionMapAddress = kPages2007Start + pagesSize;
    w[HeaderRecord::SectionMapId] = pageMapEntries.size() + 1;
    pageMapEntries.emplace_back(sectionMapPage.size(), w[HeaderRecord::SectionMapId]);
    // The page map lists itself, its copy and the section map's copy; it is listed at the size
    // its data take uncompressed, which depends only on the number of pages and which the
    // compressed data never exceed, and padded to it.
    const std::uint64_t pageCount = pageMapEntries.size() + 3;
    const std::size_t pageMapDataSize = 16 * pageCount;
    const std::size_t pageMapPageSize = systemPage(Bytes(pageMapDataSize, '\0')).size();
    w[HeaderRecord::PageMapId] = pageMapEntries.size() + 1;
    pageMapEntries.emplace_back(pageMapPageSize, w[HeaderRecord::PageMapId]);
    w[HeaderRecord::SectionMap2Id] = pageMapEntries.size() + 1;
    pageMapEntries.emplace_back(sectionMapPage.size(), w[HeaderRecord::SectionMap2Id]);
    w[HeaderRecord::PageMap2Id] = pageMapEntries.size() + 1;
    pageMapEntries.emplace_back(pageMapPageSize, w[HeaderRecord::PageMap2Id]);
    Bytes pageMapData;
    for (const auto &[size, id] : pageMapEntries) {
        appendLongLong(pageMapData, size);
        appendLongLong(pageMapData, id);
    }
    const Bytes pageMapStored = stored2007(pageMapData);
    Bytes pageMapPage = systemPage(pageMapStored);
    pageMapPage.resize(pageMapPageSize, '\0');

    const std::uint64_t pageMapAddress = sectionMapAddress + sectionMapPage.size();
    const std::uint64_t pagesEnd = pageMapAddress + 2 * pageMapPage.size() + sectionMapPage.size();
    w[HeaderRecord::HeaderSize] = 0x70;
    w[HeaderRecord::FileSize] = pagesEnd + kCodedHeaderSize;
    w[HeaderRecord::PageMapCrcStored] = crc64(0, pageMapStored);
    w[HeaderRecord::PageMapRepeat] = kRepeatCount;
    w[HeaderRecord::PageMapOffset] = pageMapAddress - kPages2007Start;
    w[HeaderRecord::PageMap2Offset] =
        pageMapAddress + pageMapPage.size() + sectionMapPage.size() - kPages2007Start;
    w[HeaderRecord::Header2Offset] = pagesEnd - kPages2007Start;
    w[HeaderRecord::PageMapSizeStored] = pageMapStored.size();
    w[HeaderRecord::PageMapSize] = pageMapData.size();
    w[HeaderRecord::PageCount] = pageMapEntries.size();
    w[HeaderRecord::PageMaxId] = pageMapEntries.size();
    w[HeaderRecord::Unknown20] = 0x20;
    w[HeaderRecord::Unknown40] = 0x40;
    w[HeaderRecord::PageMapCrc] = crc64(0, pageMapData);
    w[HeaderRecord::UnknownF800] = 0xF800;
    w[HeaderRecord::Unknown4] = 4;
    w[HeaderRecord::Unknown1] = 1;
    w[HeaderRecord::SectionCount] = sections.size();
    w[HeaderRecord::SectionMapCrc] = crc64(0, sectionMapData);
    w[HeaderRecord::SectionMapSizeStored] = sectionMapStored.size();
    w[HeaderRecord::SectionMapSize] = sectionMapData.size();
    w[HeaderRecord::SectionMapCrcStored] = crc64(0, sectionMapStored);
    w[HeaderRecord::SectionMapRepeat] = kRepeatCount;
    w[HeaderRecord::StreamVersion] = 0x60100;

    const Bytes header = codedHeader(h);
    out.write(sectionMapPage);
    out.write(pageMapPage);
    out.write(sectionMapPage);
    out.write(pageMapPage);
    out.write(header); // the copy
    out.overwrite(start.size(), header);
}

// A file held in memory, written and overwritten as the output file is.
struct FileInMemory {
    Bytes bytes;
    void write(std::string_view more) { bytes += more; }
    void overwrite(std::size_t offset, std::string_view b) { bytes.replace(offset, b.size(), b); }
};

} // namespace

Bytes pagedFile2007(const std::vector<NamedSection> &sections, Version version) {
    FileInMemory file;
    auto writeGiven = [&sections](SectionSink &sink) {
        for (std::size_t i = 0; i < sections.size(); ++i) {
            sink.beginSection(i, sections[i].pageLimit);
            sink.write(sections[i].data);
            sink.endSection();
        }
        return sections;
    };
    writePagedFile2007(writeGiven, version, 0, file);
    return std::move(file.bytes);
}

void writePagedFile2007(const Database &database, Version version, unsigned workers,
                        unsigned objectWorkers, OutputFile &out) {
    auto write = [&](SectionSink &sink) {
        return writeSections(database, version, objectWorkers, sink);
    };
    writePagedFile2007(write, version, workers, out);
}

} // namespace drawing::dwg
