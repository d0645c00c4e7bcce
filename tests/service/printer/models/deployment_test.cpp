// The deployment data file: the installed file, and what makes a file void.
#include "service/printer/models/deployment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/service/printer/status_fixtures.h"

namespace {

TEST(Deployment, InstalledFileBesideTheProgramFillsEveryPlace) {
    const DeploymentData& data = Deployment();
    EXPECT_FALSE(data.specialModelId.empty());
    EXPECT_FALSE(data.specialModelDescription.empty());
    EXPECT_FALSE(data.latchModels[0].empty());
    EXPECT_FALSE(data.latchModels[1].empty());
    EXPECT_NE(data.latchModels[0], data.latchModels[1]);
    EXPECT_FALSE(data.shortRequestModel.empty());
    const size_t descriptions[kModelLibraryRules] = {2, 3, 2, 2, 1, 1};
    for (size_t rule = 0; rule < kModelLibraryRules; ++rule) {
        const ModelLibraryFiles& files = ModelLibraries()[rule];
        EXPECT_FALSE(files.fileName.empty()) << rule;
        for (size_t i = 0; i < ModelLibraryFiles::kMaxDescriptions; ++i) {
            EXPECT_EQ(files.descriptions[i].empty(), i >= descriptions[rule]) << rule << "/" << i;
        }
    }
}

TEST(Deployment, ParsesKeysInAnyOrderWithCrLfAndComments) {
    DeploymentData data;
    ModelLibraryTable libraries;
    ASSERT_TRUE(
        ParseDeployment("# comment\r\n\r\nrule2.description=B one\r\n"
                        "rule2.library=B.DLL\r\nrule2.description=B = two\r\n"
                        "latch.model=L1\nlatch.model=L2\nshortrequest.model=S\n"
                        "special.description=A model = one\nspecial.model=X",
                        data, libraries));
    EXPECT_EQ(libraries[1].fileName, "B.DLL");
    EXPECT_EQ(libraries[1].descriptions[0], "B one");
    EXPECT_EQ(libraries[1].descriptions[1], "B = two");
    EXPECT_EQ(data.latchModels[1], "L2");
    EXPECT_EQ(data.shortRequestModel, "S");
    EXPECT_EQ(data.specialModelId, "X");
    EXPECT_EQ(data.specialModelDescription, "A model = one");
    EXPECT_TRUE(libraries[0].fileName.empty());
}

TEST(Deployment, AnyFaultyLineVoidsTheWholeFile) {
    const char* faulty[] = {
        "rule1.library=A.DLL\nno equals sign\n",
        "rule1.library=A.DLL\nrule7.library=G.DLL\n",
        "rule0.library=A.DLL\n",
        "rule1.library=A.DLL\nrule1.library=B.DLL\n",
        "rule5.description=one\nrule5.description=two\n",
        "latch.model=1\nlatch.model=2\nlatch.model=3\n",
        "special.model=\n",
        "unknown=1\n",
        " special.model=X\n",
    };
    for (const char* text : faulty) {
        DeploymentData data;
        ModelLibraryTable libraries;
        data.specialModelId = "stale";
        EXPECT_FALSE(ParseDeployment(text, data, libraries)) << text;
        EXPECT_TRUE(data.specialModelId.empty());
        EXPECT_TRUE(libraries[0].fileName.empty()) << text;
    }
}

TEST(Deployment, LoadReplacesTheDataAndAMissingFileEmptiesIt) {
    status_test::TempDir dir;
    status_test::write_file(dir.file("d.txt"), "special.model=ONE\n");
    ASSERT_TRUE(LoadDeployment(dir.file("d.txt")));
    EXPECT_EQ(Deployment().specialModelId, "ONE");
    EXPECT_FALSE(LoadDeployment(dir.file("missing.txt")));
    EXPECT_TRUE(Deployment().specialModelId.empty());
    EXPECT_TRUE(ModelLibraries()[0].fileName.empty());
}

}  // namespace
