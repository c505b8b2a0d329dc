/*
 * Holds the codec's constant tables and builds the codebook for one bit per coefficient. The band
 * edges cut the 800 coded coefficients into 44 bands, and the two code lists fill the lookup
 * tables of PrefixDecoder. In those lists and in the codebook an entry's position is the value
 * that the stream codes, so reordering entries would change what a frame decodes to. The codebook
 * is built on first use and shared by later calls.
 */
#include "engine/decoders/pure/G719Tables.h"

#include <initializer_list>

namespace g719 {

// The widths are 8 for 16 bands, 16 for 8, 24 for 12 and 32 for 8. They are multiples of 8 because
// the dequantisers write vectors of 8. The entry after the last band start lets kBandStart[band +
// 1] close the top band too.
const std::int16_t kBandStart[kBands + 1] = {0,   8,   16,  24,  32,  40,  48,  56,  64,  72,  80,  88,
                                             96,  104, 112, 120, 128, 144, 160, 176, 192, 208, 224, 240,
                                             256, 280, 304, 328, 352, 376, 400, 424, 448, 472, 496, 520,
                                             544, 576, 608, 640, 672, 704, 736, 768, 800};

const std::int16_t kWeightWidth[kWeightBands] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 6, 7, 8};
const std::int16_t kWeightFloor[kWeightBands] = {8, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 5, 7, 11};

// Each entry is a right-aligned code and its length. ReadNorms takes 15 from the symbol to get the
// step from the norm before, so symbol 15 (code 110) means no change, and the steps -1 to +2 have
// the 3-bit codes.
const HuffmanCode kNormCode[32] = {{26, 7}, {58, 7}, {90, 7}, {122, 7}, {27, 7}, {59, 7}, {91, 7}, {123, 7},
                                   {12, 6}, {28, 6}, {44, 6}, {60, 6},  {2, 4},  {6, 4},  {4, 3},  {6, 3},
                                   {0, 3},  {2, 3},  {10, 4}, {14, 4},  {14, 6}, {30, 6}, {46, 6}, {62, 6},
                                   {30, 7}, {62, 7}, {94, 7}, {126, 7}, {31, 7}, {63, 7}, {95, 7}, {127, 7}};

// Four codes stand back to back, with 4, 8, 16 and 32 symbols. Lattice indices count modulo
// 2^bits, so the top symbols act as small negative values and are short as well: at 3 bits, 0, 1
// and 7 (which is -1 modulo 8) take two bits each.
const HuffmanCode kIndexCode[60] = {
    // 2 bits per coefficient
    {0, 1},
    {6, 3},
    {7, 3},
    {2, 2},
    // 3 bits
    {0, 2},
    {1, 2},
    {9, 4},
    {16, 5},
    {17, 5},
    {10, 4},
    {11, 4},
    {3, 2},
    // 4 bits
    {0, 2},
    {6, 3},
    {6, 4},
    {7, 4},
    {20, 5},
    {21, 5},
    {22, 5},
    {46, 6},
    {47, 6},
    {16, 5},
    {17, 5},
    {18, 5},
    {19, 5},
    {4, 4},
    {5, 4},
    {7, 3},
    // 5 bits
    {0, 2},
    {2, 3},
    {8, 4},
    {20, 5},
    {21, 5},
    {48, 6},
    {49, 6},
    {50, 6},
    {51, 6},
    {112, 7},
    {113, 7},
    {114, 7},
    {115, 7},
    {116, 7},
    {117, 7},
    {118, 7},
    {119, 7},
    {120, 7},
    {121, 7},
    {122, 7},
    {123, 7},
    {124, 7},
    {125, 7},
    {63, 6},
    {52, 6},
    {53, 6},
    {54, 6},
    {55, 6},
    {22, 5},
    {23, 5},
    {9, 4},
    {3, 3}};

