// Deployment data that names the maker's models: read once from the data
// file installed beside ksvmgr. Without the file every text is empty, so no
// rule or model comparison matches and the built-in texts serve.
#pragma once

#include <string>

struct DeploymentData {
    std::string specialModelId;           // modelName of modelClass 120
    std::string specialModelDescription;  // description set for that model
    std::string latchModels[2];           // short model names of the 14/15 latch
    std::string shortRequestModel;        // model that gets the short network request
};

// The data of the file beside the running program (loaded on first use).
const DeploymentData& Deployment();
