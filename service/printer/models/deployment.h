// Deployment data that names the maker's models: read once from the data
// file installed beside ksvmgr. Without the file every text is empty, so no
// rule or model comparison matches and the built-in texts serve.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct DeploymentData {
    std::string specialModelId;           // modelName of modelClass 120
    std::string specialModelDescription;  // description set for that model
    std::string latchModels[2];           // short model names of the 14/15 latch
    std::string shortRequestModel;        // model that gets the short network request
};

// The data of the file beside the running program (loaded on first use).
const DeploymentData& Deployment();

// The deployed part of one model data library rule: its library's file name
// and the model descriptions it serves (empty texts are unused places).
struct ModelLibraryFiles {
    static constexpr size_t kMaxDescriptions = 3;
    std::string fileName;
    std::array<std::string, kMaxDescriptions> descriptions;
};

inline constexpr size_t kModelLibraryRules = 6;
using ModelLibraryTable = std::array<ModelLibraryFiles, kModelLibraryRules>;

// The rules' file names and descriptions, in rule order (same file as above).
const ModelLibraryTable& ModelLibraries();

// Name of the data file beside the program.
inline constexpr std::string_view kDeploymentFileName = "wdxmodels.txt";

// Parses the data file's text (format documented in the file itself). False
// on a line that is not understood or a value beyond its place; the outputs
// are then left empty.
bool ParseDeployment(std::string_view text, DeploymentData& data, ModelLibraryTable& libraries);

// Replaces the data in use with that of the file at a host path; false (and
// empty data, so the built-in texts serve) when it cannot be read or parsed.
bool LoadDeployment(const std::string& hostPath);
