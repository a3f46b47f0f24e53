/* Writes the JPEG fixtures of the graphics tests and, for the baseline ones,
 * a reference decode (binary PPM) made with libjpeg's accurate integer
 * transform and plain upsampling.
 *   cc generate_jpeg.c -ljpeg -o /tmp/generate_jpeg && /tmp/generate_jpeg
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

/* The gradient varies across the picture, while the flat source is one colour throughout: 200,
   100, 50, or grey 200 with a single component. */
enum { SOURCE_GRADIENT, SOURCE_FLAT };

/* Returns interleaved pixels that the caller frees. A gradient needs a width above 1, and with
   three components a height above 1, because the ramps divide by the size less one. */
static unsigned char* makeSource(int width, int height, int components, int kind)
{
    unsigned char* pixels = malloc((size_t)width * height * components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = pixels + ((size_t)y * width + x) * components;
            if (kind == SOURCE_FLAT) {
                memset(p, 0, components);
                p[0] = 200;
                if (components == 3) {
                    p[1] = 100;
                    p[2] = 50;
                }
                continue;
            }
            /* Runs from 0 at the left edge to 255 at the right one; in a 37-pixel row x = 18 gives
               18 * 255 / 36 = 127. */
            p[0] = (unsigned char)(x * 255 / (width - 1));
            if (components == 3) {
                p[1] = (unsigned char)(y * 255 / (height - 1));
                /* A checkerboard of 4 x 4 squares: x = 4, y = 0 gives 1, so 220; x = 4, y = 4
                   gives 2, so 40. */
                p[2] = (unsigned char)(((x / 4 + y / 4) % 2) ? 220 : 40);
            }
        }
    return pixels;
}

static void writeJpeg(const char* name, int width, int height, int components, int kind,
                      int hSampling, int vSampling, int restart, int progressive, int optimize)
{
    struct jpeg_compress_struct info;
    struct jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    FILE* file = fopen(name, "wb");
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    /* The defaults depend on the input colour space, so that is set before this call, and the
       settings below come after it because it would reset them. */
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    info.optimize_coding = optimize;
    info.write_JFIF_header = FALSE;
    info.restart_interval = restart;
    /* The chroma components keep their default factors of 1 x 1, so raising those of the first one
       alone sets the subsampling: 2 x 2 stores chroma at half the width and height. */
    if (components == 3) {
        info.comp_info[0].h_samp_factor = hSampling;
        info.comp_info[0].v_samp_factor = vSampling;
    }
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    unsigned char* pixels = makeSource(width, height, components, kind);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = pixels + (size_t)info.next_scanline * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    /* Finishing writes out the buffered data, so it must precede fclose(); libjpeg does not close
       the file itself. */
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    fclose(file);
    free(pixels);
}

static void writeReference(const char* jpegName, const char* ppmName)
{
    struct jpeg_decompress_struct info;
    struct jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    FILE* file = fopen(jpegName, "rb");
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    /* These choices go between reading the header, which sets defaults, and starting the
       decompressor, which fixes them along with the output size. */
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = FALSE;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    FILE* out = fopen(ppmName, "wb");
    fprintf(out, "P6\n%u %u\n255\n", info.output_width, info.output_height);
    unsigned char* row = malloc(info.output_width * 3);
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, &row, 1);
        fwrite(row, 3, info.output_width, out);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    fclose(out);
    fclose(file);
    free(row);
}

int main(void)
{
    /* 37 x 21 is no multiple of 8 or 16, so the blocks at the right and bottom edges are partly
       padding. With 2 x 2 sampling the picture takes 3 x 2 units of 16 x 16 pixels. */
    writeJpeg("gradient444.jpg", 37, 21, 3, SOURCE_GRADIENT, 1, 1, 0, 0, 0);
    writeJpeg("gradient422.jpg", 37, 21, 3, SOURCE_GRADIENT, 2, 1, 0, 0, 0);
    writeJpeg("gradient420.jpg", 37, 21, 3, SOURCE_GRADIENT, 2, 2, 0, 0, 0);
    /* A restart interval of 1 puts a marker between neighbouring units, 5 for these 6. It changes
       the entropy coding, not the coefficients, which equal those of gradient420.jpg. */
    writeJpeg("restart420.jpg", 37, 21, 3, SOURCE_GRADIENT, 2, 2, 1, 0, 0);
    /* Reads back files written above, so it has to follow them. Names are relative, so the output
       lands in the current folder. */
    writeReference("gradient444.jpg", "gradient444.ppm");
    writeReference("gradient422.jpg", "gradient422.ppm");
    writeReference("gradient420.jpg", "gradient420.ppm");
    writeJpeg("vertical422.jpg", 16, 16, 3, SOURCE_GRADIENT, 1, 2, 0, 0, 0);
    writeJpeg("progressive.jpg", 16, 16, 3, SOURCE_GRADIENT, 2, 2, 0, 1, 0);
    writeJpeg("grey.jpg", 16, 16, 1, SOURCE_GRADIENT, 1, 1, 0, 0, 0);
    writeJpeg("flat481x100.jpg", 481, 100, 3, SOURCE_FLAT, 1, 1, 0, 0, 1);
    writeJpeg("flat1200x900.jpg", 1200, 900, 3, SOURCE_FLAT, 2, 2, 0, 0, 1);
    writeJpeg("flat1448x16.jpg", 1448, 16, 3, SOURCE_FLAT, 1, 1, 0, 0, 1);
    return 0;
}
