// Writing a file so that a failure never leaves a partial file in place of a
// good one: the bytes go to a temporary file in the target's folder, which is
// renamed over the target only once every byte is written and flushed.
#pragma once

#include <cstddef>
#include <string>

class TAtomicFile {
public:
    explicit TAtomicFile(std::string target);
    ~TAtomicFile();  // a file not committed is removed
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    bool Open();  // creates the temporary file
    bool Write(const void* data, std::size_t size);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    bool Commit();  // closes and renames; false (and nothing renamed) when any step failed
    const std::string& Target() const { return FTarget; }

private:
    std::string FTarget;
    std::string FTemp;
    int FFd = -1;
    bool FFailed = false;
};
