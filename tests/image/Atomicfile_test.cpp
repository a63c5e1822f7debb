/*
 * Tests the atomic file writer by what it leaves on disk. The target appears or changes only on
 * Commit, and its temporary sits beside it until a commit, failure or destruction removes it. Each
 * misuse fails: no Open, a second Open, a second Commit, or a write after a failure. Other tests
 * cover permissions taken from the umask or from the replaced file, files written by a library
 * through TempName, symbolic links, non-regular targets, WritePair's all-or-nothing pair, and
 * cleanup on signals. TFileSizeLimit forces write failures even when the tests run as root.
 */
#include "Atomicfile.h"

#include "Tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Names = std::vector<std::string>;

// Permission and special bits only. A failed stat leaves st zeroed, so the result is 0.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Sets the process umask for one test and puts the old one back.
class TUmask {
public:
    // umask returns the previous mask, which the destructor puts back.
    explicit TUmask(mode_t mask) : FOld(::umask(mask)) {}
    ~TUmask() { ::umask(FOld); }

private:
    mode_t FOld;
};

TEST(AtomicFile, CommitWritesEveryByteAndLeavesNothingElse)
{
    TTempDir dir;
    const std::string target = dir.File("out.bin");
    std::string bytes;
    // 3,000,000 bytes whose pattern shifts by one every 256 bytes, so a dropped or repeated block
    // would change the contents. The two writes also test a join at offset 1000.
    for (int i = 0; i < 3'000'000; ++i) bytes.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
    {
        TAtomicFile file(target);
        ASSERT_TRUE(file.Open());
        EXPECT_FALSE(TTempDir::Exists(target)) << "the target appears only on commit";
        ASSERT_TRUE(file.Write(bytes.data(), 1000));
        ASSERT_TRUE(file.Write(bytes.data() + 1000, bytes.size() - 1000));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(TTempDir::Read(target), bytes);
    // Only the target remains in the folder: no temporary survives the commit.
    EXPECT_EQ(dir.Entries(), Names{"out.bin"});
}

TEST(AtomicFile, UncommittedFileIsRemovedAndOldFileKept)
{
    TTempDir dir;
    const std::string target = dir.Write("out.txt", std::string("old contents\n"));
    {
        TAtomicFile file(target);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write(std::string("new")));
        EXPECT_EQ(dir.Entries().size(), 2u) << "the temporary file lies beside the target";
    }
    // Destroying an uncommitted file removes its temporary and leaves the old target as it was.
    EXPECT_EQ(TTempDir::Read(target), "old contents\n");
    EXPECT_EQ(dir.Entries(), Names{"out.txt"});
}

TEST(AtomicFile, CommitReplacesAnOlderFile)
{
    TTempDir dir;
    const std::string target = dir.Write("out.txt", std::string("a much longer old contents\n"));
    TAtomicFile file(target);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write(std::string("new\n")));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(TTempDir::Read(target), "new\n");
    EXPECT_EQ(dir.Entries(), Names{"out.txt"});
}

TEST(AtomicFile, EmptyFileCanBeCommitted)
{
    TTempDir dir;
    TAtomicFile file(dir.File("empty"));
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Commit());
    EXPECT_TRUE(TTempDir::Exists(dir.File("empty")));
    EXPECT_EQ(TTempDir::Read(dir.File("empty")), "");
}

