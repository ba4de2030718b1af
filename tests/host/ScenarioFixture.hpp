#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Scenario.hpp"

// A host with the add-on loaded, played a few scenario lines at a time.
class ScenarioFixture : public ::testing::Test
{
protected:
    static SimHost::Host::Options WithAddOn()
    {
        SimHost::Host::Options options;
        options.addOnPath = SURVANTO_APX_PATH;
        return options;
    }

    bool Run(const std::string& text) { return scenario_.RunText(text); }
    SimHost::ProjectModel& Model() { return scenario_.GetHost()->model_; }

    std::ostringstream out_;
    SimHost::Scenario scenario_ {WithAddOn(), out_};
};
