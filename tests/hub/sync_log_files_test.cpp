// The text files that the sync log is appended to: the real file system in a folder of the
// test's own, and the double.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/MemoryTextFiles.h"
#include "platform/files/TextFiles.h"

namespace tolvane::platform {
namespace {

// The folder lives as long as this object. Each test holds one as a local, so the folder and all
// in it are removed when the test returns, also when a failed ASSERT ends it early.
class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/tolvane-files-XXXXXX";
        // mkdtemp writes the name it picked over the six X's, so tmpl has to be a writable array
        // and not a pointer to the literal.
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Binary mode keeps each \r\n as it is on disk. A file that cannot be opened reads as an empty
// string, just like an empty file.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LinuxTextFiles, CreatesThenAppendsWithoutChangingTheText) {
    TempDir dir;
    const std::string file = dir.path() + "/gpstimesync.log";
    LinuxTextFiles files;
    std::string why;
    ASSERT_TRUE(files.appendText(file, "first\r\n", &why)) << why;
    ASSERT_TRUE(files.appendText(file, "second\r\n", &why)) << why;
    // The exact match shows that appendText adds no line ending of its own and keeps what the
    // first call wrote.
    EXPECT_EQ(contents(file), "first\r\nsecond\r\n");
}

TEST(LinuxTextFiles, RelativePathsStartInTheCurrentDirectory) {
    TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    LinuxTextFiles files;
    // The result is kept and checked later: the current directory belongs to the whole process, so
    // it is put back before an expectation can fail.
    const bool ok = files.appendText("relative.log", "x");
    ASSERT_EQ(chdir(old), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(contents(dir.path() + "/relative.log"), "x");
}

TEST(LinuxTextFiles, AFileThatCannotBeOpenedIsAFailureWithItsReason) {
    TempDir dir;
    LinuxTextFiles files;
    std::string why;
    // A folder cannot be opened for writing.
    EXPECT_FALSE(files.appendText(dir.path(), "x", &why));
    EXPECT_EQ(why, "Is a directory");
    // The parent folder is not created on the way; its absence is the failure.
    EXPECT_FALSE(files.appendText(dir.path() + "/missing/folder.log", "x", &why));
    EXPECT_EQ(why, "No such file or directory");
}

TEST(MemoryTextFiles, RecordsAndFailsOnRequest) {
    MemoryTextFiles files;
    EXPECT_TRUE(files.appendText("a.log", "1"));
    EXPECT_TRUE(files.appendText("a.log", "2"));
    EXPECT_EQ(files.files["a.log"], "12");
    files.failures["a.log"] = "Read-only file system";
    std::string why;
    EXPECT_FALSE(files.appendText("a.log", "3", &why));
    EXPECT_EQ(why, "Read-only file system");
    // The refused "3" leaves the text at "12".
    EXPECT_EQ(files.files["a.log"], "12");
}

}  // namespace
}  // namespace tolvane::platform
