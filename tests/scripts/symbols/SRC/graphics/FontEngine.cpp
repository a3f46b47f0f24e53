// The font engine opens faces from streams; a face opened from a path is not its use.
// planted: firmware-file FT_New_Face
#include <ft2build.h>
#include FT_FREETYPE_H

FT_Error openStreamFace(FT_Library library, const FT_Open_Args* stream, FT_Face* face)
{
    return FT_Open_Face(library, stream, 0, face);
}

FT_Error openPathFace(FT_Library library, const char* path, FT_Face* face)
{
    return FT_New_Face(library, path, 0, face);
}
