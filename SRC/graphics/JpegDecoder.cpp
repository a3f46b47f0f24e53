/*
 * Decodes baseline JPEG pictures with three components, taking all of its memory from an area the
 * caller provides. jpegPrepare parses the segments up to the scan header, storing tables and
 * buffers in that area; jpegDecompress then walks the MCUs, and for each one decodes the blocks,
 * transforms them, converts them to RGB and calls the output function. All state lives in
 * JpegDecoder, and the input is read forward once, so a prepared decoder serves one decompression.
 * Helpers test results as nonzero, so JpegOk has to be 0.
 */
#include "graphics/JpegDecoder.h"

#include <cstring>

namespace {

// Position in the coded stream -> natural (row-major) position.
constexpr uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Factors of the scaled inverse transform folded into the quantization
// tables, natural order.
constexpr uint16_t kPrescale[64] = {
    8192,  11362, 10703, 9632,  8192,  6436,  4433,  2260,  11362, 15760, 14846, 13361, 11362,
    8927,  6149,  3134,  10703, 14846, 13984, 12585, 10703, 8409,  5792,  2953,  9632,  13361,
    12585, 11326, 9632,  7568,  5213,  2657,  8192,  11362, 10703, 9632,  8192,  6436,  4433,
    2260,  6436,  8927,  8409,  7568,  6436,  5057,  3483,  1775,  4433,  6149,  5792,  5213,
    4433,  3483,  2399,  1223,  2260,  3134,  2953,  2657,  2260,  1775,  1223,  623};

// Saturation: index i gives i for 0..255, 255 for 256..511 and 0 for
// 512..1023, so table[x & 0x3FF] maps -512..511 onto 0..255.
struct SaturationTable
{
    uint8_t values[1024];
    constexpr SaturationTable() : values()
    {
        for (int i = 0; i < 1024; ++i)
            values[i] = static_cast<uint8_t>(i < 256 ? i : (i < 512 ? 255 : 0));
    }
};
constexpr SaturationTable kSaturation;

// Keeps the low ten bits, so the value must lie in -512..511. For example, 300 gives 255, and -5
// becomes index 1019, which gives 0.
uint8_t saturate(int64_t value)
{
    return kSaturation.values[value & 0x3FF];
}

constexpr int kDcClass = 0;
constexpr int kAcClass = 1;
constexpr uint8_t kLargestDcCategory = 11;

// --- Work area ----------------------------------------------------------------

// Takes a block from the front of the free area, rounded up to 4 bytes.
void* takeArea(JpegDecoder* decoder, uint32_t size)
{
    const uint32_t rounded = (size + 3) & ~3u;
    // The first test catches a size so close to the 32-bit limit that rounding wraps. Blocks are
    // not given back; they last as long as the area.
    if (rounded < size || rounded > decoder->areaSize)
        return nullptr;
    void* block = decoder->area;
    decoder->area += rounded;
    decoder->areaSize -= rounded;
    return block;
}

uint16_t readBigEndian16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

// --- Header segments ------------------------------------------------------------

int readFrameHeader(JpegDecoder* decoder, const uint8_t* payload, uint32_t length)
{
    // The payload holds the precision, height (2 bytes), width (2 bytes) and component count, then
    // 3 bytes per component: 6 + 3 * 3 = 15 bytes in all.
    if (length < 6)
        return JpegFormatError;
    decoder->height = readBigEndian16(payload + 1);
    decoder->width = readBigEndian16(payload + 3);
    if (payload[5] != 3)
        return JpegUnsupported;
    if (length < 15)
        return JpegFormatError;
    for (int component = 0; component < 3; ++component) {
        const uint8_t* entry = payload + 6 + 3 * component;
        const uint8_t sampling = entry[1];
        // Luma may be sampled 1x1, 2x1 or 2x2 and chroma just 1x1. 0x21 means samplingX 2 and
        // samplingY 1, so an MCU covers 16 x 8 pixels.
        if (component == 0) {
            if (sampling != 0x11 && sampling != 0x21 && sampling != 0x22)
                return JpegUnsupported;
            decoder->samplingX = sampling >> 4;
            decoder->samplingY = sampling & 15;
        } else if (sampling != 0x11) {
            return JpegUnsupported;
        }
        if (entry[2] > 3)
            return JpegUnsupported;
        // Stored by position in the frame header; the component's identifier, entry[0], is not
        // looked at.
        decoder->quantTableOf[component] = entry[2];
    }
    return JpegOk;
}

int readHuffmanTables(JpegDecoder* decoder, const uint8_t* payload, uint32_t length)
{
    // One segment may hold several tables, each with a class and number byte, 16 counts and then
    // the symbols.
    while (length > 0) {
        if (length < 17)
            return JpegFormatError;
        const uint8_t classAndNumber = payload[0];
        // Class and number may each be 0 or 1, the two indexes into decoder->huffman.
        if (classAndNumber & ~0x11)
            return JpegFormatError;
        auto* counts = static_cast<uint8_t*>(takeArea(decoder, 16));
        if (!counts)
            return JpegAreaTooSmall;
        std::memcpy(counts, payload + 1, 16);
        uint32_t symbolCount = 0;
        for (int i = 0; i < 16; ++i)
            symbolCount += counts[i];
        auto* codes = static_cast<uint16_t*>(takeArea(decoder, 2 * symbolCount));
        if (!codes)
            return JpegAreaTooSmall;
        // Rebuilds the canonical codes from the counts: codes of one length are consecutive, and a
        // 0 bit is appended on moving to the next length. With no 1-bit code, one 2-bit code and
        // five 3-bit codes, the 2-bit code is 00; then 1 << 1 gives 010, so the 3-bit codes run
        // from 010 to 110.
        uint32_t code = 0;
        uint32_t index = 0;
        for (int bits = 0; bits < 16; ++bits) {
            for (int i = 0; i < counts[bits]; ++i)
                codes[index++] = static_cast<uint16_t>(code++);
            code <<= 1;
        }
        // Checked before the symbols are copied; length is at least 17 here, so the subtraction
        // cannot wrap.
        if (length - 17 < symbolCount)
            return JpegFormatError;
        auto* symbols = static_cast<uint8_t*>(takeArea(decoder, symbolCount));
        if (!symbols)
            return JpegAreaTooSmall;
        std::memcpy(symbols, payload + 17, symbolCount);
        const int tableClass = classAndNumber >> 4;
        // A DC symbol is the number of bits that readExtended reads next, so values beyond the
        // baseline range are refused here once instead of in every block.
        if (tableClass == kDcClass) {
            for (uint32_t i = 0; i < symbolCount; ++i)
                if (symbols[i] > kLargestDcCategory)
                    return JpegFormatError;
        }
        // A later table with the same class and number replaces the earlier one, whose memory
        // stays taken.
        decoder->huffman[classAndNumber & 1][tableClass] = {counts, codes, symbols};
        payload += 17 + symbolCount;
        length -= 17 + symbolCount;
    }
    return JpegOk;
}

int readQuantizationTables(JpegDecoder* decoder, const uint8_t* payload, uint32_t length)
{
    while (length > 0) {
        // A table is one byte for its number and 64 values. A nonzero upper half of the first byte
        // announces 16-bit values, which are not handled.
        if (length < 65 || (payload[0] >> 4) != 0)
            return JpegFormatError;
        auto* table = static_cast<int32_t*>(takeArea(decoder, 64 * sizeof(int32_t)));
        if (!table)
            return JpegAreaTooSmall;
        for (int i = 0; i < 64; ++i) {
            // The values arrive in zigzag order and are stored in natural order, already
            // multiplied by the transform's factor: a first value of 16 becomes 16 * 8192 =
            // 131072.
            const int natural = kZigzag[i];
            table[natural] = static_cast<int32_t>(payload[1 + i]) * kPrescale[natural];
        }
        decoder->quantTables[payload[0] & 3] = table;
        payload += 65;
        length -= 65;
    }
    return JpegOk;
}

// Checks the scan header, takes the MCU buffers and aligns the input so that
// later 512-byte reads fall on 512-byte boundaries of the file.
int startScan(JpegDecoder* decoder, const uint8_t* payload, uint32_t length, uint32_t fileOffset)
{
    // jpegPrepare zeroes the decoder, so this also catches a scan header that comes before any
    // frame header.
    if (decoder->width == 0 || decoder->height == 0 || length < 1)
        return JpegFormatError;
    // All three components must be interleaved in this one scan.
    if (payload[0] != 3)
        return JpegUnsupported;
    if (length < 7)
        return JpegFormatError;
    for (int component = 0; component < 3; ++component) {
        // The upper half selects the DC table and the lower half the AC table; both must have the
        // same number, 0 or 1.
        const uint8_t selectors = payload[2 + 2 * component];
        if (selectors != 0x00 && selectors != 0x11)
            return JpegUnsupported;
    }
    // All four Huffman tables and the quantization tables in use must have been defined by now;
    // null marks one that was not. The block decoder relies on this and does not check again.
    for (const auto& tables : decoder->huffman)
        for (const JpegHuffmanTable& table : tables)
            if (!table.counts)
                return JpegFormatError;
    for (uint8_t number : decoder->quantTableOf)
        if (!decoder->quantTables[number])
            return JpegFormatError;
    const uint32_t lumaBlocks = decoder->samplingX * decoder->samplingY;
    if (lumaBlocks == 0)
        return JpegFormatError;
    // At least 256 bytes are needed for the 64 coefficients of a block. Four luma blocks give 128
    // * 4 + 64 = 576 bytes, while 16 x 16 RGB pixels need 768, so convertMcu writes 192 bytes into
    // the MCU buffer. The two buffers must therefore be taken one right after the other.
    const uint32_t workSize = 128 * lumaBlocks + 64 > 256 ? 128 * lumaBlocks + 64 : 256;
    decoder->workBuffer = static_cast<int32_t*>(takeArea(decoder, workSize));
    decoder->mcuBuffer = static_cast<uint8_t*>(takeArea(decoder, 64 * (lumaBlocks + 2)));
    if (!decoder->workBuffer || !decoder->mcuBuffer)
        return JpegAreaTooSmall;

    // Zero means that no bits are left, so the first readBit fetches a byte.
    decoder->bitMask = 0;
    // With a 512-byte buffer, offset 620 gives position 108, and 404 bytes are read to reach the
    // boundary at 1024. The payload lies in this same buffer, so everything needed from it must be
    // used before this read.
    const uint32_t position = fileOffset % JpegInputBufferSize;
    decoder->readPointer = decoder->inputBuffer + position;
    decoder->bytesLeft = 0;
    if (position != 0) {
        const uint32_t wanted = JpegInputBufferSize - position;
        const uint32_t count = decoder->input(decoder, decoder->readPointer, wanted);
        // A count of 0 is not an error yet: nextRawByte finds the buffer empty, asks again and
        // reports the failure.
        decoder->bytesLeft = count < wanted ? count : wanted;
    }
    return JpegOk;
}

// Matches the frame types other than baseline 0xC0. 0xC4, 0xC8 and 0xCC lie in the same range but
// do not start a frame. 0xD9, the end of the image, is refused too, since it comes before any
// scan.
bool isUnsupportedFrame(uint8_t marker)
{
    return (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) ||
           marker == 0xD9;
}

// --- Entropy-coded data -----------------------------------------------------------

int nextRawByte(JpegDecoder* decoder, uint8_t* byte)
{
    if (decoder->bytesLeft == 0) {
        // A short read is accepted, as happens at the end of a file; 0 bytes is the error.
        const uint32_t count = decoder->input(decoder, decoder->inputBuffer, JpegInputBufferSize);
        if (count == 0)
            return JpegInputError;
        decoder->readPointer = decoder->inputBuffer;
        decoder->bytesLeft = count < JpegInputBufferSize ? count : JpegInputBufferSize;
    }
    *byte = *decoder->readPointer++;
    --decoder->bytesLeft;
    return JpegOk;
}

int readBit(JpegDecoder* decoder, uint32_t* bit)
{
    if (decoder->bitMask == 0) {
        uint8_t byte;
        if (int result = nextRawByte(decoder, &byte))
            return result;
        // In coded data a 0xFF byte is followed by a stuffed 0x00, which is dropped. Anything else
        // after 0xFF is a marker, which does not belong here: restart markers are taken by
        // readRestartMarker between MCUs.
        if (byte == 0xFF) {
            uint8_t stuffed;
            if (int result = nextRawByte(decoder, &stuffed))
                return result;
            if (stuffed != 0)
                return JpegFormatError;
        }
        decoder->currentByte = byte;
        // Bits are taken from the highest to the lowest.
        decoder->bitMask = 0x80;
    }
    *bit = (decoder->currentByte & decoder->bitMask) ? 1 : 0;
    decoder->bitMask >>= 1;
    return JpegOk;
}

// The first bit read becomes the highest: 1, 0, 1 gives 5. A count of 0 reads nothing and gives 0.
int readBits(JpegDecoder* decoder, int count, uint32_t* value)
{
    uint32_t bits = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t bit;
        if (int result = readBit(decoder, &bit))
            return result;
        bits = bits << 1 | bit;
    }
    *value = bits;
    return JpegOk;
}

