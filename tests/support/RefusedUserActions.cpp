// Compiled into every test program: a click or change the dialog manager refuses,
// because no user could reach the item, fails the test that made it.
#include <gtest/gtest.h>

#include <string>

#include "DG/DG.hpp"

namespace
{

[[maybe_unused]] const bool reportingRefusals = [] {
    DG::SetRefusalReporter([](const std::string& refusal) { ADD_FAILURE() << refusal; });
    return true;
}();

}  // namespace
