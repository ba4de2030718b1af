#pragma once
#include "API/AddOnInterface.hpp"
#include "framework/HostAnswer.hpp"

// Hands the host's body builder back however the command ends.
class BodyBuilderHandle
{
public:
    BodyBuilderHandle()
    {
        if (HostCreateBodyBuilder(nullptr, 0, &handle_) != NoError) handle_ = nullptr;
    }
    ~BodyBuilderHandle() { Dispose(); }
    BodyBuilderHandle(const BodyBuilderHandle&) = delete;
    BodyBuilderHandle& operator=(const BodyBuilderHandle&) = delete;

    API_BodyBuilder Get() const { return handle_; }
    void Dispose()
    {
        // Nothing is left for the caller to do when the host will not take back what it handed out.
        if (handle_ != nullptr) IgnoreHostAnswer(HostDisposeBodyBuilder(&handle_));
        handle_ = nullptr;
    }

private:
    API_BodyBuilder handle_ = nullptr;
};
