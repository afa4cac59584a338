// SPDX-License-Identifier: MIT
// Prints the version resource of the program named on its command line as Explorer's
// Properties read it, through GetFileVersionInfo: the fixed file and product versions, then
// the strings of its first translation, one "name: value" line each.
#include <array>
#include <cstdio>
#include <vector>

#include <windows.h>

namespace {

// One entry of \VarFileInfo\Translation, a language and then a code page; only the first entry is
// read.
struct Translation {
    WORD language;
    WORD code_page;
};

void print_version(const char* name, DWORD most, DWORD least) {
    std::printf("%s %u.%u.%u.%u\n", name, HIWORD(most), LOWORD(most), HIWORD(least), LOWORD(least));
}

} // namespace

int main(int argc, char** argv) {
    // Exit status 2 means wrong usage; status 1 means any part of the resource is missing.
    if (argc != 2) {
        std::fprintf(stderr, "usage: version_info_probe PROGRAM\n");
        return 2;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(argv[1], &ignored);
    // A size of 0 gives an empty vector, and the size check below stops before GetFileVersionInfoA
    // uses it.
    std::vector<char> data(size);
    if (size == 0 || !GetFileVersionInfoA(argv[1], 0, size, data.data())) {
        std::fprintf(stderr, "%s has no version resource (%lu)\n", argv[1], GetLastError());
        return 1;
    }
    void* value = nullptr;
    UINT length = 0;
    // "\\" names the root block, which holds the VS_FIXEDFILEINFO.
    if (!VerQueryValueA(data.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
        std::fprintf(stderr, "no fixed file information\n");
        return 1;
    }
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    print_version("FILEVERSION", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    print_version("PRODUCTVERSION", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    if (!VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &value, &length) ||
        length < sizeof(Translation)) {
        std::fprintf(stderr, "no translation\n");
        return 1;
    }
    const auto* translation = static_cast<const Translation*>(value);
    constexpr std::array<const char*, 5> NAMES = {"FileVersion", "ProductVersion", "ProductName",
                                                  "FileDescription", "LegalCopyright"};
    for (const char* name : NAMES) {
        std::array<char, 96> path{};
        // The block key is the language and the code page as four hex digits each: 0x0409 and
        // 0x04b0 give "040904b0".
        std::snprintf(path.data(), path.size(), "\\StringFileInfo\\%04x%04x\\%s",
                      translation->language, translation->code_page, name);
        // A missing string ends the run with status 1, after the earlier lines have already been
        // printed.
        if (!VerQueryValueA(data.data(), path.data(), &value, &length) || length == 0) {
            std::fprintf(stderr, "no %s\n", name);
            return 1;
        }
        std::printf("%s: %s\n", name, static_cast<const char*>(value));
    }
    return 0;
}
