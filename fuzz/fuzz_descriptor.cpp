// Feeds arbitrary text to the descriptor parser and the lenient number
// reader, each checked against the C library's strtoll (which follows the
// same rules up to the saturation at int32).
#include "Rawband.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text)
{
    std::fprintf(stderr, "fuzz_descriptor: %s for \"%s\"\n", what, text.c_str());
    std::abort();
}

int32_t Clamp(long long v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// strtoll stops at the first NUL, as the parser does at any non-digit.
bool ReferenceInt(const char*& p, int32_t& value)
{
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(p, &end, 10);
    if (end == p) return false;
    value = Clamp(v);
    p = end;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const char* p = text.c_str();
    int32_t expected = 0;
    if (!ReferenceInt(p, expected)) expected = 0;
    if (LenientInt(text) != expected) Fail("LenientInt differs from strtoll", text);

    p = text.c_str();
    int32_t lines = 0, columns = 0;
    const bool both = ReferenceInt(p, lines) && ReferenceInt(p, columns);
    const std::optional<TRasterSize> size2 = ParseDescriptor(text);
    if (size2.has_value() != both) Fail("ParseDescriptor accepts differently from \"%d %d\"", text);
    if (size2 && (size2->Lines != lines || size2->Columns != columns))
        Fail("ParseDescriptor reads other numbers", text);
    if (size2) {
        const std::string problem = BandSizeProblem(size2->Lines, size2->Columns);
        const bool ok = size2->Lines >= 1 && size2->Columns >= 1 &&
                        int64_t(size2->Lines) * size2->Columns <= MaxRasterElements;
        if (problem.empty() != ok) Fail("BandSizeProblem disagrees", text);
    }

    // The descriptor name: same folder, ".txt" at the end.
    const std::string descriptor = DescriptorPathFor(text);
    const std::size_t slash = text.rfind('/');
    const std::size_t folderEnd = slash == std::string::npos ? 0 : slash + 1;
    if (descriptor.size() < 4 || descriptor.compare(descriptor.size() - 4, 4, ".txt") != 0)
        Fail("descriptor name without .txt", text);
    if (descriptor.compare(0, folderEnd, text, 0, folderEnd) != 0) Fail("descriptor in another folder", text);
    return 0;
}
