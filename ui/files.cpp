// Files: queries, new files that never replace one, staged files that get their name
// only once complete and on disk, and reading.
#include "ui/files.h"

#include <cstdint>
#include <optional>
#include <random>

#include "ui/exception.h"
#include "ui/platform.h"
#include "ui/staging_names.h"

namespace ui {

namespace {

using platform::FileOutcome;

// Names that nobody else is likely to have chosen, so that the first try succeeds.
// Files are staged on several threads at once: each has its own generator.
std::uint32_t RandomNumber() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<std::uint32_t>(generator());
}

bool LeftBehind(const ProcessIdentity& writer, const ProcessIdentity& self) {
    switch (WhereWriterRan(writer, self)) {
        case WriterRan::Elsewhere: return false;
        case WriterRan::BeforeThisStart: return true;
        case WriterRan::SinceThisStart: return !platform::ProcessRuns(writer);
    }
    return false;
}

constexpr int StagingNameAttempts = 100;

}  // namespace

bool DirectoryExists(const std::wstring& path) { return !path.empty() && platform::IsDirectory(path); }

bool FileExists(const std::wstring& path) { return !path.empty() && platform::PathExists(path); }

bool RemoveFile(const std::wstring& path) { return platform::RemoveFileAt(path); }

bool SaveToNewFile(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    platform::Owned<platform::OpenFile> file;
    const FileOutcome created = platform::CreateNewFile(path, file);
    if (created.Result == FileOutcome::NameTaken) return false;
    if (created.Result == FileOutcome::Failed) throw Exception(CannotCreateFileMessage(path, created.Reason));
    FileOutcome outcome = platform::WriteToFile(*file, bytes.data(), bytes.size());
    if (outcome.Result == FileOutcome::Done) outcome = platform::CloseFile(file);
    if (outcome.Result != FileOutcome::Done) {
        file.reset();
        platform::RemoveFileAt(path);
        throw Exception(CannotWriteFileMessage(path, outcome.Reason));
    }
    return true;
}

std::wstring NewTemporaryFile() { return platform::MakeTemporaryFile(); }

void RemoveStagedFilesLeftBehind(const std::wstring& folder) noexcept {
    try {
        const ProcessIdentity self = platform::IdentifyOwnProcess();
        std::vector<std::wstring> names;
        platform::ListFolderNames(folder, names);
        for (const std::wstring& name : names) {
            const std::optional<ProcessIdentity> writer = StagedFileWriter(name);
            if (writer && LeftBehind(*writer, self)) platform::RemoveFileAt(PathCombine(folder, name));
        }
    } catch (...) {
        // Out of memory, or a name the folder's path cannot be joined with: the files
        // stay, as they would have without this.
    }
}

std::wstring CannotCreateFileMessage(const std::wstring& path, const std::wstring& reason) {
    return L"Impossible de créer le fichier \"" + path + L"\". " + reason;
}

std::wstring CannotWriteFileMessage(const std::wstring& path, const std::wstring& reason) {
    return L"Impossible d\u2019écrire le fichier \"" + path + L"\". " + reason;
}

std::wstring CannotReadFolderMessage(const std::wstring& path, const std::wstring& reason) {
    return L"Impossible de lire le dossier \"" + path + L"\". " + reason;
}

std::vector<std::wstring> FolderNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    const FileOutcome listed = platform::ListFolderNames(folder, names);
    if (listed.Result != FileOutcome::Done) throw Exception(CannotReadFolderMessage(folder, listed.Reason));
    return names;
}

FileReader::FileReader(const std::wstring& path) {
    const FileOutcome opened = platform::OpenFileToRead(path, file_);
    if (opened.Result != FileOutcome::Done) throw FileReadError(opened.Reason);
}

std::size_t FileReader::ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    std::size_t read = 0;
    const FileOutcome outcome = platform::ReadFromFileAt(*file_, offset, data, size, read);
    if (outcome.Result != FileOutcome::Done) throw FileReadError(outcome.Reason);
    return read;
}

StagedFile::StagedFile(const std::wstring& folder, const std::wstring& shownPath) : shownPath_(shownPath) {
    for (int attempt = 1;; ++attempt) {
        const std::wstring candidate =
            PathCombine(folder, StagedFileName(platform::IdentifyOwnProcess(), RandomNumber()));
        const FileOutcome created = platform::CreateNewFile(candidate, file_);
        if (created.Result == FileOutcome::Done) {
            temporaryPath_ = candidate;
            return;
        }
        if (created.Result == FileOutcome::Failed)
            throw Exception(CannotCreateFileMessage(shownPath_, created.Reason));
        if (attempt == StagingNameAttempts)
            throw Exception(
                CannotCreateFileMessage(shownPath_, L"Aucun nom de fichier temporaire n\u2019est libre dans le dossier"));
    }
}

StagedFile::~StagedFile() {
    file_.reset();
    if (!published_) platform::RemoveFileAt(temporaryPath_);
}

void StagedFile::Write(const std::uint8_t* data, std::size_t size) {
    const FileOutcome written = platform::WriteToFile(*file_, data, size);
    if (written.Result != FileOutcome::Done) throw Exception(CannotWriteFileMessage(shownPath_, written.Reason));
}

void StagedFile::Complete() {
    if (complete_) return;
    // On the disk before it has its name: after a power cut the name holds the whole
    // snapshot or nothing.
    FileOutcome outcome = platform::FlushToDisk(*file_);
    if (outcome.Result == FileOutcome::Done) outcome = platform::CloseFile(file_);
    if (outcome.Result != FileOutcome::Done) throw Exception(CannotWriteFileMessage(shownPath_, outcome.Reason));
    complete_ = true;
}

bool StagedFile::Publish(const std::wstring& path) {
    Complete();
    const FileOutcome renamed = platform::RenameWithoutReplacing(temporaryPath_, path);
    if (renamed.Result == FileOutcome::NameTaken) return false;
    if (renamed.Result == FileOutcome::Failed) throw Exception(CannotCreateFileMessage(path, renamed.Reason));
    published_ = true;
    // A failure here is not reported: the file is whole on the disk and has its name,
    // which only a power cut in the next seconds could still take back; some network
    // and FUSE file systems cannot flush a name at all. Reporting a failure for a
    // snapshot that is there would be false.
    platform::FlushNameToDisk(path);
    return true;
}

}  // namespace ui
