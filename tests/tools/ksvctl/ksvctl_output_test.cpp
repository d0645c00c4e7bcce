// What ksvctl prints, against the records a real ksvmgr holds: each test
// runs the ksvctl program on a service of its own and reads the same
// mapping directly, at offsets written out here.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/lptbidi/sim_process.h"
#include "tests/service/ksvmgr/service_process.h"

namespace {

using namespace ksvctl;

struct Printed {
    // Stays -1 when the pipe cannot be made, and is set to -1 when a signal ends the program; 127
    // means that execv failed.
    int exitCode = -1;
    std::string text;
    std::map<std::string, std::string> fields;  // "name: value" lines, first of each name
    // Holds repeated names too, such as the "port: " lines of enumport, of which the map keeps the
    // first.
    std::vector<std::string> lines;
};

// Runs the ksvctl program with `args` and collects its standard output.
Printed RunKsvctl(const std::vector<std::string>& args) {
    const char* build = std::getenv("KSV_BUILD_DIR");
    const std::string program = std::string(build != nullptr ? build : ".") + "/bin/ksvctl";
    // The pointers lead into `program` and `args`, which both outlive the execv call. The casts
    // are there because execv takes pointers to non-const characters, though it does not change
    // them.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    Printed printed;
    int out[2];
    if (pipe(out) != 0) {
        return printed;
    }
    pid_t pid = fork();
    if (pid == 0) {
        // Standard output alone goes to the pipe; standard error stays that of the test.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(program.c_str(), argv.data());
        // Reached when execv fails. _exit leaves at once, without running the test program's exit
        // handlers or flushing its copied output buffers a second time.
        _exit(127);
    }
    // While the parent holds a write end, the read loop below would not see the end of the output
    // and would wait for good.
    close(out[1]);
    char buffer[4096];
    // Reading comes before waitpid: a child that fills the pipe blocks until somebody reads, so
    // waiting for it first could leave both stuck.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        printed.text.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    printed.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    size_t start = 0;
    // A line counts once its newline is there; a last piece without one stays in `text` alone. The
    // first ": " parts name from value, so "log: C:\LOGS\PORT1.TXT" gives "log" and the whole
    // path. emplace leaves an earlier value of the same name in place.
    for (size_t end; (end = printed.text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = printed.text.substr(start, end - start);
        printed.lines.push_back(line);
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) {
            printed.fields.emplace(line.substr(0, colon), line.substr(colon + 2));
        }
    }
    return printed;
}

// Copies the bytes because the records hold numbers at offsets that are not multiples of four,
// such as 538 and 10663. The caller must keep offset + 4 within the bytes.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::string U32Text(const std::vector<uint8_t>& bytes, size_t offset) {
    return std::to_string(U32At(bytes, offset));
}

// The text ends at its first zero byte or at the field's size, so a field filled to its last byte
// does not run on into the next.
std::string TextAt(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
    const char* start = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(start, strnlen(start, size));
}

// A field as ksvctl should print it, taken from the record's bytes.
struct Expected {
    const char* name;
    std::string value;
};

// A refused request exits with 1.
void ExpectFields(const Printed& printed, const std::vector<Expected>& expected, int exitCode = 0) {
    EXPECT_EQ(printed.exitCode, exitCode) << printed.text;
    for (const Expected& e : expected) {
        auto it = printed.fields.find(e.name);
        // A missing field ends this helper, so the fields after it go unchecked, but the calling
        // test goes on. Fields that are printed but not expected are ignored.
        ASSERT_NE(it, printed.fields.end()) << e.name << " missing in\n" << printed.text;
        EXPECT_EQ(it->second, e.value) << e.name;
    }
}

TEST(KsvctlOutput, SetlogWritesTheFieldsWhereTheServiceReadsThem) {
    ServiceProcess service;
    ASSERT_NE(service.hwnd, 0u);
    // Written through ksvctl and read back through the mapping, so a wrong offset in ksvctl is not
    // hidden by the same mistake in its own reading.
    Printed set = RunKsvctl({"setlog", "0", "--log", "C:\\LOGS\\PORT1.TXT", "--backup",
                             "D:\\KEEP\\PORT1.OLD", "--limit", "70000"});
    // The index operator gives an empty string for a field that was not printed, so a missing
    // result fails the comparison.
    EXPECT_EQ(set.fields["result"], "1") << set.text;
    std::vector<uint8_t> settings;
    ASSERT_EQ(GetLog(service.hwnd, 0, settings), 1);
    EXPECT_EQ(TextAt(settings, 0, 520), "C:\\LOGS\\PORT1.TXT");
    EXPECT_EQ(TextAt(settings, 520, 520), "D:\\KEEP\\PORT1.OLD");
    // The two paths take 520 bytes each, which puts the limit at 520 + 520 = 1040. The last four
    // bytes of the 1048 have no option in this command and are expected to be zero.
    EXPECT_EQ(U32At(settings, 1040), 70000u);
    EXPECT_EQ(U32At(settings, 1044), 0u);
}