int decodeHuffman(JpegDecoder* decoder, const JpegHuffmanTable& table, uint8_t* symbol)
{
    uint32_t code = 0;
    uint32_t index = 0;
    // Lengthens the code one bit at a time and compares it with the codes of that length, while
    // index runs on through the whole table. With the 2-bit code 00 and 3-bit codes from 010, the
    // input 010 fails against 00 at two bits and then matches codes[1]. Sixteen bits without a
    // match are an error.
    for (int bits = 0; bits < 16; ++bits) {
        uint32_t bit;
        if (int result = readBit(decoder, &bit))
            return result;
        code = code << 1 | bit;
        for (int i = 0; i < table.counts[bits]; ++i, ++index) {
            if (table.codes[index] == code) {
                *symbol = table.symbols[index];
                return JpegOk;
            }
        }
    }
    return JpegFormatError;
}

// Reads `category` bits and extends them to a signed value.
int readExtended(JpegDecoder* decoder, int category, int32_t* value)
{
    // The category must be at least 1, as the top bit is found by shifting by category - 1. A
    // leading 1 means the value itself, a leading 0 a negative one: in category 3, 101 gives 5,
    // and 010 gives 2 - 7 = -5.
    uint32_t bits;
    if (int result = readBits(decoder, category, &bits))
        return result;
    const bool positive = (bits >> (category - 1)) & 1;
    *value =
        positive ? static_cast<int32_t>(bits) : static_cast<int32_t>(bits) - ((1 << category) - 1);
    return JpegOk;
}

