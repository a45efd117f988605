#include "snapshot/shutter_sound.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui/exception.h"
#include "ui/files.h"
#include "ui/resources.h"
#include "ui/sound.h"
#include "ui/timer.h"

namespace {

// Well past the end of the sound (about 0.6 s): by then the player has let go of its copy.
constexpr unsigned CopyLifetimeMs = 2000;
constexpr unsigned RetryMs = 1000;
constexpr int RemovalAttempts = 10;
// Each attempt takes a new temporary name; another program would have to take the
// .wav twin of every one of them.
constexpr int CopyNameAttempts = 10;

// The .wav copies a sound may still be reading. Each goes when the next sound has
// stopped its own, once its sound has had time to end, or when the program ends.
class SoundCopies {
public:
    SoundCopies() = default;
    SoundCopies(const SoundCopies&) = delete;
    SoundCopies& operator=(const SoundCopies&) = delete;
    ~SoundCopies() {
        if (paths_.empty()) return;
        ui::PlaySoundW(nullptr);
        RemoveAll();
    }

    // Makes room first, so that once a copy exists, keeping track of it cannot fail.
    void Reserve() { paths_.reserve(paths_.size() + 1); }

    void Add(std::wstring path) {
        paths_.push_back(std::move(path));
        RemoveLater(paths_.back(), CopyLifetimeMs, RemovalAttempts);
    }

    // For when no sound plays any more.
    void RemoveAll() {
        std::erase_if(paths_, [](const std::wstring& path) { return Gone(path); });
    }

private:
    static bool Gone(const std::wstring& path) { return ui::RemoveFile(path) || !ui::FileExists(path); }

    void RemoveLater(const std::wstring& path, unsigned delay, int attempts) {
        ui::RunLater(delay, [this, path, attempts] {
            if (std::find(paths_.begin(), paths_.end(), path) == paths_.end()) return;  // already gone
            if (Gone(path))
                std::erase(paths_, path);
            else if (attempts > 1)
                RemoveLater(path, RetryMs, attempts - 1);
        });
    }

    std::vector<std::wstring> paths_;
};

SoundCopies& Copies() {
    static SoundCopies copies;
    return copies;
}

// Removes the empty file the system made for the temporary name, on every path.
class TemporaryName {
public:
    TemporaryName() : path_(ui::NewTemporaryFile()) {}
    ~TemporaryName() { ui::RemoveFile(path_); }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
};

// The sound's .wav twin of a new temporary name. The twin's name was reserved by
// nobody, so it is created only where no file has it: another's file is never replaced.
std::wstring SaveSoundCopy(std::span<const std::uint8_t> sound) {
    for (int attempt = 0; attempt < CopyNameAttempts; ++attempt) {
        const TemporaryName TempName;
        const std::wstring WavName = ui::ChangeExtension(TempName.Path(), L".wav");
        std::wstring tracked = WavName;
        Copies().Reserve();
        if (ui::SaveToNewFile(WavName, sound)) {
            Copies().Add(std::move(tracked));
            return WavName;
        }
    }
    throw ui::Exception(L"Aucun nom libre pour la copie du son");
}

}  // namespace

void PlayCameraSoundFromRes() noexcept {
    try {
        // One shutter sound at a time: a new one starts from the beginning. Stopping the
        // old one also frees its copy.
        ui::PlaySoundW(nullptr);
        Copies().RemoveAll();
        const ui::ResourceStream Stream(L"CAMERASOUND");
        const std::wstring WavName = SaveSoundCopy(Stream.Bytes());
        ui::PlaySoundW(WavName.c_str());
    } catch (...) {
        // No temporary folder, no room in it, no memory: the snapshot goes on without
        // its sound, which matters less.
    }
}
