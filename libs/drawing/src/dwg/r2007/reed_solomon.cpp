#include "dwg/r2007/reed_solomon.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace drawing::dwg {

namespace {

// GF(2^8) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1.
struct Field {
    std::array<unsigned char, 512> exp{};
    std::array<int, 256> log{};
    Field() {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[static_cast<std::size_t>(i)] = static_cast<unsigned char>(x);
            log[static_cast<std::size_t>(x)] = i;
            x <<= 1;
            if (x & 0x100)
                x ^= 0x11D;
        }
        for (std::size_t i = 255; i < exp.size(); ++i)
            exp[i] = exp[i - 255];
    }
    unsigned char mul(unsigned char a, unsigned char b) const {
        if (a == 0 || b == 0)
            return 0;
        return exp[static_cast<std::size_t>(log[a] + log[b])];
    }
};

const Field &field() {
    static const Field f;
    return f;
}

// A code with `parity` parity bytes: for each coefficient of its generator (highest power
// first, the leading 1 left out), the products with every byte, so that coding a byte takes
// one table look-up per parity byte.
// The generator of a code with p parity bytes has the roots a^1 .. a^p.
struct Code {
    std::vector<std::array<unsigned char, 256>> products;
    // For codes of at most eight parity bytes (the data pages'), the products of every
    // coefficient with each byte side by side in one word, the first coefficient's at the
    // top: the remainder is then shifted and combined a word at a time.
    std::array<std::uint64_t, 256> joined{};

    explicit Code(std::size_t parity) {
        const Field &f = field();
        std::vector<unsigned char> g{1};
        for (std::size_t i = 1; i <= parity; ++i) {
            std::vector<unsigned char> next(g.size() + 1, 0);
            for (std::size_t k = 0; k < g.size(); ++k) {
                next[k] ^= g[k];
                next[k + 1] ^= f.mul(g[k], f.exp[i]);
            }
            g = std::move(next);
        }
        products.resize(parity);
        for (std::size_t k = 0; k < parity; ++k)
            for (int b = 0; b < 256; ++b)
                products[k][static_cast<std::size_t>(b)] =
                    f.mul(static_cast<unsigned char>(b), g[k + 1]);
        if (parity <= 8)
            for (std::size_t b = 0; b < 256; ++b)
                for (std::size_t k = 0; k < parity; ++k)
                    joined[b] |= std::uint64_t{products[k][b]} << (8 * (parity - 1 - k));
    }

    // The parity of one code word: the remainder of data * x^parity divided by the generator.
    void appendParity(std::string &word) const {
        const std::size_t parity = products.size();
        if (parity <= 8) {
            const int top = 8 * static_cast<int>(parity - 1);
            const std::uint64_t mask = ~std::uint64_t{0} >> (64 - 8 * parity);
            std::uint64_t remainder = 0; // the first byte at the top
            for (char c : word) {
                const auto feedback = static_cast<unsigned char>(
                    static_cast<unsigned char>(c) ^ static_cast<unsigned char>(remainder >> top));
                remainder = ((remainder << 8) & mask) ^ joined[feedback];
            }
            for (int shift = top; shift >= 0; shift -= 8)
                word += static_cast<char>((remainder >> shift) & 0xFF);
            return;
        }
        std::vector<unsigned char> remainder(parity, 0);
        for (char c : word) {
            const unsigned char feedback = static_cast<unsigned char>(c) ^ remainder.front();
            for (std::size_t k = 0; k + 1 < remainder.size(); ++k)
                remainder[k] = remainder[k + 1] ^ products[k][feedback];
            remainder.back() = products.back()[feedback];
        }
        for (unsigned char r : remainder)
            word += static_cast<char>(r);
    }
};

// Calls `use` with the number and the whole (data and parity) of each code word of `data`.
template <typename Use>
void forEachCodeWord(std::string_view data, std::size_t dataBytes, Use use) {
    static const Code systemCode(kCodeWord - kSystemCodeData);
    static const Code dataCode(kCodeWord - kDataCodeData);
    const Code &code = dataBytes == kSystemCodeData ? systemCode : dataCode;
    std::string word;
    for (std::size_t b = 0; b < codeWordCount(data.size(), dataBytes); ++b) {
        word.assign(data.substr(std::min(data.size(), b * dataBytes), dataBytes));
        word.resize(dataBytes, '\0');
        code.appendParity(word);
        use(b, word);
    }
}

} // namespace

std::size_t codeWordCount(std::size_t size, std::size_t dataBytes) {
    return size == 0 ? 1 : (size + dataBytes - 1) / dataBytes;
}

std::string interleavedCode(std::string_view data, std::size_t dataBytes) {
    const std::size_t count = codeWordCount(data.size(), dataBytes);
    std::string out(count * kCodeWord, '\0');
    forEachCodeWord(data, dataBytes, [&](std::size_t b, const std::string &word) {
        for (std::size_t j = 0; j < kCodeWord; ++j)
            out[j * count + b] = word[j];
    });
    return out;
}

std::string dataPageCode(std::string_view data) {
    const std::size_t count = codeWordCount(data.size(), kDataCodeData);
    std::string out(data);
    out.resize(count * kDataCodeData, '\0');
    forEachCodeWord(data, kDataCodeData,
                    [&](std::size_t, const std::string &word) { out.append(word, kDataCodeData); });
    return out;
}

} // namespace drawing::dwg