// The table factors carry more fractional bits than the transform needs, so 8 are dropped; the
// product needs 64 bits. A coefficient 4 with table value 16 gives 4 * 131072 >> 8 = 2048, which
// is 32 times the plain product 64.
int32_t dequantize(int64_t value, int32_t factor)
{
    return static_cast<int32_t>((value * factor) >> 8);
}

// Decodes one block of a component into 64 dequantized coefficients.
int decodeBlock(JpegDecoder* decoder, int component, int tableNumber, int32_t* coefficients)
{
    const int32_t* quant = decoder->quantTables[decoder->quantTableOf[component]];
    uint8_t symbol;
    if (int result = decodeHuffman(decoder, decoder->huffman[tableNumber][kDcClass], &symbol))
        return result;
    // The DC value is coded as a difference from the previous block of the same component. Symbol
    // 0 means no change, and no bits follow it.
    if (symbol != 0) {
        int32_t difference;
        if (int result = readExtended(decoder, symbol, &difference))
            return result;
        decoder->predictor[component] =
            static_cast<int16_t>(decoder->predictor[component] + difference);
    }
    coefficients[0] = dequantize(decoder->predictor[component], quant[0]);
    // Positions that the runs below skip must read as zero, and the buffer still holds the
    // previous block's values.
    std::memset(coefficients + 1, 0, 63 * sizeof(int32_t));

    for (int position = 1; position <= 63;) {
        if (int result = decodeHuffman(decoder, decoder->huffman[tableNumber][kAcClass], &symbol))
            return result;
        // Symbol 0 ends the block; the remaining coefficients stay zero.
        if (symbol == 0)
            break;
        // The upper half of the symbol is a run of zeros, the lower half the size of the next
        // value. At position 1, symbol 0x23 moves to position 3, reads 3 bits, stores the value at
        // kZigzag[3] = 16 and goes on at 4. 0xF0 has no value and skips 16 positions.
        position += symbol >> 4;
        if (position > 63)
            return JpegFormatError;
        const int size = symbol & 15;
        if (size > 0) {
            int32_t value;
            if (int result = readExtended(decoder, size, &value))
                return result;
            const int natural = kZigzag[position];
            coefficients[natural] = dequantize(value, quant[natural]);
        }
        ++position;
    }
    return JpegOk;
}