TEST(AtomicFile, MissingFolderFailsEveryStep)
{
    TTempDir dir;
    // A missing parent folder makes Open fail. The later calls fail too, without making the folder
    // or any file.
    TAtomicFile file(dir.File("no-such-folder/out.txt"));
    EXPECT_FALSE(file.Open());
    EXPECT_FALSE(file.Write(std::string("x")));
    EXPECT_FALSE(file.Commit());
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(AtomicFile, PathUnderARegularFileFails)
{
    TTempDir dir;
    dir.Write("plain", std::string("x"));
    TAtomicFile file(dir.File("plain/out.txt"));
    EXPECT_FALSE(file.Open());
    // A regular file where a folder should be makes Open fail, and that file's bytes are left
    // alone.
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(TTempDir::Read(dir.File("plain")), "x");
}

TEST(AtomicFile, WriteOrCommitWithoutOpenFails)
{
    TTempDir dir;
    TAtomicFile a(dir.File("a"));
    EXPECT_FALSE(a.Write(std::string("x")));
    TAtomicFile b(dir.File("b"));
    // Commit without Open fails and makes no file.
    EXPECT_FALSE(b.Commit());
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(AtomicFile, CommitTwiceOrOpenTwiceFails)
{
    TTempDir dir;
    {
        TAtomicFile file(dir.File("out"));
        ASSERT_TRUE(file.Open());
        EXPECT_FALSE(file.Open());
        EXPECT_FALSE(file.Commit()) << "a second Open spoils the file";
    }
    EXPECT_TRUE(dir.Entries().empty());

    TAtomicFile again(dir.File("again"));
    ASSERT_TRUE(again.Open());
    ASSERT_TRUE(again.Commit());
    // After a commit the object is finished: a second commit or a write fails, and the committed
    // empty file stays as it was.
    EXPECT_FALSE(again.Commit());
    EXPECT_FALSE(again.Write(std::string("late")));
    EXPECT_EQ(TTempDir::Read(dir.File("again")), "");
}

TEST(AtomicFile, FailedWriteKeepsOldFileAndLeavesNoTemporary)
{
    TTempDir dir;
    const std::string target = dir.Write("out.bin", std::string("old\n"));
    std::string big(100'000, 'n');
    {
        // The limit of 4096 bytes is far below the 100,000-byte write, so the write fails part-way
        // with EFBIG. SIGXFSZ does not end the process because the limit ignores it.
        TFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Active());
        TAtomicFile file(target);
        ASSERT_TRUE(file.Open());
        EXPECT_FALSE(file.Write(big.data(), big.size()));
        EXPECT_FALSE(file.Write(std::string("more"))) << "a failed file stays failed";
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(TTempDir::Read(target), "old\n");
    EXPECT_EQ(dir.Entries(), Names{"out.bin"});
}

TEST(AtomicFile, NewFileGetsTheUsualPermissions)
{
    // Not the 0600 of a bare temporary file: what the umask leaves of 0666.
    for (auto [umaskValue, mode] : {std::pair{mode_t(022), mode_t(0644)}, std::pair{mode_t(027), mode_t(0640)},
                                    std::pair{mode_t(0), mode_t(0666)}}) {
        // Each round gets a new mask and a new folder, both undone at the end of the round.
        TUmask mask(umaskValue);
        TTempDir dir;
        TAtomicFile file(dir.File("new"));
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(ModeOf(dir.File("new")), mode) << "umask " << std::oct << umaskValue;
    }
}

TEST(AtomicFile, ReplacedFileKeepsItsPermissions)
{
    TTempDir dir;
    const std::string target = dir.Write("kept", std::string("old"));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    TAtomicFile file(target);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write(std::string("new")));
    ASSERT_TRUE(file.Commit());
    // The replacement takes the old file's 0640, not the mode the umask would give.
    EXPECT_EQ(ModeOf(target), mode_t(0640));
}

// A library that writes through its own name may truncate the file or make
// it anew: either way the target gets the bytes and keeps its permissions,
// and an uncommitted file goes away like any other.
TEST(AtomicFile, FileWrittenByNameIsRenamedWithTheTargetsPermissions)
{
    TTempDir dir;
    const std::string target = dir.Write("kept.tif", std::string("old"));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // These are the two ways a library can write. It can truncate the file it was given, or unlink
    // it and make its own with 0600, which the commit must not carry over.
    for (bool remade : {false, true}) {
        SCOPED_TRACE(remade ? "made anew" : "truncated");
        TAtomicFile file(target);
        ASSERT_TRUE(file.OpenByName());
        const std::string temp = file.TempName();
        // The temporary lies in the target's folder, hidden by a leading dot and starting with the
        // target's name.
        EXPECT_EQ(temp.rfind(dir.Path() + "/.kept.tif.", 0), 0u) << temp;
        if (remade) {
            ASSERT_EQ(::unlink(temp.c_str()), 0);
        }
        {
            std::ofstream library(temp, std::ios::binary | std::ios::trunc);
            library << (remade ? "remade" : "truncated");
        }
        if (remade) {
            ASSERT_EQ(::chmod(temp.c_str(), 0600), 0);
        }
        ASSERT_TRUE(file.Commit()) << file.Error();
        EXPECT_EQ(TTempDir::Read(target), remade ? "remade" : "truncated");
        EXPECT_EQ(ModeOf(target), mode_t(0640));
        EXPECT_EQ(dir.Entries(), (Names{"kept.tif"}));
    }
    {
        TAtomicFile file(target);
        ASSERT_TRUE(file.OpenByName());
        // Here a file is written through the name and the object is destroyed without Commit. The
        // half-written temporary goes away, and the target keeps the previous round's bytes.
        std::ofstream(file.TempName()) << "half";
        EXPECT_FALSE(file.Write(std::string("not through us")));  // the library is the only writer
    }
    EXPECT_EQ(TTempDir::Read(target), "remade");
    EXPECT_EQ(dir.Entries(), (Names{"kept.tif"}));
    // The library removed its file after a failure: nothing to rename.
    TAtomicFile file(target);
    ASSERT_TRUE(file.OpenByName());
    // Commit fails when nothing exists under the temporary name, and the target is untouched.
    ASSERT_EQ(::unlink(file.TempName().c_str()), 0);
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(TTempDir::Read(target), "remade");
}

TEST(AtomicFile, NameWithoutFolderIsWrittenInTheWorkingFolder)
{
    TTempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    bool committed = false;
    {
        TAtomicFile file("plain.txt");
        // committed is computed without ASSERT, so the working folder, which is process-wide, is
        // always restored before any check.
        committed = file.Open() && file.Write(std::string("here")) && file.Commit();
    }
    std::filesystem::current_path(previous);
    EXPECT_TRUE(committed);
    EXPECT_EQ(TTempDir::Read(dir.File("plain.txt")), "here");
    EXPECT_EQ(dir.Entries(), Names{"plain.txt"});
}

TEST(AtomicFile, VeryLongNameStillGetsATemporaryFile)
{
    TTempDir dir;
    // Prefixing a dot and adding a suffix to this name, as the temporary names above do, would
    // pass the 255-byte name limit of common file systems. The commit must still succeed.
    const std::string name(250, 'n');  // the name itself is legal (< 256)
    const std::string target = dir.File(name);
    TAtomicFile file(target);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write(std::string("long")));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(TTempDir::Read(target), "long");
    EXPECT_EQ(dir.Entries(), Names{name});
}

}  // namespace

