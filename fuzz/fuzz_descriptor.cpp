// Feeds arbitrary text to the descriptor parser and the lenient number
// reader, each checked against the C library's strtoll (which follows the
// same rules; beyond the 32-bit range only "out of range, same sign" counts).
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

// Within 32 bits the numbers must be equal; beyond, both must be beyond on
// the same side (the parser caps its magnitude earlier than strtoll does).
bool Agree(int64_t parsed, long long reference)
{
    if (reference >= INT32_MIN && reference <= INT32_MAX) return parsed == reference;
    return reference > 0 ? parsed > INT32_MAX : parsed < INT32_MIN;
}

// strtoll stops at the first NUL, as the parser does at any non-digit.
bool ReferenceInt(const char*& p, long long& value)
{
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(p, &end, 10);
    if (end == p) return false;
    value = v;
    p = end;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const char* p = text.c_str();
    long long expected = 0;
    if (!ReferenceInt(p, expected)) expected = 0;
    if (!Agree(LenientInt(text), expected)) Fail("LenientInt differs from strtoll", text);

    p = text.c_str();
    long long lines = 0, columns = 0;
    const bool both = ReferenceInt(p, lines) && ReferenceInt(p, columns);
    const std::optional<TRasterSize> size2 = ParseDescriptor(text);
    if (size2.has_value() != both) Fail("ParseDescriptor accepts differently from \"%d %d\"", text);
    if (size2 && (!Agree(size2->Lines, lines) || !Agree(size2->Columns, columns)))
        Fail("ParseDescriptor reads other numbers", text);
    if (size2) {
        const std::string problem = BandSizeProblem(size2->Lines, size2->Columns);
        const bool ok = size2->Lines >= 1 && size2->Columns >= 1 && size2->Lines <= INT32_MAX &&
                        size2->Columns <= INT32_MAX && size2->Lines * size2->Columns <= MaxRasterElements;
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
