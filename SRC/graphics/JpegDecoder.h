#pragma once

#include <cstdint>

// A small baseline JPEG decoder working in a fixed memory area supplied by the
// caller. It pulls its input through an input function and delivers the
// picture one MCU at a time through an output function, optionally reduced
// to 1/2, 1/4 or 1/8 while decoding.
//
// Handled: baseline, Huffman-coded, three-component YCbCr pictures with
// 8-bit samples, luminance sampling 1x1, 2x1 or 2x2 and chroma 1x1.
// Everything else is refused with JpegUnsupported.
//
// Nothing is allocated outside the work area. A picture stopped by an error
// has already delivered the MCUs before the error.

enum JpegResult : int
{
    JpegOk = 0,
    JpegInterrupted = 1,    // the output function asked to stop
    JpegInputError = 2,     // the input ended or the input function failed
    JpegAreaTooSmall = 3,   // the work area is too small
    JpegSegmentTooLong = 4, // a header segment does not fit the 512-byte input buffer
    JpegBadParameter = 5,   // no work area, or a scale above 3
    JpegFormatError = 6,    // malformed data
    JpegUnsupported = 8,    // a JPEG variant this decoder does not handle
};

struct JpegDecoder;

// Inclusive output rectangle of one MCU, in output pixels.
struct JpegRect
{
    uint16_t left;
    uint16_t right;
    uint16_t top;
    uint16_t bottom;
};

// With a buffer: reads up to count bytes into it and returns how many were
// read (0 on error). With null: skips count bytes and returns count (0 on
// failure).
using JpegInputFunction = uint32_t (*)(JpegDecoder* decoder, uint8_t* buffer, uint32_t count);
// Receives one MCU as red, green, blue bytes in rows of (right - left + 1)
// pixels; returns non-zero to go on, 0 to stop.
using JpegOutputFunction = int (*)(JpegDecoder* decoder, uint8_t* pixels, const JpegRect* rect);

inline constexpr uint32_t JpegInputBufferSize = 512;

struct JpegHuffmanTable
{
    const uint8_t* counts;  // 16 code counts, by code length 1..16
    const uint16_t* codes;  // the codes in canonical order
    const uint8_t* symbols; // the symbol of each code
};

// Decoder state; set up by jpegPrepare, read only through the functions
// below (and `device`, `width`, `height`).
struct JpegDecoder
{
    uint32_t bytesLeft;   // unread bytes in the input buffer
    uint8_t* readPointer; // next unread byte of the input buffer
    uint8_t* inputBuffer; // JpegInputBufferSize bytes in the work area
    uint8_t bitMask;      // next bit of currentByte to take (0 = take a new byte)
    uint8_t currentByte;  // the entropy-coded byte being read
    uint8_t scale;        // 0..3: output 1/1, 1/2, 1/4, 1/8
    uint8_t samplingX;    // luminance sampling factors (1 or 2)
    uint8_t samplingY;
    uint8_t quantTableOf[3];  // quantization table number of each component
    int16_t predictor[3];     // direct-current predictor of each component
    uint16_t restartInterval; // MCUs per restart interval (0 = none)
    uint16_t width;           // picture size from the frame header
    uint16_t height;
    JpegHuffmanTable huffman[2][2]; // [table number][0 = DC, 1 = AC]
    int32_t* quantTables[4];        // 64 prescaled factors each, natural order
    int32_t* workBuffer;            // inverse transform and colour output
    uint8_t* mcuBuffer;             // 8-bit samples of the MCU's blocks
    uint8_t* area;                  // free part of the caller's work area
    uint32_t areaSize;
    JpegInputFunction input;
    void* device; // the caller's, for the two functions
};

// Reads the headers up to the start of the scan, builds the tables in the
// work area and leaves the decoder ready for jpegDecompress; the picture's
// width and height are then in the decoder. The work area must stay valid
// until decoding ends.
int jpegPrepare(JpegDecoder* decoder, JpegInputFunction input, void* workArea,
                uint32_t workAreaSize, void* device);

// Decodes the whole picture at 1 / 2^scale of its size (scale 0..3).
int jpegDecompress(JpegDecoder* decoder, JpegOutputFunction output, int scale);