namespace {

TEST(AtomicFile, OnlyRegularFilesAreReplaced)
{
    TTempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
    // /dev/null is a device even for root, who could otherwise rename over it.
    for (const std::string& target : {dir.File("fifo"), dir.File("folder"), std::string("/dev/null")}) {
        TAtomicFile file(target);
        EXPECT_FALSE(file.Open()) << target;
        EXPECT_FALSE(file.Error().empty()) << target;
        EXPECT_FALSE(file.Commit()) << target;
        // ReplaceProblem gives a non-empty reason for each of these targets. The last check shows
        // it gives an empty one for a path that does not exist yet.
        EXPECT_NE(ReplaceProblem(target), "") << target;
    }
    // Each target is left as it was: /dev/null is still a character device and the fifo still a
    // fifo, not a regular file renamed over it.
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ASSERT_EQ(::lstat(dir.File("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(dir.Entries(), (Names{"fifo", "folder"}));
    EXPECT_EQ(ReplaceProblem(dir.File("new")), "");
}

TEST(AtomicFile, ASymbolicLinkIsFollowedAndStays)
{
    TTempDir dir;
    ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0700), 0);
    const std::string target = dir.Write("real/data.txt", std::string("old"));
    ::chmod(target.c_str(), 0640);
    ASSERT_EQ(::symlink("real/data.txt", dir.File("link.txt").c_str()), 0);
    ASSERT_EQ(::symlink("link.txt", dir.File("link2.txt").c_str()), 0);  // a chain, relative each time

    TAtomicFile file(dir.File("link2.txt"));
    // The chain is followed to the real file, which is replaced in its own folder. Both links
    // remain links, and the top folder holds no temporary.
    ASSERT_TRUE(file.Open() && file.Write(std::string("new")) && file.Commit()) << file.Error();
    EXPECT_EQ(TTempDir::Read(target), "new");
    EXPECT_EQ(ModeOf(target), 0640u);
    struct stat st {};
    ASSERT_EQ(::lstat(dir.File("link2.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::lstat(dir.File("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.Entries(), (Names{"link.txt", "link2.txt", "real"}));
}

TEST(WritePair, BothFilesAreWrittenBeforeEitherIsRenamed)
{
    TTempDir dir;
    const std::string image = dir.Write("n.raw", std::string("old image"));
    const std::string descriptor = dir.Write("n.txt", std::string("1\n9\n1\n0\n255\n"));
    // Each half failing in turn: the image (too long for the limit) or the
    // descriptor (after an image that fits). Either way the earlier pair stays.
    const std::string longImage(5000, 'x'), shortImage(100, 'y');
    for (const std::string* newImage : {&longImage, &shortImage}) {
        // In the first round the 5000-byte image crosses the 4096-byte limit. In the second the
        // 100-byte image fits and the 6000-byte descriptor fails. FirstReplaced staying false
        // shows the image was never put in place, even when it was written completely.
        std::string text(newImage == &shortImage ? 6000 : 10, '7');
        TPairWrite written;
        {
            TFileSizeLimit limit(4096);
            ASSERT_TRUE(limit.Active());
            // The limit ends with this block, so the checks below and the final WritePair run
            // without it.
            written = WritePair(image, newImage->data(), newImage->size(), descriptor, text);
        }
        EXPECT_FALSE(written.Ok);
        EXPECT_FALSE(written.FirstReplaced);
        EXPECT_EQ(written.Failed, newImage == &longImage ? image : descriptor);
        EXPECT_FALSE(written.Why.empty());
        EXPECT_EQ(TTempDir::Read(image), "old image");
        EXPECT_EQ(TTempDir::Read(descriptor), "1\n9\n1\n0\n255\n");
        EXPECT_EQ(dir.Entries(), (Names{"n.raw", "n.txt"}));
    }
    const TPairWrite written = WritePair(image, "abc", 3, descriptor, "1\n3\n");
    EXPECT_TRUE(written.Ok);
    EXPECT_EQ(TTempDir::Read(image), "abc");
    EXPECT_EQ(TTempDir::Read(descriptor), "1\n3\n");
}

TEST(AtomicFile, ASignalRemovesTheTemporaryFileAndEndsTheProcessAsUsual)
{
    TTempDir dir;
    const std::string target = dir.Write("kept.raw", std::string("older"));
    // Six children: each of the three signals, with the file opened both ways.
    for (bool byName : {false, true})
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set up in the child only, so the test process keeps its own signal handling.
            RemoveTemporaryFilesOnSignals();
            TAtomicFile file(target);
            if (byName) {
                if (!file.OpenByName()) ::_exit(3);
                std::ofstream(file.TempName()) << "half";  // as a library writing through its own name
            } else if (!file.Open() || !file.Write(std::string("half"))) {
                ::_exit(3);
            }
            ::raise(sig);  // as if the user pressed Ctrl+C while the file was written
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child ends by the raised signal, not by _exit(4). That shows the handling removes
        // the file and still ends the process the default way.
        EXPECT_TRUE(WIFSIGNALED(status)) << sig;
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), sig);
        }
        // The half-written temporary is gone and the target keeps its old bytes.
        EXPECT_EQ(dir.Entries(), (Names{"kept.raw"})) << sig;
        EXPECT_EQ(TTempDir::Read(target), "older");
    }
}

}  // namespace
