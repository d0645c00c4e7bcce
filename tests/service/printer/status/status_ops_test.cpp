// Reset values, derived flags, the 14/15 latch and the special model class.
#include "service/printer/status/status_ops.h"

#include <gtest/gtest.h>

#include <cstring>

#include "service/printer/models/deployment.h"
#include "tests/service/printer/status_fixtures.h"

namespace {

// Checks the functions that fill in and interpret a printer record: the reset values, the ready
// and error flags, the latch for statuses 14 and 15, and the model class. Each test resets a
// record, sets the input fields by hand, calls one of the functions and reads the result from the
// same record. The model names come from deployment data shared by the whole process, so the
// fixture loads a small file before each test and drops it afterwards.
TEST(StatusOps, ResetSetsTheDefaultsAndZeroesEverythingElse) {
    PrinterStatus record;
    std::memset(&record, 0xA5, sizeof record);
    ResetPrinterStatus(record);

    PrinterStatus expected;
    std::memset(&expected, 0, sizeof expected);
    expected.status = 99;
    expected.subStatus = 1;
    expected.paperSource = 3;
    expected.activeEmulation = 1;
    expected.modelClass = 255;
    expected.errorFlag = 1;
    expected.recordSize = 2400;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
}

struct FlagCase {
    uint32_t status;
    uint32_t subStatus;
    uint8_t networkReady;
    uint8_t parallelReady;
    uint8_t error;
};

TEST(StatusOps, DerivedFlagsForBothChannels) {
    // The error flag follows the status alone: up to 23 is no error, 24 is one, and 32 is an
    // exception. Values with the top bit set are errors, so the status must be compared as
    // unsigned. Sub-status 2 separates the channels: ready on the network, not ready on the
    // parallel port.
    const FlagCase cases[] = {
        {0, 0, 1, 1, 0},          {0, 1, 0, 0, 0},          {0, 2, 1, 0, 0},
        {23, 0, 1, 1, 0},         {24, 0, 0, 0, 1},         {32, 0, 1, 1, 0},
        {99, 0, 0, 0, 1},         {0xFFFFFFFF, 0, 0, 0, 1}, {107 + (84u << 16), 0, 0, 0, 1},
        {0x80000000, 0, 0, 0, 1},
    };
    for (const FlagCase& c : cases) {
        PrinterStatus record;
        ResetPrinterStatus(record);
        record.status = c.status;
        record.subStatus = c.subStatus;
        DeriveFlagsNetwork(record);
        EXPECT_EQ(record.readyFlag, c.networkReady) << c.status << "/" << c.subStatus;
        EXPECT_EQ(record.errorFlag, c.error) << c.status;
        // Works on the record just derived for the network, so a ready flag left at 1 has to be
        // cleared here, as in the row 0/2.
        DeriveFlagsParallel(record);
        EXPECT_EQ(record.readyFlag, c.parallelReady) << c.status << "/" << c.subStatus;
        EXPECT_EQ(record.errorFlag, c.error) << c.status;
    }
}

class StatusOpsDeployed : public ::testing::Test {
protected:
    void SetUp() override {
        status_test::write_file(dir.file("models.txt"),
                                "latch.model=TST-1\nlatch.model=TST-2\nspecial.model=TST-9N\n");
        ASSERT_TRUE(LoadDeployment(dir.file("models.txt")));
        ResetPrinterStatus(record);
    }
    // Loading a file that does not exist fails and leaves no model names, so later tests do not
    // see the ones from this fixture.
    void TearDown() override { LoadDeployment(dir.file("absent")); }

    void name(const char* text) { std::strcpy(record.modelName, text); }

    status_test::TempDir dir;
    PrinterStatus record;
};

TEST_F(StatusOpsDeployed, LatchFollowsStatus14And15ForLatchModelsOnly) {
    struct Case {
        uint8_t modelClass;
        const char* model;
        bool latches;
    };
    // Classes 5 and 6 latch whatever the name is. Class 255 depends on the name, which must match
    // in full: a trailing blank is enough to miss.
    const Case cases[] = {
        {5, "", true},          {6, "OTHER", true}, {255, "TST-1", true}, {255, "TST-2", true},
        {255, "TST-1 ", false}, {4, "", false},     {255, "", false},
    };
    for (const Case& c : cases) {
        ResetPrinterStatus(record);
        record.modelClass = c.modelClass;
        name(c.model);
        record.status = 14;
        ApplyStatusLatch(record);
        EXPECT_EQ(record.status14Latch, c.latches ? 1u : 0u) << c.model;
        // A status other than 14 and 15 must neither set nor clear the latch.
        record.status = 0;
        ApplyStatusLatch(record);
        EXPECT_EQ(record.status14Latch, c.latches ? 1u : 0u) << "other status keeps it";
        record.status = 15;
        ApplyStatusLatch(record);
        EXPECT_EQ(record.status14Latch, 0u);
    }
}

TEST_F(StatusOpsDeployed, SpecialModelGetsClass120) {
    name("TST-9N");
    EXPECT_TRUE(SetSpecialModelClass(record));
    EXPECT_EQ(record.modelClass, 120);
    // A mere beginning of the listed name does not match. The record still holds class 120 from
    // the call before, so the function itself must put 255 back.
    name("TST-9");
    EXPECT_FALSE(SetSpecialModelClass(record));
    EXPECT_EQ(record.modelClass, 255);
}

// The reset record has an empty name, which must not match an empty list either.
TEST(StatusOps, WithoutDeploymentDataNoNameMatches) {
    status_test::TempDir dir;
    ASSERT_FALSE(LoadDeployment(dir.file("absent")));
    PrinterStatus record;
    ResetPrinterStatus(record);
    record.status = 14;
    ApplyStatusLatch(record);
    EXPECT_EQ(record.status14Latch, 0u);
    EXPECT_FALSE(SetSpecialModelClass(record));
    EXPECT_EQ(record.modelClass, 255);
}

}  // namespace
