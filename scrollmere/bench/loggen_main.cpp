// scrollmere_loggen FORMAT SIZE PATH: writes a log of about SIZE bytes (suffix K, M or G) in
// FORMAT 1, 2 or 3 (tagged) to PATH.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "loggen.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FORMAT(1|2|3) SIZE[K|M|G] PATH\n", argv[0]);
        return 2;
    }
    const int format = std::atoi(argv[1]);
    char* end = nullptr;
    double size = std::strtod(argv[2], &end);
    if (format < 1 || format > 3 || size <= 0) {
        std::fprintf(stderr, "bad format or size\n");
        return 2;
    }
    switch (end && *end ? *end : ' ') {
    case 'K': case 'k': size *= 1024; break;
    case 'M': case 'm': size *= 1024 * 1024; break;
    case 'G': case 'g': size *= 1024.0 * 1024 * 1024; break;
    default: break;
    }
    const long long records = GenerateLog(argv[3], format, static_cast<unsigned long long>(size));
    if (records < 0) {
        std::fprintf(stderr, "can't write %s\n", argv[3]);
        return 1;
    }
    std::printf("%lld records written to %s\n", records, argv[3]);
    return 0;
}