// One pass of the scaled inverse transform over eight values.
void inverseTransform8(int64_t s0, int64_t s1, int64_t s2, int64_t s3, int64_t s4, int64_t s5,
                       int64_t s6, int64_t s7, int64_t out[8])
{
    // Multipliers with 12 fractional bits, hence the shifts by 12: 5792 / 4096 is about 1.414. The
    // rest of the transform's scaling sits in kPrescale, so the two must be changed together.
    constexpr int64_t c1 = 5792, c2 = 4433, c3 = 10703, c4 = 7568;
    const int64_t a0 = s0 + s4;
    const int64_t a1 = s0 - s4;
    const int64_t a3 = s2 + s6;
    const int64_t a2 = (((s2 - s6) * c1) >> 12) - a3;
    const int64_t e0 = a0 + a3, e3 = a0 - a3, e1 = a2 + a1, e2 = a1 - a2;

    // The odd inputs form the second half of the transform. Each output pair mirrored about the
    // middle, such as 0 and 7, is the sum and the difference of an even and an odd term.
    const int64_t b0 = s1 - s7, b1 = s1 + s7, b2 = s5 - s3, b3 = s3 + s5;
    const int64_t o7 = b1 + b3;
    const int64_t o5Even = ((b1 - b3) * c1) >> 12;
    const int64_t t = ((b0 + b2) * c4) >> 12;
    const int64_t o6 = t - ((b2 * c3) >> 12) - o7;
    const int64_t o5 = o5Even - o6;
    const int64_t o4 = t - ((b0 * c2) >> 12) - o5;

    out[0] = e0 + o7;
    out[7] = e0 - o7;
    out[1] = e1 + o6;
    out[6] = e1 - o6;
    out[2] = e2 + o5;
    out[5] = e2 - o5;
    out[3] = e3 + o4;
    out[4] = e3 - o4;
}

