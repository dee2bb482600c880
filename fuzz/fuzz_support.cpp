// What the fuzz targets share: reporting a failed property with the input that broke it.

#include <cstdio>
#include <cstdlib>

#include "fuzz_settings.h"

namespace tavrolin::fuzz {

void Fail(const char* property, std::string_view input) {
    std::fprintf(stderr, "property broken: %s\ninput (%zu bytes):", property, input.size());
    for (const unsigned char c : input) std::fprintf(stderr, " %02x", c);
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace tavrolin::fuzz
