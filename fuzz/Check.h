// What every fuzz target shares: a property check that stops the run on the
// first violation, whatever the build type, and a scratch folder for readers
// that only take a path.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

// assert() would vanish under NDEBUG; a broken property must abort so that
// libFuzzer saves the input and the corpus run fails.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: property violated: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace fuzz {

// A private folder for the process, removed when it ends. On tmpfs where there
// is one, so writing an input for each run costs no disk traffic.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error))
            base = std::filesystem::temp_directory_path();
        std::string pattern = (base / "plugdex-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline const ScratchFolder& Scratch()
{
    static const ScratchFolder folder;
    return folder;
}

// Replaces the file at path by bytes; aborts when it cannot, since every
// property after it would be checked against the wrong file.
inline void WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    FUZZ_CHECK(out.good());
}

// The parts of an input separated by "\n--\n", at most most of them: the
// last holds the rest, separators and all.
inline std::vector<std::string_view> Parts(std::string_view input, std::size_t most)
{
    constexpr std::string_view separator = "\n--\n";
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < most) {
        const std::size_t at = input.find(separator);
        if (at == std::string_view::npos)
            break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + separator.size());
    }
    parts.push_back(input);
    return parts;
}

// An empty catalog folder with its three subfolders, made anew for every
// input; returns its path.
inline std::string FreshCatalogFolder()
{
    const std::string dir = Scratch().Path() + "/catalog";
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    for (const char* sub : {"", "/Pictures", "/Disc", "/Prices"})
        std::filesystem::create_directories(dir + sub, error);
    return dir;
}

} // namespace fuzz
