// The decode floor: libjpeg-turbo (TurboJPEG) decoding every JPEG in a folder once, at the DCT
// scale an export fitting its large images into a SIDE x SIDE box uses, into 32-bit pixels, on
// every core, writing nothing. No export of those files at that size can be faster.
//
//   vistrel-bench-decode-floor --images DIR --fit SIDE [--count N] [--threads N]
//
// --count takes the first N files by name (default all); --threads defaults to one per core.
// Prints the scale(s) used, the images decoded, images per second (wall time) and the CPU time.

#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <vector>

namespace {

// The export's rule: the coarsest of 1/8, 1/4, 1/2 that still gives the resolution needed, else 1/1.
int denominatorFor(double resolution)
{
    for (int denominator : {8, 4, 2})
        if (1.0 / denominator >= resolution)
            return denominator;
    return 1;
}

// The file's bytes in `bytes` (kept between files, so no file pays for a new buffer); false when
// it cannot be read whole.
bool readFile(const std::filesystem::path &path, std::vector<unsigned char> &bytes)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::FILE *file = error ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes.resize(size);
    const bool whole = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    return whole;
}

int usage()
{
    std::fprintf(stderr, "usage: vistrel-bench-decode-floor --images DIR --fit SIDE [--count N] [--threads N]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string folder;
    int fit = 0, count = 0, threads = int(std::thread::hardware_concurrency());
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--images")
            folder = argv[i + 1];
        else if (option == "--fit")
            fit = std::atoi(argv[i + 1]);
        else if (option == "--count")
            count = std::atoi(argv[i + 1]);
        else if (option == "--threads")
            threads = std::atoi(argv[i + 1]);
        else
            return usage();
    }
    if (argc % 2 == 0 || folder.empty() || fit <= 0 || threads <= 0)
        return usage();

    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".jpg" || extension == ".jpeg"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (count > 0 && size_t(count) < files.size())
        files.resize(size_t(count));

    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex scalesLock;
    std::map<int, int> scales; // denominator -> files
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            tjhandle decoder = tjInitDecompress();
            std::vector<unsigned char> jpeg, pixels;
            for (size_t i = next++; i < files.size(); i = next++) {
                if (!readFile(files[i], jpeg)) {
                    ++failures;
                    continue;
                }
                int width = 0, height = 0, subsampling = 0, colourspace = 0;
                if (tjDecompressHeader3(decoder, jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                                        &colourspace) != 0) {
                    ++failures;
                    continue;
                }
                const int denominator = denominatorFor(double(fit) / std::max(width, height));
                const int scaledWidth = (width + denominator - 1) / denominator;
                const int scaledHeight = (height + denominator - 1) / denominator;
                pixels.resize(size_t(scaledWidth) * scaledHeight * 4);
                if (tjDecompress2(decoder, jpeg.data(), jpeg.size(), pixels.data(), scaledWidth, 0, scaledHeight,
                                  TJPF_BGRX, 0) != 0)
                    ++failures;
                const std::lock_guard<std::mutex> lock(scalesLock);
                ++scales[denominator];
            }
            tjDestroy(decoder);
        });
    for (std::thread &thread : pool)
        thread.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    for (const auto &[denominator, files] : scales)
        std::printf("scale 1/%d: %d files\n", denominator, files);
    std::printf("decoded %zu images on %d threads in %.2f s (%d failed)\n", files.size(), threads, wall,
                failures.load());
    std::printf("images/s %.2f\n", wall > 0 ? double(files.size()) / wall : 0.0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double user = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6;
    const double system = double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
    std::printf("cpu s %.2f user %.2f system %.2f\n", user + system, user, system);
    return failures.load() ? 1 : 0;
}
