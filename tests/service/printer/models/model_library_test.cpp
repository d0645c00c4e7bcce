// Rule order, and status texts through real model data libraries: the
// sample library, one without the entry point and one that is missing.
#include "service/printer/models/model_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "platform/kernel/module.h"
#include "service/printer/status/status_ops.h"
#include "service/printer/status/status_text.h"
#include "tests/service/printer/status_fixtures.h"

namespace {

using status_test::utf8;

ModelLibraryTable rules_with_descriptions() {
    ModelLibraryTable table;
    const char* names[] = {"R1.DLL", "R2.DLL", "R3.DLL", "R4.DLL", "R5.DLL", "R6.DLL"};
    for (size_t i = 0; i < table.size(); ++i) {
        table[i].fileName = names[i];
        table[i].descriptions[0] = "Model of rule " + std::to_string(i + 1);
    }
    return table;
}

PrinterStatus model(uint8_t modelClass, const char* description) {
    PrinterStatus record;
    ResetPrinterStatus(record);
    record.modelClass = modelClass;
    std::strcpy(record.description, description);
    return record;
}

struct RuleCase {
    uint8_t modelClass;
    const char* description;
    int rule;  // 0-based, -1 none
};

TEST(ModelLibrary, RulesAreWalkedInOrderByDescriptionOrClass) {
    const ModelLibraryTable table = rules_with_descriptions();
    const RuleCase cases[] = {
        {255, "Model of rule 3", 2},
        {255, "Model of rule 6", 5},
        {12, "Model of rule 5", 3},
        {5, "Model of rule 2", 0},
        {6, "", 0},
        {4, "", 1},
        {0, "", 2},
        {13, "", 3},
        {10, "", 4},
        {20, "", 5},
        {255, "", -1},
        {7, "model of rule 1", -1},
        {255, "Model of rule 1 ", -1},
    };
    for (const RuleCase& c : cases) {
        EXPECT_EQ(SelectModelLibrary(table, model(c.modelClass, c.description)), c.rule)
            << int{c.modelClass} << " " << c.description;
    }
    // Empty places of a rule never match an empty description.
    EXPECT_EQ(SelectModelLibrary(ModelLibraryTable{}, model(255, "")), -1);
}

class ModelLibraryLoaded : public ::testing::Test {
protected:
    void SetUp() override {
        status_test::write_file(dir.file("models.txt"),
                                "rule1.library=WDXC7.DLL\nrule1.description=Sample\n"
                                "rule2.library=WDXNOENTRY.DLL\nrule2.description=No entry\n"
                                "rule3.library=WDXABSENT.DLL\nrule3.description=Absent\n");
        ASSERT_TRUE(LoadDeployment(dir.file("models.txt")));
    }
    void TearDown() override {
        LoadDeployment(dir.file("absent"));
        platform::clear_faults();
    }

    static std::string text(const PrinterStatus& record) {
        char out[kStatusTextSize];
        StatusText(record, nullptr, out);
        return utf8(out);
    }

    status_test::TempDir dir;
};

TEST_F(ModelLibraryLoaded, SampleLibraryNamesListAndSetStatuses) {
    PrinterStatus record = model(255, "Sample");
    record.status = 107 + (84u << 16);
    record.statusList[0] = 40;
    record.statusList[1] = 44;
    record.statusListCount = 2;
    EXPECT_EQ(text(record), "トナーマガジン不備、給紙部紙づまり");
    record.status = 106 | 1u << 16 | 1u << 22;
    EXPECT_EQ(text(record), "トナーマガジン不備、排紙部紙づまり");
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Module), 0u);
}

TEST_F(ModelLibraryLoaded, LibraryThatAnswersZeroLeavesTheBufferAndTheTableServes) {
    PrinterStatus record = model(255, "Sample");
    record.status = 0;
    char buffer[kStatusTextSize] = {};
    EXPECT_EQ(StatusTextFromLibrary(record, buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(text(record), "異常なし");
}

TEST_F(ModelLibraryLoaded, MissingEntryPointOrLibraryGivesTheBuiltInText) {
    for (const char* description : {"No entry", "Absent"}) {
        PrinterStatus record = model(255, description);
        record.status = 106 | 1u << 16;
        char buffer[kStatusTextSize] = {};
        EXPECT_EQ(StatusTextFromLibrary(record, buffer, sizeof buffer), 0) << description;
        EXPECT_EQ(text(record), "Unknown engine status") << description;
        record.status = 36;
        EXPECT_EQ(text(record), "カバーオープン") << description;
    }
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Module), 0u);
}

TEST_F(ModelLibraryLoaded, NoRuleMeansNoLoadAttempt) {
    // An armed load failure stays armed when nothing is loaded.
    platform::fail_next(platform::Fault::Library);
    PrinterStatus record = model(255, "Unlisted");
    record.status = 106 | 1u << 16;
    EXPECT_EQ(text(record), "Unknown engine status");
    EXPECT_EQ(LoadLibraryA("WDXC7.DLL"), 0u);
    const HMODULE loaded = LoadLibraryA("WDXC7.DLL");
    EXPECT_NE(loaded, 0u);
    EXPECT_TRUE(FreeLibrary(loaded));
}

TEST_F(ModelLibraryLoaded, FailingLoadGivesTheBuiltInText) {
    platform::fail_next(platform::Fault::Library);
    PrinterStatus record = model(255, "Sample");
    record.status = 106 | 1u << 16;
    EXPECT_EQ(text(record), "Unknown engine status");
    EXPECT_EQ(text(record), "トナーマガジン不備");
}

}  // namespace
