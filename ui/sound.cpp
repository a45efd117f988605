#include "ui/sound.h"

#include "ui/platform.h"

namespace ui {

bool PlaySoundW(const wchar_t* fileName) {
    if (!fileName) {
        platform::StopSound();
        return true;
    }
    return platform::PlaySoundFile(fileName);
}

}  // namespace ui
