/*
 * Checks that write_file_atomic either replaces a file's whole content or throws and leaves the
 * old state, through links, refused targets, permissions, stale temporaries and a size limit. Each
 * test works in its own TempDir and compares content, modes and the number of directory entries,
 * since a forgotten temporary shows up as one entry too many. Checks that depend on permissions
 * run in a forked child through run_unprivileged, because root would pass them regardless; the
 * parent then inspects the files. Several tests change owners or make device nodes, so the suite
 * has to run as root.
 */
#include "core/atomic_write.hpp"
#include "core/file_error.hpp"
#include "support/special_files.hpp"
#include "support/temp_dir.hpp"
#include "support/unprivileged.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/file.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorbel {
namespace {

using testing::Special;
using testing::TempDir;
using testing::make_special_file;
using testing::special_name;
using testing::read_file;
using testing::run_unprivileged;
using testing::write_file;
namespace fs = std::filesystem;

// Counts direct entries only, without going into subfolders. Hidden names count too, which is what
// makes a leftover temporary visible.
int entry_count(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

// The mask drops the file type and keeps the permission bits together with set-user-ID,
// set-group-ID and sticky.
mode_t mode_of(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// Turns the outcome into text that a test can compare: the exception's message, or an empty string
// when the write succeeded. An exception not derived from std::runtime_error passes through and
// fails the test.
std::string error_of(const std::string& path, std::string_view data) {
    try {
        write_file_atomic(path, data);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(AtomicWrite, CreatesAndOverwritesKeepingModeAndLeavingNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir / "doc.txt";
    write_file_atomic(path, "first");
    EXPECT_EQ(read_file(path), "first");

    // 0640 is not what a new file gets under the common umask 022 (0644), so a replacement that
    // lost the old mode would be noticed.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    write_file_atomic(path, "second, longer");
    EXPECT_EQ(read_file(path), "second, longer");
    EXPECT_EQ(mode_of(path), 0640u);

    // Empty data is a valid write: it must leave an empty file, not skip the write or remove the
    // file.
    write_file_atomic(path, "");
    EXPECT_EQ(read_file(path), "");
    EXPECT_EQ(entry_count(dir.path()), 1);
}

TEST(AtomicWrite, FollowsSymbolicLinksToTheirTarget) {
    TempDir dir;
    fs::create_directory(dir / "real");
    write_file(dir / "real/target.txt", "old");
    fs::create_symlink("real/target.txt", dir / "link.txt");  // relative to the link's folder
    // Writing to link2.txt has to pass link.txt and end at real/target.txt. The second step is
    // relative, so it resolves against the link's folder and not the working directory.
    fs::create_symlink(dir / "link.txt", dir / "link2.txt");   // a chain of two

    write_file_atomic(dir / "link2.txt", "new");

    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2.txt"));
    EXPECT_EQ(read_file(dir / "real/target.txt"), "new");
    // Looks in the target's folder for anything left beside the target.
    EXPECT_EQ(entry_count(dir / "real"), 1);
}

TEST(AtomicWrite, DanglingLinkCreatesItsTarget) {
    TempDir dir;
    // The target does not exist yet, so the write must create made.txt and must not put a regular
    // file in the link's place.
    fs::create_symlink("made.txt", dir / "link.txt");
    write_file_atomic(dir / "link.txt", "x");
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(read_file(dir / "made.txt"), "x");
}

TEST(AtomicWrite, FailuresLeaveTheOldStateAndNoTemporaryFile) {
    TempDir dir;
    EXPECT_EQ(error_of(dir / "missing/doc.txt", "x"), "No such file or directory");
    EXPECT_EQ(entry_count(dir.path()), 0);

    fs::create_directory(dir / "taken");
    // Content inside the folder shows that the failed write neither replaced nor emptied it.
    write_file(dir / "taken/inside", "kept");
    EXPECT_EQ(error_of(dir / "taken", "x"), "Is a directory");
    EXPECT_TRUE(fs::is_directory(dir / "taken"));
    EXPECT_EQ(read_file(dir / "taken/inside"), "kept");
    EXPECT_EQ(entry_count(dir.path()), 1);
}

TEST(AtomicWrite, UnwritableDirectoryThrowsAndKeepsTheOldFile) {
    TempDir dir;
    const std::string locked = dir / "locked";
    fs::create_directory(locked);
    write_file(locked + "/doc.txt", "old");
    // mkdtemp makes the folder 0700; without this the unprivileged child could not even reach
    // locked, and the error would come from the wrong place.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // The file itself is writable by everyone, so the refusal can only come from its folder, which
    // 0555 leaves readable and searchable but closed to new entries.
    ASSERT_EQ(::chmod((locked + "/doc.txt").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);

    run_unprivileged([&] { return error_of(locked + "/doc.txt", "new") == "Permission denied"; });

    EXPECT_EQ(read_file(locked + "/doc.txt"), "old");
    EXPECT_EQ(entry_count(locked), 1);
}

// Six kinds, each addressed directly and through a link, make twelve cases; every case gets a new
// folder.
TEST(AtomicWrite, RefusesEveryTargetThatIsNotARegularFileAndLeavesItAsItWas) {
    for (const Special kind : {Special::null_device, Special::zero_device, Special::block_device, Special::fifo,
                               Special::socket, Special::directory}) {
        for (const bool through_link : {false, true}) {
            SCOPED_TRACE(std::string(special_name(kind)) + (through_link ? " through a link" : ""));
            TempDir dir;
            const std::string special = dir / "special";
            make_special_file(special, kind);
            struct stat before;
            // lstat looks at the node itself. A regular file renamed over it would differ in mode,
            // and a node made anew could show in the inode number.
            ASSERT_EQ(::lstat(special.c_str(), &before), 0);
            const std::string dest = through_link ? dir / "settings.conf" : special;
            if (through_link) fs::create_symlink("special", dest);

            EXPECT_EQ(error_of(dest, "data"), kind == Special::directory ? "Is a directory" : "Not a regular file");

            struct stat after;
            ASSERT_EQ(::lstat(special.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_rdev, before.st_rdev);
            if (through_link) {
                EXPECT_TRUE(fs::is_symlink(dest));
            }
            EXPECT_EQ(entry_count(dir.path()), through_link ? 2 : 1);
        }
    }
}

// The other tests compare message text; this one pins the error code, which calling code can test
// without depending on wording.
TEST(AtomicWrite, TheRefusalCarriesItsOwnErrorCode) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
    try {
        write_file_atomic(dir / "fifo", "x");
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), FileError::not_regular);
    }
}

// 255 bytes is the usual limit for one name on Linux, so a temporary named after its destination
// plus a suffix would be too long here even though the destination is legal.
TEST(AtomicWrite, WritesUnderTheLongestLegalName) {
    TempDir dir;
    for (const std::size_t length : {1u, 247u, 248u, 249u, 255u}) {
        const std::string path = dir / std::string(length, 'n');
        write_file_atomic(path, "saved");
        EXPECT_EQ(read_file(path), "saved") << length;
        // Removing the file makes each round a first write, and lets the final count of zero
        // expose a temporary from any round.
        fs::remove(path);
    }
    EXPECT_EQ(entry_count(dir.path()), 0);
}

TEST(AtomicWrite, TemporaryNamesAreShortHiddenAndTheSameForOneDestination) {
    const std::string prefix = temporary_name_prefix("story.odt");
    // Eleven characters are ".qb" and eight more, however long the destination's name is: the
    // 255-character name below gives the same size.
    EXPECT_EQ(prefix.size(), 11u);
    EXPECT_EQ(prefix.substr(0, 3), ".qb");
    EXPECT_EQ(temporary_name_prefix("story.odt"), prefix);
    EXPECT_NE(temporary_name_prefix("story.txt"), prefix);
    EXPECT_EQ(temporary_name_prefix(std::string(255, 'n')).size(), 11u);
}

TEST(AtomicWrite, ASuccessfulWriteRemovesWhatKilledWritesOfTheSameFileLeft) {
    TempDir dir;
    const std::string prefix = temporary_name_prefix("doc.txt");
    const std::string other = temporary_name_prefix("other.txt");
    // Left by writes that died before their rename.
    write_file(dir / (prefix + "a1B2c3"), "stale");
    // Like the one above, this name is the prefix plus six letters or digits, the shape that the
    // clean-up removes.
    write_file(dir / (prefix + "ZZZZZZ"), "stale");
    // Not ours to take: another document's, a name of another shape, a folder, a link, and a
    // write still in progress (it holds its lock).
    const std::vector<std::string> kept = {other + "a1B2c3", prefix + "a1B2c", prefix + "a1B2c3d", prefix + "a1-2c3",
                                           prefix + "dir123", prefix + "link12", prefix + "busy12", "notes.txt"};
    // The folder, the link and the busy file have a well-formed six-character ending, so only
    // their type or lock can save them. The endings a1B2c, a1B2c3d and a1-2c3 are too short, too
    // long and contain a dash.
    for (const std::string& name : kept) {
        if (name == prefix + "dir123") {
            fs::create_directory(dir / name);
        } else if (name == prefix + "link12") {
            fs::create_symlink("notes.txt", dir / name);
        } else {
            write_file(dir / name, "kept");
        }
    }
    const int busy = ::open((dir / (prefix + "busy12")).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    // An flock lock belongs to the open file description, so it also conflicts with a separate
    // open in this same process; no second process is needed. It must be held until the write is
    // over.
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    write_file_atomic(dir / "doc.txt", "new");

    ::close(busy);
    EXPECT_EQ(read_file(dir / "doc.txt"), "new");
    EXPECT_FALSE(fs::exists(dir / (prefix + "a1B2c3")));
    EXPECT_FALSE(fs::exists(dir / (prefix + "ZZZZZZ")));
    // symlink_status examines the link itself rather than what it points to.
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(dir / name))) << name;
    EXPECT_EQ(read_file(dir / "notes.txt"), "kept");
    // The eight kept entries plus doc.txt make nine.
    EXPECT_EQ(entry_count(dir.path()), static_cast<int>(kept.size()) + 1);
}

// The rename needs only the folder's permission; the file's own says whether it may be replaced.
TEST(AtomicWrite, AFileTheWriterMayNotWriteIsLeftAsItWas) {
    TempDir dir;
    // Opens the 0700 scratch folder so that the child can reach what lies below it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string own = dir / "own";
    fs::create_directory(own);
    fs::create_directory(dir / "real");
    write_file(own + "/read-only.txt", "old");
    write_file(dir / "real/target.txt", "old");
    fs::create_symlink(dir / "real/target.txt", own + "/link.txt");
    write_file(own + "/writable.txt", "old");
    // 65534 is the user that run_unprivileged switches to. Owning both folders, the child could
    // rename over either file, so only the files' 0444 mode stands in the way.
    for (const std::string& path : {own, own + "/read-only.txt", dir / "real", dir / "real/target.txt", own + "/writable.txt"})
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ::chmod((own + "/read-only.txt").c_str(), 0444);
    ::chmod((dir / "real/target.txt").c_str(), 0444);

    // All three results must hold for the child to exit with 0; the writable file proves that the
    // refusals are not caused by the folder.
    run_unprivileged([&] {
        return error_of(own + "/read-only.txt", "new") == "Permission denied" &&
               error_of(own + "/link.txt", "new") == "Permission denied" && error_of(own + "/writable.txt", "new").empty();
    });

    EXPECT_EQ(read_file(own + "/read-only.txt"), "old");
    EXPECT_EQ(mode_of(own + "/read-only.txt"), 0444u);
    EXPECT_EQ(read_file(dir / "real/target.txt"), "old");
    EXPECT_TRUE(fs::is_symlink(own + "/link.txt"));
    EXPECT_EQ(read_file(own + "/writable.txt"), "new");
    // The two text files and the link, with no temporary beside them.
    EXPECT_EQ(entry_count(own), 3);
    EXPECT_EQ(entry_count(dir / "real"), 1);
}

TEST(AtomicWrite, KeepsOwnerAndGroupWhereTheWriterMaySetThem) {
    TempDir dir;
    // Lets the unprivileged child of the second half create its temporary in this folder.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string theirs = dir / "theirs.txt";
    write_file(theirs, "old");
    // These ids differ from root's own, so a replacement left with its creator's owner or group
    // would show.
    ASSERT_EQ(::chown(theirs.c_str(), 12345, 23456), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0664), 0);

    // Root may set them: the file stays its owner's.
    write_file_atomic(theirs, "new");
    struct stat st;
    ASSERT_EQ(::stat(theirs.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(read_file(theirs), "new");

    // Another user who may write the file but not give it away still saves it.
    const std::string shared = dir / "shared.txt";
    write_file(shared, "old");
    ASSERT_EQ(::chmod(shared.c_str(), 0666), 0);
    // The file belongs to root and the child cannot hand its replacement back, yet the save must
    // succeed and keep mode 0666.
    run_unprivileged([&] { return error_of(shared, "new").empty(); });
    EXPECT_EQ(read_file(shared), "new");
    EXPECT_EQ(mode_of(shared), 0666u);
    EXPECT_EQ(entry_count(dir.path()), 2);
}

// On a nearly full disk the room a killed write's temporary holds may be what the next one
// needs, so the clean-up comes first; a size limit stands in for the full disk.
TEST(AtomicWrite, StaleTemporariesAreRemovedBeforeWritingEvenWhenTheWriteThenFails) {
    TempDir dir;
    const std::string stale = dir / (temporary_name_prefix("doc.txt") + "a1B2c3");
    write_file(dir / "doc.txt", "old");
    write_file(stale, std::string(4096, 's'));
    // The limit and the signal setting stay in the child, so later tests can write normally.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Files may grow to 16 bytes, and the 64 to be written exceed that. With SIGXFSZ ignored,
        // the write fails with an error instead of killing the child.
        const struct rlimit small{16, 16};
        ::signal(SIGXFSZ, SIG_IGN);
        ::_exit(::setrlimit(RLIMIT_FSIZE, &small) == 0 && error_of(dir / "doc.txt", std::string(64, 'n')) == "File too large"
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The stale file is gone although the write failed, which shows that the clean-up does not
    // wait for success.
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(read_file(dir / "doc.txt"), "old");
    EXPECT_EQ(entry_count(dir.path()), 1);
}

// Refused before anything is written: nothing else is touched.
TEST(AtomicWrite, ARefusedWriteRemovesNoEarlierTemporary) {
    TempDir dir;
    // This name fits the destination, so an accepted write would have removed it; that it survives
    // shows that the target is checked before the clean-up.
    const std::string stale = dir / (temporary_name_prefix("taken") + "a1B2c3");
    write_file(stale, "stale");
    fs::create_directory(dir / "taken");
    EXPECT_EQ(error_of(dir / "taken", "x"), "Is a directory");
    EXPECT_EQ(read_file(stale), "stale");
}

}  // namespace
}  // namespace quorbel