TEST(KsvctlOutput, GetlogPrintsTheFieldsTheServiceHolds) {
    ServiceProcess service;
    ASSERT_NE(service.hwnd, 0u);
    // The opposite direction: the record is laid out by hand and set directly, and ksvctl has to
    // find each field.
    std::vector<uint8_t> settings(1048, 0);
    const std::string log = "C:\\WINDOWS\\SYSTEM\\NET.LOG";
    const std::string backup = "E:\\B\\NET.BAK";
    // The added 1 copies the ending zero as well.
    std::memcpy(settings.data(), log.c_str(), log.size() + 1);
    std::memcpy(settings.data() + 520, backup.c_str(), backup.size() + 1);
    // 0x00012345 is 65536 + 9029 = 74565. Its bytes differ from each other, so a shifted or
    // reversed read prints another number.
    const uint32_t limit = 0x00012345;
    std::memcpy(settings.data() + 1040, &limit, sizeof limit);
    ASSERT_EQ(SetLog(service.hwnd, 0, settings), 1);
    ExpectFields(RunKsvctl({"getlog", "0"}), {
                                                 {"result", "1"},
                                                 {"log", log},
                                                 {"backup", backup},
                                                 {"limit", "74565"},
                                             });
}

// A local port on a simulated printer, opened twice and watched, and a
// network port that is only added.
class KsvctlOnPrinter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(service.hwnd, 0u);
        ASSERT_TRUE(printer.Start("lpt.status 44\nlpt.sub-status 1\nlpt.tray 2\n"));
        uint32_t handle = 0;
        ASSERT_EQ(OpenPort(service.hwnd, "LPT1", handle), 1);
        // Raises the open count of the same port to 2; the handles themselves are not needed.
        ASSERT_EQ(OpenPort(service.hwnd, "LPT1", handle), 1);
        // The watch start reads the printer at once; the next tick is far off.
        ASSERT_EQ(SetWatch(service.hwnd, 0, 60000), 1);
        ASSERT_EQ(SetError(service.hwnd, 0, 0x01020304), 1);
        ASSERT_EQ(AddPort(service.hwnd, "127.0.0.9"), 1);
    }

    // Must stand before `service`, whose initialiser asks it for the socket. Members are destroyed
    // in reverse order, so the service goes before its printer.
    SimPrinter printer;
    ServiceProcess service{"[lptbidi]\r\nLPT1=sim:" + printer.socket() + "\r\n"};
};

TEST_F(KsvctlOnPrinter, PortinfoPrintsTheContextsFields) {
    for (uint32_t key : {0u, 1u}) {
        SCOPED_TRACE(key);
        std::vector<uint8_t> c;
        // Offsets count from the start of the port's context. The printer record lies inside it at
        // 1602, so its fields are 1602 plus their place in that record: the model name is at 1602
        // + 852 = 2454. The open count is two bytes, low byte first.
        ASSERT_EQ(GetPortInfo(service.hwnd, key, c), 1);
        ExpectFields(RunKsvctl({"portinfo", std::to_string(key)}),
                     {
                         {"result", "1"},
                         {"portName", TextAt(c, 4, 520)},
                         {"portId", U32Text(c, 524)},
                         {"opened", U32Text(c, 0)},
                         {"openCount", std::to_string(c[536] | c[537] << 8)},
                         {"lastError", U32Text(c, 538)},
                         {"watchTimer", U32Text(c, 542)},
                         {"watchInterval", U32Text(c, 546)},
                         {"isLocal", U32Text(c, 10630)},
                         {"suspended", U32Text(c, 10634)},
                         {"statusValid", U32Text(c, 10663)},
                         {"needFullStatus", U32Text(c, 10651)},
                         {"needInfoRead", U32Text(c, 10655)},
                         {"status", U32Text(c, 1602)},
                         {"subStatus", U32Text(c, 1602 + 4)},
                         {"portIsLocal", U32Text(c, 1602 + 1852)},
                         {"modelName", TextAt(c, 1602 + 852, 256)},
                     });
    }
    // The values themselves, so that a field read from a neighbour's place
    // cannot agree by chance.
    Printed local = RunKsvctl({"portinfo", "0"});
    EXPECT_EQ(local.fields["portName"], "LPT1");
    EXPECT_EQ(local.fields["openCount"], "2");
    // The 0x01020304 set in SetUp: 16777216 + 131072 + 768 + 4 = 16909060.
    EXPECT_EQ(local.fields["lastError"], "16909060");
    EXPECT_EQ(local.fields["watchInterval"], "60000");
    EXPECT_EQ(local.fields["isLocal"], "1");
    EXPECT_EQ(local.fields["status"], "44");
    EXPECT_EQ(local.fields["subStatus"], "1");
    EXPECT_EQ(local.fields["modelName"], "SIMCOLOR 1");
    Printed network = RunKsvctl({"portinfo", "1"});
    EXPECT_EQ(network.fields["portName"], "127.0.0.9");
    EXPECT_EQ(network.fields["isLocal"], "0");
    EXPECT_EQ(network.fields["portIsLocal"], "0");
}

