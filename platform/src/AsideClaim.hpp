#pragma once
#include <string>

namespace SafeFiles
{

// The aside file of one write, made beside the file the target's links name in the
// end (FinalTarget) under its aside pattern, once its aside files no living writer
// holds are removed. The claim locks the file for its lifetime, so that the removal
// at another writer's start leaves it alone; a crashed writer's lock ends with its
// process. The writer writes through Descriptor() and closes it when it likes: the
// lock lasts through a duplicate of it until the claim ends, which is after the file
// is put in place or removed.
class AsideClaim
{
public:
    explicit AsideClaim(const std::string& target);
    AsideClaim(const AsideClaim&) = delete;
    AsideClaim& operator=(const AsideClaim&) = delete;
    ~AsideClaim();

    // False when the target's folder refused the new file or a link was not followed.
    bool IsMade() const { return descriptor_ >= 0; }
    // The writer's descriptor, open for reading and writing; the writer closes it.
    int Descriptor() const { return descriptor_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int descriptor_ = -1;
    int lock_ = -1;
};

}  // namespace SafeFiles