// Columns, then rows (with the level shift), into 64 samples.
void inverseTransform(int32_t* block, uint8_t* samples)
{
    int64_t out[8];
    for (int column = 0; column < 8; ++column) {
        int32_t* s = block + column;
        // The column pass writes its results back into the block, where the row pass picks them
        // up. All eight inputs are read before any output is stored.
        inverseTransform8(s[0], s[8], s[16], s[24], s[32], s[40], s[48], s[56], out);
        for (int row = 0; row < 8; ++row)
            s[row * 8] = static_cast<int32_t>(out[row]);
    }
    for (int row = 0; row < 8; ++row) {
        const int32_t* s = block + row * 8;
        // 0x8000 is 128 * 256: added to the first input it raises all eight outputs, so the shift
        // by 8 gives samples centred on 128. A block with just a DC value of 2048 gives (2048 +
        // 32768) >> 8 = 136 everywhere.
        inverseTransform8(static_cast<int64_t>(s[0]) + 0x8000, s[1], s[2], s[3], s[4], s[5], s[6],
                          s[7], out);
        for (int column = 0; column < 8; ++column)
            samples[row * 8 + column] = saturate(out[column] >> 8);
    }
}

// Decodes all blocks of one MCU into the MCU buffer (one sample per block at
// scale 3).
int decodeMcu(JpegDecoder* decoder)
{
    const int lumaBlocks = decoder->samplingX * decoder->samplingY;
    // One coefficient buffer serves all blocks in turn. After the last block it is free, and
    // convertMcu uses it for pixels.
    int32_t* coefficients = decoder->workBuffer;
    for (int block = 0; block < lumaBlocks + 2; ++block) {
        // Luma blocks come first, then one block each of cb and cr: with four luma blocks, block 4
        // is component 1 and block 5 is component 2.
        const int component = block < lumaBlocks ? 0 : block - lumaBlocks + 1;
        const int tableNumber = component == 0 ? 0 : 1;
        if (int result = decodeBlock(decoder, component, tableNumber, coefficients))
            return result;
        uint8_t* samples = decoder->mcuBuffer + 64 * block;
        // At an eighth of the size a block shrinks to its mean, which the DC value gives directly:
        // 2048 / 256 + 128 = 136. decodeBlock has still read the other coefficients, which keeps
        // the bit stream in step.
        if (decoder->scale == 3)
            samples[0] = static_cast<uint8_t>(coefficients[0] / 256 + 128);
        else
            inverseTransform(coefficients, samples);
    }
    return JpegOk;
}

