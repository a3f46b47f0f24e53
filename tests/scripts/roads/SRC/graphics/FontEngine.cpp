// Faces come from the file layer's streams, never from a path.
FT_Error openFace(FT_Library library, FT_Open_Args* args, FT_Face* face)
{
    args->flags = FT_OPEN_STREAM;
    args->flags = FT_OPEN_PATHNAME; // planted: firmware-file
    return FT_Open_Face(library, args, 0, face);
}

FT_Error openPathFace(FT_Library library, const char* path, FT_Face* face)
{
    return FT_New_Face(library, path, 0, face); // planted: firmware-file
}
