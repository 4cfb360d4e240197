// Loads one picture file as the demo's Open... does and says its size: for measuring the peak
// memory of a load beside the picture's decoded pixels.
//
//   /usr/bin/time -v build/bench/codecs/load_picture FILE   (Maximum resident set size)
#include <cstdio>
#include <exception>

#include "platform/pictures/picture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: load_picture FILE\n");
        return 2;
    }
    try {
        swivex::TPicture picture;
        picture.LoadFromFile(argv[1]);
        const double pixels = double(picture.Width()) * picture.Height();
        std::printf("%d x %d: %.0f MiB of decoded pixels (4 bytes a pixel)\n", picture.Width(), picture.Height(),
                    pixels * 4 / (1 << 20));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