// Integer colour conversion with factors scaled by 1024. The constants take off the chroma offset
// of 128, as in 1435 * 128 = 183680, so cb = cr = 128 gives grey. With luma 100 and cr 228, red is
// 100 + 143500 / 1024 = 240. For 8-bit samples the results stay within the range saturate accepts.
void convertPixel(int luma, int cb, int cr, uint8_t* rgb)
{
    rgb[0] = saturate(luma + (1435 * cr - 183680) / 1024);
    rgb[1] = saturate(luma - (352 * cb + 731 * cr - 138624) / 1024);
    rgb[2] = saturate(luma + (1814 * cb - 232192) / 1024);
}

// Converts the MCU into red, green, blue pixels at the start of the work
// buffer (the output runs on into the MCU buffer behind it; every sample is
// read before the output reaches it) and reduces them to the output scale.
void convertMcu(JpegDecoder* decoder)
{
    const int samplingX = decoder->samplingX;
    const int samplingY = decoder->samplingY;
    const int lumaBlocks = samplingX * samplingY;
    const uint8_t* luma = decoder->mcuBuffer;
    const uint8_t* cb = decoder->mcuBuffer + 64 * lumaBlocks;
    const uint8_t* cr = cb + 64;
    auto* out = reinterpret_cast<uint8_t*>(decoder->workBuffer);

    if (decoder->scale == 3) {
        // Each luma block yields one pixel, and all of them share the single cb and cr sample.
        for (int block = 0; block < lumaBlocks; ++block, out += 3)
            convertPixel(luma[64 * block], cb[0], cr[0], out);
        return;
    }

    const int mcuWidth = 8 * samplingX;
    const int mcuHeight = 8 * samplingY;
    for (int y = 0; y < mcuHeight; ++y) {
        for (int x = 0; x < mcuWidth; ++x, out += 3) {
            // Luma is stored block by block, while chroma samples are repeated over samplingX by
            // samplingY pixels. In a 16 x 16 MCU, x = 13 and y = 9 use luma block 3 at sample 1 *
            // 8 + 5 = 13, and chroma sample 4 * 8 + 6 = 38.
            const int block = (y / 8) * samplingX + x / 8;
            const int lumaSample = luma[64 * block + (y % 8) * 8 + x % 8];
            const int chroma = (y / samplingY) * 8 + x / samplingX;
            convertPixel(lumaSample, cb[chroma], cr[chroma], out);
        }
    }

    const int scale = decoder->scale;
    if (scale == 0)
        return;
    // Averages squares of side by side pixels in place. This works because a result lands at or
    // before the first pixel of its own square, so pixels still to be read are not overwritten.
    auto* pixels = reinterpret_cast<uint8_t*>(decoder->workBuffer);
    const int outWidth = mcuWidth >> scale;
    const int outHeight = mcuHeight >> scale;
    const int side = 1 << scale;
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < side; ++dy)
                    for (int dx = 0; dx < side; ++dx)
                        sum += pixels[((y * side + dy) * mcuWidth + x * side + dx) * 3 + channel];
                // A square has 1 << (2 * scale) pixels, so the shift divides by their number,
                // rounding down: at scale 1, 10 + 11 + 12 + 14 = 47 gives 11.
                pixels[(y * outWidth + x) * 3 + channel] = static_cast<uint8_t>(sum >> (2 * scale));
            }
        }
    }
}

