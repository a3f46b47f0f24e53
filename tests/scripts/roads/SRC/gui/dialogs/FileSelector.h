#pragma once

// A form by its base, not by its name.
class ListPicker : public Form
{
};

class FileSelector final : public ListPicker
{
public:
    explicit FileSelector(const char* folder);
};

struct FileEntry : FileInfo
{
};
