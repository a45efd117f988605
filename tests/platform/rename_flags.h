#pragma once
// Linux's renameat2, as the file hooks call it, made to refuse its flags while a
// RenameFlags(true) lives, as it does on some network and FUSE file systems.

namespace testsupport {

class RenameFlags {
public:
    explicit RenameFlags(bool refused);
    ~RenameFlags();
    RenameFlags(const RenameFlags&) = delete;
    RenameFlags& operator=(const RenameFlags&) = delete;
};

}  // namespace testsupport