// Expects the restart marker that is due after `restarts` earlier ones.
int readRestartMarker(JpegDecoder* decoder, uint32_t restarts)
{
    // Drops the unused bits of the current byte, as a marker starts on a byte boundary.
    decoder->bitMask = 0;
    uint8_t marker[2];
    for (uint8_t& byte : marker)
        if (int result = nextRawByte(decoder, &byte))
            return result;
    // The marker's low three bits count from 0 to 7 and start again: after nine earlier markers, 9
    // & 7 = 1 is expected.
    if (marker[0] != 0xFF || (marker[1] & 0xD8) != 0xD0 || (marker[1] & 7) != (restarts & 7))
        return JpegFormatError;
    // The first block of each component after a restart is coded as a difference from zero.
    std::memset(decoder->predictor, 0, sizeof decoder->predictor);
    return JpegOk;
}

} // namespace

int jpegPrepare(JpegDecoder* decoder, JpegInputFunction input, void* workArea,
                uint32_t workAreaSize, void* device)
{
    if (!decoder || !workArea || !input)
        return JpegBadParameter;
    // Later checks depend on these zeros: null tables count as undefined, a null workBuffer as not
    // prepared, and a restartInterval of 0 as no restart markers.
    std::memset(decoder, 0, sizeof *decoder);
    decoder->input = input;
    decoder->device = device;
    // Tables of 32-bit values live in the area: start it on a 4-byte boundary.
    const auto misalignment = reinterpret_cast<uintptr_t>(workArea) & 3;
    // An address that is 2 past a 4-byte boundary skips 2 more bytes; takeArea then keeps the
    // alignment by rounding sizes up.
    const uint32_t skip = misalignment ? static_cast<uint32_t>(4 - misalignment) : 0;
    decoder->area = static_cast<uint8_t*>(workArea) + (workAreaSize < skip ? 0 : skip);
    decoder->areaSize = workAreaSize < skip ? 0 : workAreaSize - skip;

    // Serves as the buffer for segment headers and payloads first, and for the coded data once the
    // scan starts.
    decoder->inputBuffer = static_cast<uint8_t*>(takeArea(decoder, JpegInputBufferSize));
    if (!decoder->inputBuffer)
        return JpegAreaTooSmall;
    uint8_t* buffer = decoder->inputBuffer;
    if (input(decoder, buffer, 2) != 2)
        return JpegInputError;
    if (buffer[0] != 0xFF || buffer[1] != 0xD8)
        return JpegFormatError;

    // Counts the bytes consumed since the start of the image; startScan needs it to align its
    // reads.
    uint32_t fileOffset = 2;
    for (;;) {
        if (input(decoder, buffer, 4) != 4)
            return JpegInputError;
        // Marker and length are copied out because the payload is read over them further down.
        const uint8_t marker = buffer[1];
        const uint16_t segmentLength = readBigEndian16(buffer + 2);
        // The stored length includes its own two bytes, so less than 3 would leave no payload.
        if (buffer[0] != 0xFF || segmentLength < 3)
            return JpegFormatError;
        const uint32_t length = segmentLength - 2u;
        // The two marker bytes are not part of the stored length: a length of 67 means 65 payload
        // bytes and moves the offset on by 69.
        fileOffset += segmentLength + 2u;

        if (isUnsupportedFrame(marker))
            return JpegUnsupported;
        const bool readSegment =
            marker == 0xC0 || marker == 0xC4 || marker == 0xDB || marker == 0xDD || marker == 0xDA;
        if (!readSegment) {
            // A null buffer tells the input function to skip the bytes, so unused segments may be
            // longer than the buffer.
            if (input(decoder, nullptr, length) != length)
                return JpegInputError;
            continue;
        }
        // A segment that is used must fit into the input buffer whole, since the readers work on
        // the complete payload.
        if (length > JpegInputBufferSize)
            return JpegSegmentTooLong;
        if (input(decoder, buffer, length) != length)
            return JpegInputError;

        int result = JpegOk;
        switch (marker) {
        case 0xC0:
            result = readFrameHeader(decoder, buffer, length);
            break;
        case 0xC4:
            result = readHuffmanTables(decoder, buffer, length);
            break;
        case 0xDB:
            result = readQuantizationTables(decoder, buffer, length);
            break;
        case 0xDD:
            if (length < 2)
                return JpegFormatError;
            decoder->restartInterval = readBigEndian16(buffer);
            break;
        default: // 0xDA
            // The scan header ends the loop, and this is the one way to succeed. The input now
            // stands in the coded data, ready for jpegDecompress.
            return startScan(decoder, buffer, length, fileOffset);
        }
        if (result != JpegOk)
            return result;
    }
}

