// The log line, best-effort logging, and the balloon's numbering, fading, holding and pinning on the virtual clock.
#include "addin/config/test_support.hpp"
#include "addin/core/balloon.hpp"
#include "addin/core/log.hpp"
#include "addin/core/notify.hpp"
#include "platform/shell_folders.hpp"
#include "sim/machine.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mkw::addin {
namespace {

class LogBalloonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    std::filesystem::path logFile() { return logFilePath(*machine.profile().folderPath(platform::CSIDL_APPDATA)); }
    std::vector<std::string> memo() { return balloon.Memo1.Items; }

    sim::Machine machine;
    sim::ScopedSystem scoped{machine};
    TBalloon balloon{[](const std::function<void()>& handler) { handler(); }};
};

TEST_F(LogBalloonTest, LogLinesAreAppendedWithDateAndTime)
{
    EXPECT_FALSE(std::filesystem::exists(logFile()));
    EXPECT_TRUE(writeLogLine("first"));
    machine.loop().advance(61'000);
    EXPECT_TRUE(writeLogLine(""));
    EXPECT_EQ(test::readFile(logFile()), "03/02/26 09:00:00 - first\r\n03/02/26 09:01:01 - \r\n");
}

// A message quotes outside text (a configuration's members, a received mail's codes): whatever that holds, the event
// is one line of the log and of the balloon, and holds no escape sequence.
TEST_F(LogBalloonTest, EveryEventIsOneReadableLine)
{
    EXPECT_TRUE(writeLogLine("forged\r\n03/02/26 09:00:00 - ERROR\x1b[2J"));
    logAndShowTip(&balloon, "a\nb\xC2\x9B"
                            "2J\xFF");
    EXPECT_EQ(test::readFile(logFile()), "03/02/26 09:00:00 - forged\\x0d\\x0a03/02/26 09:00:00 - ERROR\\x1b[2J\r\n"
                                         "03/02/26 09:00:00 - a\\x0ab\\xc2\\x9b2J\\xff\r\n");
    EXPECT_EQ(memo(), std::vector<std::string>{"1) a\\x0ab\\xc2\\x9b2J\\xff"});
}

// A child appends, killed by an alarm should the append block: true when it wrote the line, false when it refused.
bool appendsInAChild(const std::filesystem::path& file)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        ::_exit(appendLogLine(file, "line\r\n") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the append blocked";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Only a regular file is appended to: a FIFO, with or without a reader, and a device in the log's place are refused
// at once, and nothing reaches them.
TEST_F(LogBalloonTest, TheLogIsAppendedToOnlyWhenItIsARegularFile)
{
    test::TempFolder folder;
    const auto fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(appendsInAChild(fifo));
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(appendsInAChild(fifo));
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0);
    ::close(reader);
    const auto device = folder.path() / "device";
    std::filesystem::create_symlink("/dev/null", device);
    EXPECT_FALSE(appendsInAChild(device));
    EXPECT_TRUE(appendsInAChild(folder.path() / "Markwarden.log"));
    EXPECT_TRUE(appendsInAChild(folder.path() / "Markwarden.log"));
    EXPECT_EQ(test::readFile(folder.path() / "Markwarden.log"), "line\r\nline\r\n");
}

TEST_F(LogBalloonTest, LoggingIsBestEffortAndTheTipStillShows)
{
    std::filesystem::create_directories(logFile()); // a folder where the file should be: it cannot be opened
    EXPECT_FALSE(writeLogLine("lost"));
    logAndShowTip(&balloon, "WARNING - shown anyway");
    EXPECT_EQ(memo(), std::vector<std::string>{"1) WARNING - shown anyway"});

    machine.profile().setFolderResolvable(platform::CSIDL_APPDATA, false);
    EXPECT_FALSE(writeLogLine("no folder"));
    logAndShowTip(nullptr, "no balloon yet"); // before the balloon exists: the line alone
}

TEST_F(LogBalloonTest, TipsAreNumberedNewestFirst)
{
    machine.user().setCursorPosition({120, 80});
    EXPECT_EQ(balloon.Caption, "Balloon");
    EXPECT_FALSE(balloon.Visible());
    balloon.showTip("Markwarden", "one");
    balloon.showTip("Markwarden Info", "two");
    balloon.showTip("Markwarden", "three");
    EXPECT_EQ(memo(), (std::vector<std::string>{"3) three", "2) two", "1) one"}));
    EXPECT_EQ(balloon.Memo1.Text, "3) three\r\n2) two\r\n1) one");
    EXPECT_EQ(balloon.Caption, "Markwarden");
    EXPECT_EQ(balloon.TipNmbr, 4);
    EXPECT_TRUE(balloon.Visible());
    EXPECT_EQ(balloon.Left, 120);
    EXPECT_EQ(balloon.Top, 80);
    EXPECT_EQ(machine.transcript().entries("window-shown").size(), 3u);
}

TEST_F(LogBalloonTest, FadesThenHidesAfterFiveSeconds)
{
    balloon.showTip("Markwarden", "fading");
    machine.loop().advance(2'500); // 25 ticks of 1
    EXPECT_EQ(balloon.blendValue, 230);
    EXPECT_EQ(balloon.AlphaBlendValue, 230);
    machine.loop().advance(700); // 7 ticks of 3
    EXPECT_EQ(balloon.blendValue, 209);
    EXPECT_EQ(balloon.Top, 300 + 32); // one pixel down per tick
    machine.loop().advance(1'000);    // 10 ticks of 6
    EXPECT_EQ(balloon.blendValue, 149);
    EXPECT_TRUE(balloon.Visible());
    machine.loop().advance(800);
    EXPECT_FALSE(balloon.Visible());
    EXPECT_GT(balloon.blendValue, 90); // never wraps in five seconds
    EXPECT_EQ(machine.transcript().entries("window-hidden").size(), 1u);
    EXPECT_FALSE(balloon.Timer1.Enabled());
    EXPECT_FALSE(balloon.Timer2.Enabled());
}

// The mouse reaches the handlers through the form's events, on the form and on its memo alike.
TEST_F(LogBalloonTest, MouseHoldsAndClickPins)
{
    balloon.showTip("Markwarden", "hold");
    machine.loop().advance(1'000);
    balloon.mouseEnter("Memo1");
    EXPECT_EQ(balloon.AlphaBlendValue, 255);
    machine.loop().advance(10'000);
    EXPECT_TRUE(balloon.Visible()); // held while the mouse is over it
    balloon.mouseLeave("Balloon");
    machine.loop().advance(4'900);
    EXPECT_TRUE(balloon.Visible()); // the full five seconds start again
    machine.loop().advance(200);
    EXPECT_FALSE(balloon.Visible());

    balloon.showTip("Markwarden", "pin");
    balloon.press("Memo1");
    EXPECT_TRUE(balloon.StopFading);
    balloon.mouseLeave("Memo1"); // leaving after a click does not restart the fade
    machine.loop().advance(20'000);
    EXPECT_TRUE(balloon.Visible());
    EXPECT_EQ(balloon.AlphaBlendValue, 255);

    balloon.showTip("Markwarden", "again"); // a new tip fades again
    EXPECT_FALSE(balloon.StopFading);
    machine.loop().advance(5'000);
    EXPECT_FALSE(balloon.Visible());

    balloon.showTip("Markwarden", "closed");
    balloon.press("Balloon");
    balloon.close();
    EXPECT_FALSE(balloon.Visible());
}

} // namespace
} // namespace mkw::addin