TEST_F(KsvctlOnPrinter, PrninfoAndModelPrintTheRecordsFields) {
    std::vector<uint8_t> r;
    // The same record as the one inside the context, here fetched alone, so its offsets start at
    // 0. The class and the three flags are single bytes at 1380 to 1383, and to_string prints them
    // as numbers, not characters.
    ASSERT_EQ(GetPrnInfo(service.hwnd, 0, r), 1);
    ExpectFields(RunKsvctl({"prninfo", "0"}),
                 {
                     {"result", "1"},
                     // 給紙部紙づまり, the text of status 44
                     {"status", U32Text(r, 0) + " \u7d66\u7d19\u90e8\u7d19\u3065\u307e\u308a"},
                     {"subStatus", U32Text(r, 4)},
                     {"paperSource", U32Text(r, 8)},
                     {"modelName", TextAt(r, 852, 256)},
                     {"maker", TextAt(r, 1108, 16)},
                     {"description", TextAt(r, 1124, 256)},
                     {"modelClass", std::to_string(r[1380])},
                     {"readyFlag", std::to_string(r[1381])},
                     {"errorFlag", std::to_string(r[1382])},
                     {"printingFlag", std::to_string(r[1383])},
                     {"portIsLocal", U32Text(r, 1852)},
                 });
    EXPECT_EQ(U32At(r, 0), 44u);
    // The script sets tray 2 and the record holds 4, so the paper source is not the tray number
    // copied over.
    EXPECT_EQ(U32At(r, 8), 4u) << "tray text 2";
    EXPECT_EQ(TextAt(r, 1108, 16), "TAVRO");
    EXPECT_EQ(r[1382], 1u);

    std::vector<uint8_t> model;
    // The model reply keeps its status, model name and description at the same offsets as the
    // printer record.
    ASSERT_EQ(GetModel(service.hwnd, 0, model), 1);
    ExpectFields(RunKsvctl({"model", "0"}),
                 {
                     {"result", "1"},
                     {"status", U32Text(model, 0) + " \u7d66\u7d19\u90e8\u7d19\u3065\u307e\u308a"},
                     {"modelName", TextAt(model, 852, 256)},
                     {"description", TextAt(model, 1124, 256)},
                 });
}

TEST_F(KsvctlOnPrinter, SmallRepliesPrintWhatTheServiceAnswers) {
    uint32_t interval = 0;
    ASSERT_EQ(GetWatch(service.hwnd, 0, interval), 1);
    ExpectFields(RunKsvctl({"getwatch", "0"}),
                 {{"result", "1"}, {"interval", std::to_string(interval)}});
    // A code without a text of its own is still printed as a number, followed by the fallback
    // text.
    ExpectFields(RunKsvctl({"geterror", "0"}),
                 {{"result", "1"}, {"lastError", "16909060 (unknown error code)"}});
    // Ports 0 and 1 are the ones that exist here, so the service refuses 7, and ksvctl passes that
    // on as result 0 and exit code 1.
    ExpectFields(RunKsvctl({"geterror", "7"}), {{"result", "0"}}, 1);
    // A third open: handle with the open count 3 in its high half.
    ExpectFields(RunKsvctl({"open", "LPT1"}),
                 {{"result", "1"}, {"handle", "0x00030000 (port 0, open count 3)"}});
    Printed ports = RunKsvctl({"enumport"});
    ExpectFields(ports, {{"result", "1"}, {"needed", "15"}});
    // Compared as lines, since the field map would keep just the first "port".
    EXPECT_EQ(std::vector<std::string>(ports.lines.end() - 2, ports.lines.end()),
              (std::vector<std::string>{"port: LPT1", "port: 127.0.0.9"}));
}

TEST(KsvctlOutput, ErrorsListsEveryCodeWithoutAService) {
    PrivateRuntime runtime;  // no service runs here
    Printed printed = RunKsvctl({"errors"});
    EXPECT_EQ(printed.exitCode, 0);
    std::vector<std::string> codes;
    for (const std::string& line : printed.lines) {
        // A line without a colon is kept whole, so any stray output makes the comparison below
        // fail.
        codes.push_back(line.substr(0, line.find(':')));
    }
    // Comparing the whole list fixes the order too, and catches a code that is added as well as
    // one that is lost.
    EXPECT_EQ(codes, (std::vector<std::string>{"2", "4", "5", "6", "8", "9", "10", "12", "13", "14",
                                               "52", "manual 1", "manual 2", "manual 3", "manual 4",
                                               "manual 5", "manual 6"}));
    EXPECT_EQ(printed.fields["6"], "a port name names no port");
    EXPECT_EQ(printed.fields["manual 6"], "\u5370\u5237\u4e2d\u3067\u3059\u3002");  // 印刷中です。
}

}  // namespace