int jpegDecompress(JpegDecoder* decoder, JpegOutputFunction output, int scale)
{
    // workBuffer is set by startScan alone, so a decoder whose jpegPrepare failed before that
    // point is refused.
    if (!decoder || scale < 0 || scale > 3 || !output || !decoder->workBuffer)
        return JpegBadParameter;
    decoder->scale = static_cast<uint8_t>(scale);
    std::memset(decoder->predictor, 0, sizeof decoder->predictor);
    if (decoder->height == 0)
        return JpegOk;

    const uint32_t mcuWidth = 8u * decoder->samplingX;
    const uint32_t mcuHeight = 8u * decoder->samplingY;
    uint32_t mcuCount = 0;
    uint32_t restarts = 0;
    for (uint32_t y = 0; y < decoder->height; y += mcuHeight) {
        for (uint32_t x = 0; x < decoder->width; x += mcuWidth) {
            // With an interval of 4, a marker is read before the fifth MCU, when mcuCount is 4.
            // None is expected before the first MCU or after the last.
            if (decoder->restartInterval && mcuCount && mcuCount % decoder->restartInterval == 0) {
                if (int result = readRestartMarker(decoder, restarts))
                    return result;
                ++restarts;
            }
            ++mcuCount;
            // Every MCU has to be decoded, even one that gives no output, because the bit position
            // and the DC predictors carry over to the next.
            if (int result = decodeMcu(decoder))
                return result;

            // At the right and bottom edges just part of the MCU belongs to the picture: with
            // width 100 and 16-pixel MCUs, the one at x = 96 has 4 columns.
            const uint32_t fullWidth =
                decoder->width - x < mcuWidth ? decoder->width - x : mcuWidth;
            const uint32_t fullHeight =
                decoder->height - y < mcuHeight ? decoder->height - y : mcuHeight;
            const uint32_t outWidth = fullWidth >> scale;
            const uint32_t outHeight = fullHeight >> scale;
            // Those 4 columns are 1 pixel at scale 2 and none at scale 3. Skipping them there
            // matches the picture's scaled width, 100 >> 3 = 12, whose last column is 11.
            if (outWidth == 0 || outHeight == 0)
                continue;
            convertMcu(decoder);

            auto* pixels = reinterpret_cast<uint8_t*>(decoder->workBuffer);
            const uint32_t mcuOutWidth = mcuWidth >> scale;
            // The output function expects rows without gaps, so the cut-off columns are squeezed
            // out. For 4 of 16 columns, row 1 moves from byte 48 to byte 12. Rows move towards the
            // start in rising order, so none is overwritten before it has moved, and row 0 is
            // already in place.
            if (outWidth < mcuOutWidth) {
                for (uint32_t row = 1; row < outHeight; ++row)
                    std::memmove(pixels + row * outWidth * 3, pixels + row * mcuOutWidth * 3,
                                 outWidth * 3);
            }
            JpegRect rect;
            // x and y are multiples of the MCU size, at least 8, so these shifts are exact and
            // neighbouring rectangles meet without gaps. right and bottom are inclusive.
            rect.left = static_cast<uint16_t>(x >> scale);
            rect.right = static_cast<uint16_t>(rect.left + outWidth - 1);
            rect.top = static_cast<uint16_t>(y >> scale);
            rect.bottom = static_cast<uint16_t>(rect.top + outHeight - 1);
            if (!output(decoder, pixels, &rect))
                return JpegInterrupted;
        }
    }
    return JpegOk;
}