// Indexed by bits per coefficient; entries 0 and 1 are fillers, as those cases have no Huffman
// code. The starts are running sums: 4, 4 + 8 = 12, 12 + 16 = 28.
const std::int8_t kIndexCodeStart[6] = {0, 0, 0, 4, 12, 28};

namespace {

// The vectors with four components -1 and four +1, in the codebook's own order (entries 156 to
// 225); the rest of the codebook follows simple rules.
const char* const kFourMinus[70] = {
    "----++++", "---+-+++", "---++-++", "---+++-+", "---++++-", "--+--+++", "--+-+-++", "--+-++-+",
    "--+-+++-", "--++--++", "--++-+-+", "--++-++-", "--++++--", "--+++-+-", "--+++--+", "-+---+++",
    "-+--+-++", "-+--++-+", "-+--+++-", "-+-+--++", "-+-+-+-+", "-+-+-++-", "-+-+++--", "-+-++-+-",
    "-+-++--+", "-++++---", "-+++-+--", "-+++--+-", "-+++---+", "-++---++", "-++--+-+", "-++--++-",
    "-++-++--", "-++-+-+-", "-++-+--+", "++++----", "+++-+---", "+++--+--", "+++---+-", "+++----+",
    "++-++---", "++-+-+--", "++-+--+-", "++-+---+", "++--++--", "++--+-+-", "++--+--+", "++----++",
    "++---+-+", "++---++-", "+-+++---", "+-++-+--", "+-++--+-", "+-++---+", "+-+-++--", "+-+-+-+-",
    "+-+-+--+", "+-+---++", "+-+--+-+", "+-+--++-", "+----+++", "+---+-++", "+---++-+", "+---+++-",
    "+--+++--", "+--++-+-", "+--++--+", "+--+--++", "+--+-+-+", "+--+-++-"};

LowRateCodebook MakeLowRate() {
    // Zeroed first, because the vectors with components of +-2 set only one or two places.
    // DequantiseLowRateBand relies on these filling entries 0 to 127, the single ones first.
    LowRateCodebook book{};
    int n = 0;
    // 0..15: one component -2, then one component +2.
    for (const int s : {-2, 2})
        for (int i = 0; i < 8; ++i) book.v[n++][i] = static_cast<std::int8_t>(s);
    // 16..127: two components of +-2 at i < j, signs (-,-), (-,+), (+,-), (+,+).
    for (const int si : {-2, 2})
        for (const int sj : {-2, 2})
            for (int i = 0; i < 8; ++i)
                for (int j = i + 1; j < 8; ++j) {
                    book.v[n][i] = static_cast<std::int8_t>(si);
                    book.v[n][j] = static_cast<std::int8_t>(sj);
                    // Each sign pair gives 28 vectors, so (-,-) takes 16 to 43 and (-,+) starts at
                    // 44.
                    ++n;
                }
    // The +-1 vectors have an even number of -1: two at i < j; then four; then six (two +1).
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j, ++n)
            for (int k = 0; k < 8; ++k) book.v[n][k] = (k == i || k == j) ? -1 : 1;
    // The 28 pairs before this end at 155, so these 70 run from 156 to 225.
    for (const char* signs : kFourMinus) {
        for (int k = 0; k < 8; ++k) book.v[n][k] = signs[k] == '-' ? -1 : 1;
        ++n;
    }
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j, ++n)
            for (int k = 0; k < 8; ++k) book.v[n][k] = (k == i || k == j) ? 1 : -1;
    // The last two entries, 254 and 255, are all -1 and all +1.
    for (int k = 0; k < 8; ++k) book.v[n][k] = -1;
    ++n;
    for (int k = 0; k < 8; ++k) book.v[n][k] = 1;
    return book;
}

}  // namespace

const LowRateCodebook& LowRateVectors() {
    // The language builds a local static once even when threads arrive together, so the reference
    // can be shared.
    static const LowRateCodebook book = MakeLowRate();
    return book;
}

}  // namespace g719
