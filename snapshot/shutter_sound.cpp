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

constexpr unsigned PlayFlags = ui::sndFileName | ui::sndAsync | ui::sndNoDefault;
// Well past the end of the sound (about 0.6 s): by then the player has let go of its copy.
constexpr unsigned CopyLifetimeMs = 2000;
constexpr unsigned RetryMs = 1000;
constexpr int RemovalAttempts = 10;

// The .wav copies a sound may still be reading. Each goes when the next sound has
// stopped its own, once its sound has had time to end, or when the program ends.
class SoundCopies {
public:
    SoundCopies() = default;
    SoundCopies(const SoundCopies&) = delete;
    SoundCopies& operator=(const SoundCopies&) = delete;
    ~SoundCopies() {
        if (paths_.empty()) return;
        ui::PlaySoundW(nullptr, 0);
        RemoveAll();
    }

    void Add(const std::wstring& path) {
        paths_.push_back(path);
        RemoveLater(path, CopyLifetimeMs, RemovalAttempts);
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

}  // namespace

void PlayCameraSoundFromRes() {
    // One shutter sound at a time: a new one starts from the beginning. Stopping the
    // old one also frees its copy.
    ui::PlaySoundW(nullptr, 0);
    Copies().RemoveAll();
    try {
        const ui::ResourceStream Stream(L"CAMERASOUND");
        const TemporaryName TempName;
        const std::wstring WavName = ui::ChangeExtension(TempName.Path(), L".wav");
        ui::SaveToFile(WavName, Stream.Bytes());
        Copies().Add(WavName);
        ui::PlaySoundW(WavName.c_str(), PlayFlags);
    } catch (const ui::Exception&) {
        // No temporary folder, or no room in it: the snapshot goes on without its sound.
    }
}
